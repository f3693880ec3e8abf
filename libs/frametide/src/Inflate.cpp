#include "Inflate.h"

#include <algorithm>

#include <zlib.h>

namespace frametide {

namespace {

constexpr std::uint64_t kMaxRatio = 1032; // zlib cannot expand further

} // namespace

bool Inflate(const std::uint8_t* p, std::size_t n, std::uint64_t expected, std::uint64_t most, Bytes& out)
{
    const std::uint64_t limit = std::min<std::uint64_t>(most, std::uint64_t{n} * kMaxRatio + 64);
    if (expected > limit)
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    out.assign(static_cast<std::size_t>(expected > 0 ? expected : std::min<std::uint64_t>(limit, 4 * n + 64)), 0);
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = static_cast<uInt>(n);
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (z.total_out == out.size()) {
            if (expected > 0 || out.size() >= limit)
                break;
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, out.size() * 2)));
        }
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        // Output of the declared size in one call: zlib then keeps no window of its own.
        rc = inflate(&z, expected > 0 ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break; // the stream ends without its end mark
    }
    const std::uint64_t got = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || (expected > 0 && got != expected))
        return false;
    out.resize(static_cast<std::size_t>(got));
    return true;
}

bool InflatedSize(const std::uint8_t* p, std::size_t n, std::uint64_t& size)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    std::uint8_t window[64 * 1024];
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = static_cast<uInt>(n);
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = window;
        z.avail_out = sizeof window;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break; // the stream ends without its end mark
    }
    size = z.total_out;
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

Bytes Deflate(const Bytes& in)
{
    uLongf n = compressBound(static_cast<uLong>(in.size()));
    Bytes out(n);
    if (compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(n);
    return out;
}

} // namespace frametide
