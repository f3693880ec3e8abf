#pragma once
// zlib inflation of compressed frame bodies.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "frametide/Frames.h"

namespace frametide {

// Inflates the zlib stream p[0..n) into out. expected > 0 is the size the frame declares, and the
// result must have exactly that size; expected 0 takes whatever size comes out. Either way the
// result is at most `most` bytes. False for a damaged stream or a size past `most` or past what
// zlib can reach.
bool Inflate(const std::uint8_t* p, std::size_t n, std::uint64_t expected, std::uint64_t most, Bytes& out);

// Inflates the zlib stream p[0..n) in steps of 64 KiB, handing each step's output to `each`, which
// returns false to stop. False for a damaged stream or a stop.
bool InflateInSteps(const std::uint8_t* p, std::size_t n,
                    const std::function<bool(const std::uint8_t*, std::size_t)>& each);

// Deflates at zlib's default level what is handed to Add, appending the zlib stream to `out`.
class Deflater {
public:
    explicit Deflater(Bytes& out);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    bool Add(const std::uint8_t* p, std::size_t n);
    bool Finish();

private:
    bool Run(int flush);
    struct State;
    std::unique_ptr<State> state;
    Bytes& out;
};

// The size the zlib stream p[0..n) inflates to, found in small steps without keeping the output.
// False for a damaged stream.
bool InflatedSize(const std::uint8_t* p, std::size_t n, std::uint64_t& size);

// The zlib stream of `in` at zlib's default level, as a frame stores it compressed; empty when
// zlib fails.
Bytes Deflate(const Bytes& in);

} // namespace frametide
