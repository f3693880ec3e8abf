#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fieldmerge {

// The text of an ID3v2.2/2.4 comment frame body (encoding, language, description, text) as
// UTF-8; empty when the body is too short.
std::string CommentFrameText(const std::vector<uint8_t>& body);

} // namespace fieldmerge
