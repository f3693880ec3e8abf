/*
 * Keeps the error texts by number and raises FrametideError with their placeholders filled in.
 * ErrorText gives the raw text, and RaiseError substitutes each replace/with pair and throws.
 */
#include "ErrConsts.h"

#include "frametide/Error.h"

namespace frametide {

// Numbers outside 101 to 116 give an empty text, so RaiseError then throws with an empty
// description.
std::string ErrorText(int n)
{
    // Texts as they stand: 105 and 111 have no full stop, 108 has two spaces before "was".
    switch (n) {
    case 101: return "The field ID, %ID%, supplied is invalid.";
    case 102: return "The frame ID, %ID%, supplied is invalid.";
    case 103: return "The frame object supplied is invalid.";
    case 104: return "The data supplied does not make a valid comment frame.";
    case 105: return "The data supplied does not make a valid text frame";
    case 106: return "The data supplied does not make a valid web frame.";
    case 107: return "The flag data supplied is either invalid or out of an acceptable range.";
    case 108: return "An unknown frame ID (%FRAMEID%)  was supplied.";
    case 109: return "The file, %FILE%, was not found.";
    case 110: return "The frame header data is of an incorrect size.";
    case 111: return "The file %FILE%, is read only";
    case 112: return "The file %FILE% has an invalid file size.";
    case 113: return "The source array and destination array are not the same size";
    case 114: return "The file %FILE% could not be read: %REASON%.";
    case 115: return "The file %FILE% could not be written: %REASON%.";
    case 116: return "The ID3v2 tag of the file %FILE% is damaged: %REASON%.";
    default: return {};
    }
}

void RaiseError(int n, const std::string& source, const std::vector<std::string>& replace,
                const std::vector<std::string>& with)
{
    std::string text = ErrorText(n);
    // Checked before any substitution; a mismatch throws error 1000 in place of n.
    if (replace.size() != with.size())
        throw FrametideError(errReplaceArrays, "RaiseError",
                             "The replace array size does not match the with array");
    for (std::size_t i = 0; i < replace.size(); ++i) {
        // An empty placeholder would match at every position, so it is skipped.
        if (replace[i].empty())
            continue;
        std::size_t at = 0;
        // Each pair works on the text as the earlier pairs left it; e.g. 114 with "a.mp3" and "No
        // such file" gives "The file a.mp3 could not be read: No such file.".
        while ((at = text.find(replace[i], at)) != std::string::npos) {
            text.replace(at, replace[i].size(), with[i]);
            at += with[i].size(); // a value that holds the placeholder is not expanded again
        }
    }
    throw FrametideError(n, source, text);
}

} // namespace frametide
