/*
 * Converts sizes between integers and the syncsafe form of 7 bits per byte, reads and writes plain
 * 32-bit big-endian values, and checks frame IDs against two tables. LongToByte takes its right
 * shifts from Shift. IsValidFrameID searches both tables, while LookupFrameID and GetFrameKind use
 * only kOwnFrameIDs. The order of that first table fixes the 1-based frame numbers.
 */
#include "ID3v2Enums.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ErrConsts.h"
#include "frametide/Error.h"

namespace frametide {

namespace {

// String views: a comparison is a length and a memcmp, with no strlen.
constexpr std::array<std::string_view, 13> kOwnFrameIDs = {
    "TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM",
    "TCOM", "TOPE", "TCOP", "WXXX", "TENC", "XZQX"};

constexpr std::array<std::string_view, 59> kOtherFrameIDs = {
    "AENC", "APIC", "COMR", "ENCR", "EQUA", "ETCO", "GEOB", "GRID", "IPLS", "LINK",
    "MCDI", "MLLT", "OWNE", "PRIV", "PCNT", "POPM", "POSS", "RBUF", "RVAD", "RVRB",
    "SYLT", "SYTC", "TBPM", "TDAT", "TDLY", "TEXT", "TFLT", "TIME", "TIT1", "TIT3",
    "TKEY", "TLAN", "TMED", "TOAL", "TOFN", "TOLY", "TORY", "TOWN", "TPE2", "TPE3",
    "TPE4", "TPOS", "TPUB", "TRDA", "TRSN", "TRSO", "TSIZ", "TSRC", "TSSE", "TXXX",
    "UFID", "USLT", "WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WPAY", "WPUB"};

} // namespace

// Counts outside 0 to 62 give 0, which keeps 1 << count inside a signed 64-bit value.
std::int64_t Shift(std::int64_t value, int count, int direction)
{
    if (count < 0 || count > 62)
        return 0;
    // A left shift is done as a multiplication, so a negative value shifts without a left shift of
    // a negative number.
    if (direction == 1)
        return value * (std::int64_t{1} << count);
    if (direction == 2)
        return value / (std::int64_t{1} << count); // truncates toward zero
    return 0;
}

// Example: 300 is 2*128 + 44, so the bytes are {0, 0, 2, 44}.
void LongToByte(std::uint32_t value, std::uint8_t bytes[4])
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(Shift(value, 7 * (3 - i), 2) & 0x7F);
}

std::uint32_t ByteToLong(const std::uint8_t bytes[4])
{
    std::uint32_t result = 0;
    // No byte is masked, so a high bit spills into the next place: {0, 0, 1, 0x80} gives 128 + 128
    // = 256.
    for (int i = 0; i < 4; ++i)
        result += static_cast<std::uint32_t>(bytes[i]) << (7 * (3 - i));
    return result;
}

std::uint32_t BigEndian32(const std::uint8_t bytes[4])
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void ToBigEndian32(std::uint32_t value, std::uint8_t bytes[4])
{
    // Each byte keeps the low 8 bits of value >> 24, 16, 8 and 0 in turn.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
}

bool IsValidFrameID(std::string_view id)
{
    auto is = [&](std::string_view known) { return id == known; };
    if (std::any_of(kOwnFrameIDs.begin(), kOwnFrameIDs.end(), is) ||
        std::any_of(kOtherFrameIDs.begin(), kOtherFrameIDs.end(), is))
        return true;
    // Only the first character is checked here, so "X" or "Zzzzz" also pass, while an empty ID
    // fails.
    return !id.empty() && (id[0] == 'X' || id[0] == 'Y' || id[0] == 'Z');
}

bool HasFrameIDShape(std::string_view id)
{
    // Lower case is rejected, so "tit2" fails.
    return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

std::string LookupFrameID(int frameNumber)
{
    // The valid range follows the table's size: 1 gives "TRCK" and 13 the table's last entry.
    if (frameNumber < 1 || frameNumber > static_cast<int>(kOwnFrameIDs.size()))
        RaiseError(errUnknownFrameID, "ID3v2::LookupFrameID", {"%FRAMEID%"},
                   {std::to_string(frameNumber)});
    return std::string(kOwnFrameIDs[static_cast<std::size_t>(frameNumber - 1)]);
}

FrameKind GetFrameKind(std::string_view frameID)
{
    // WXXX and COMM are tested before the loop because both are in kOwnFrameIDs and would
    // otherwise come out as Text.
    if (frameID == "WXXX")
        return FrameKind::Web;
    if (frameID == "COMM")
        return FrameKind::Comment;
    for (std::string_view own : kOwnFrameIDs)
        if (frameID == own)
            return FrameKind::Text;
    return FrameKind::Other;
}

} // namespace frametide
