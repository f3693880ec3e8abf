/*
 * Two helpers for error text: FirstCharacters cuts a UTF-8 string to a count of characters, and
 * ErrnoError turns an errno value into a FileError with a matching code and message.
 */
#include "jet/Error.h"
#include "jet/FileError.h"

#include <cerrno>
#include <cstring>

namespace jet {

std::string FirstCharacters(std::string_view text, std::size_t n, bool* cut)
{
    std::size_t chars = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        // A character starts at every byte that does not continue a UTF-8 sequence.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The loop stops at the start of character n + 1. For example, with n = 2 and "aéb",
            // the bytes a, C3, A9 and b give i = 3, so the result is "aé" and cut is true.
            if (chars == n)
                break;
            ++chars;
        }
    }
    if (cut)
        *cut = i < text.size();
    return std::string(text.substr(0, i));
}

// ENOSPC and EDQUOT get a fixed disk-full text. Every other errno adds strerror's text to what,
// and place and folder pass through unchanged.
FileError ErrnoError(int err, const std::string& what, std::string place, bool folder)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return FileError(errDiskFull, what + ": the disk is full", std::move(place), folder);
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError(errReadOnly, what + ": " + std::strerror(err), std::move(place), folder);
    case ENOENT:
    case ENOTDIR:
        return FileError(errFileNotFound, what + ": " + std::strerror(err), std::move(place), folder);
    case EEXIST:
        return FileError(errExists, what + ": " + std::strerror(err), std::move(place), folder);
    default:
        return FileError(errIo, what + ": " + std::strerror(err), std::move(place), folder);
    }
}

} // namespace jet
