#pragma once
#include "WmaTagReader.h"

#include <cstddef>
#include <memory>

namespace fieldmerge {

// The WMA tag reader over TagLib's ASF support.
class AsfTagReader : public WmaTagReader {
public:
    AsfTagReader();
    ~AsfTagReader() override;

    bool Open(const std::string& path) override;
    // Reads a file image held in memory (tests, fuzzing).
    bool OpenBytes(const void* data, size_t size);

    int64_t DurationMs() const override;
    std::string Title() const override;
    std::string Artist() const override;
    std::string Album() const override;
    std::string Composer() const override;
    std::string Year() const override;
    std::string Comment() const override;
    std::string Track() const override;
    std::string Genre() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fieldmerge
