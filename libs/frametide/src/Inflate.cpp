/*
 * Wraps zlib for frame bodies. Inflate decompresses into a growing buffer held under a bound.
 * InflateInSteps pushes the output through a 64 KiB stack window to a callback, and InflatedSize
 * counts it that way. Deflater streams compression into a vector owned by the caller: Add may be
 * called any number of times, then Finish once. Deflate compresses in a single call.
 */
#include "Inflate.h"

#include <algorithm>

#include <zlib.h>

namespace frametide {

namespace {

constexpr std::uint64_t kMaxRatio = 1032; // zlib cannot expand further

} // namespace

bool Inflate(const std::uint8_t* p, std::size_t n, std::uint64_t expected, std::uint64_t most, Bytes& out)
{
    // Example: with n = 10 and most = 1000000, limit is min(1000000, 10*1032 + 64) = 10384, so an
    // expected 20000 fails before zlib runs.
    const std::uint64_t limit = std::min<std::uint64_t>(most, std::uint64_t{n} * kMaxRatio + 64);
    if (expected > limit)
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    // With no declared size the buffer starts at min(limit, 4n + 64), e.g. 104 for n = 10, and
    // then doubles (208, 416, …) up to limit.
    out.assign(static_cast<std::size_t>(expected > 0 ? expected : std::min<std::uint64_t>(limit, 4 * n + 64)), 0);
    z.next_in = const_cast<Bytef*>(p);
    z.avail_in = static_cast<uInt>(n);
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (z.total_out == out.size()) {
            // With a declared size a full buffer ends the loop, because the output may not be
            // larger; the check after the loop then decides.
            if (expected > 0 || out.size() >= limit)
                break;
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, out.size() * 2)));
        }
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        // Output of the declared size in one call: zlib then keeps no window of its own.
        rc = inflate(&z, expected > 0 ? Z_FINISH : Z_NO_FLUSH);
        // When the input is spent without Z_STREAM_END, rc is not Z_STREAM_END, so the call
        // returns false.
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break; // the stream ends without its end mark
    }
    const std::uint64_t got = z.total_out;
    inflateEnd(&z);
    // A stream that ends early, or that yields a different size than declared, is rejected.
    if (rc != Z_STREAM_END || (expected > 0 && got != expected))
        return false;
    out.resize(static_cast<std::size_t>(got));
    return true;
}

bool InflateInSteps(const std::uint8_t* p, std::size_t n,
                    const std::function<bool(const std::uint8_t*, std::size_t)>& each)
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
        const std::size_t got = sizeof window - z.avail_out;
        // Only steps that produce output reach each; a false from each is turned into
        // Z_DATA_ERROR, so the result is false.
        if ((rc == Z_OK || rc == Z_STREAM_END) && got > 0 && !each(window, got)) {
            rc = Z_DATA_ERROR;
            break;
        }
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break; // the stream ends without its end mark
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

bool InflatedSize(const std::uint8_t* p, std::size_t n, std::uint64_t& size)
{
    size = 0;
    // On failure, size holds the bytes counted so far.
    return InflateInSteps(p, n, [&](const std::uint8_t*, std::size_t got) {
        size += got;
        return true;
    });
}

struct Deflater::State {
    z_stream z{};
    bool ok = false;
};

Deflater::Deflater(Bytes& out) : state(std::make_unique<State>()), out(out)
{
    // ok records whether zlib started; if it did not, Add and Finish return false and the
    // destructor skips deflateEnd.
    state->ok = deflateInit(&state->z, Z_DEFAULT_COMPRESSION) == Z_OK;
}

Deflater::~Deflater()
{
    if (state->ok)
        deflateEnd(&state->z);
}

bool Deflater::Run(int flush)
{
    std::uint8_t window[64 * 1024];
    int rc = Z_OK;
    do {
        state->z.next_out = window;
        state->z.avail_out = sizeof window;
        rc = deflate(&state->z, flush);
        if (rc == Z_STREAM_ERROR)
            return false;
        // Each pass appends 65536 - avail_out bytes.
        out.insert(out.end(), window, window + (sizeof window - state->z.avail_out));
    } while (state->z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    return true;
}

bool Deflater::Add(const std::uint8_t* p, std::size_t n)
{
    if (!state->ok)
        return false;
    state->z.next_in = const_cast<Bytef*>(p);
    state->z.avail_in = static_cast<uInt>(n);
    return Run(Z_NO_FLUSH);
}

bool Deflater::Finish() { return state->ok && Run(Z_FINISH); }

Bytes Deflate(const Bytes& in)
{
    // compressBound gives the worst-case size, so compress2 fits in one call and sets n to the
    // real length.
    uLongf n = compressBound(static_cast<uLong>(in.size()));
    Bytes out(n);
    if (compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(n);
    return out;
}

} // namespace frametide
