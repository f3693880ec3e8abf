#pragma once
// The numbered errors of the Frametide library. Error n carries the code 0x80040000 + n,
// the source (the operation that raised it) and the text of string-table entry n with its
// placeholders filled in.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace frametide {

// String-table numbers. 101 to 113 are the library's own; 114 to 116 report file-system
// failures and damaged tags, which carry the reason in their text.
enum eErrorNumbers : int {
    errInvalidFieldID = 101,
    errInvalidFrameID = 102,
    errInvalidFrameObject = 103,
    errInvalidCommentFrame = 104,
    errInvalidTextFrame = 105,
    errInvalidWebFrame = 106,
    errInvalidFlags = 107,
    errUnknownFrameID = 108,
    errFileNotFound = 109,
    errFrameHeaderSize = 110,
    errFileReadOnly = 111,
    errInvalidFileSize = 112,
    errArraySize = 113,
    errFileRead = 114,       // "%FILE%", "%REASON%"
    errFileWrite = 115,      // "%FILE%", "%REASON%"
    errDamagedTag = 116,     // "%FILE%", "%REASON%"
    errReplaceArrays = 1000, // RaiseError's own replace/with arrays differ
};

constexpr std::uint32_t kErrorBase = 0x80040000u;

class FrametideError : public std::runtime_error {
public:
    FrametideError(int number, std::string source, const std::string& description)
        : std::runtime_error(description), number_(number), source_(std::move(source)) {}

    int Number() const noexcept { return number_; }                 // e.g. 109
    std::uint32_t HResult() const noexcept { return kErrorBase + static_cast<std::uint32_t>(number_); }
    const std::string& Source() const noexcept { return source_; }  // e.g. "ID3v2::ReadTag"
    std::string Description() const { return what(); }

private:
    int number_;
    std::string source_;
};

// The text of string-table entry n, placeholders unfilled; empty for an unknown number.
std::string ErrorText(int n);

} // namespace frametide
