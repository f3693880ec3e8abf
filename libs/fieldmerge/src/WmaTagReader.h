#pragma once
#include <cstdint>
#include <string>

namespace fieldmerge {

// What the WMA road needs of a WMA tag reader: open a file, then its duration and tag texts.
// Texts are UTF-8; a getter gives "" when the file has no such field.
class WmaTagReader {
public:
    virtual ~WmaTagReader() = default;
    virtual bool Open(const std::string& path) = 0;
    virtual int64_t DurationMs() const = 0;
    virtual std::string Title() const = 0;
    virtual std::string Artist() const = 0;
    virtual std::string Album() const = 0;
    virtual std::string Composer() const = 0;
    virtual std::string Year() const = 0;
    virtual std::string Comment() const = 0;
    virtual std::string Track() const = 0;
    virtual std::string Genre() const = 0;
};

} // namespace fieldmerge
