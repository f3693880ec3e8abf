#pragma once
// An error about a file or folder that names its place: a path, or the program's words for one.
// The program tells the user that place with the sentence of the number; what() stays the English
// text for logs.
#include "jet/Error.h"

#include <string>
#include <utility>

namespace jet {

class FileError : public JetError {
public:
    FileError(int number, const std::string& text, std::string place, bool folder = false)
        : JetError(number, text), place_(std::move(place)), folder_(folder)
    {
    }
    const std::string& Place() const noexcept { return place_; }
    // The place is a folder's path.
    bool Folder() const noexcept { return folder_; }

private:
    std::string place_;
    bool folder_;
};

// The error of the system's error number `err` (taken before anything else could change errno)
// for an operation told by `what` on `place`.
FileError ErrnoError(int err, const std::string& what, std::string place = {}, bool folder = false);

} // namespace jet
