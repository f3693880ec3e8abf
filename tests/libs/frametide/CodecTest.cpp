// The size codec, the text decoding, the frame ID tables, the padding rule and the numbered errors.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ErrConsts.h"
#include "ID3v2Enums.h"
#include "TagParser.h"
#include "TextCodec.h"
#include "frametide/Error.h"

using namespace frametide;

namespace {

using Quad = std::array<std::uint8_t, 4>;

// LongToByte stores the value seven bits a byte, high byte first: 200 = 1 * 128 + 72 gives {0, 0,
// 1, 0x48}, and 514 = 4 * 128 + 2 gives {0, 0, 4, 2}. Bits above the 28th are dropped, so
// 268435456 (2^28) writes zeros. That is why the round trip is only checked up to 268435455.
TEST(SyncsafeCodec, LongToByteKeepsSevenBitsPerByte)
{
    struct Case { std::uint32_t value; Quad bytes; };
    for (const Case& c : {Case{200, {0, 0, 1, 0x48}}, Case{514, {0, 0, 4, 2}},
                          Case{268435455, {0x7F, 0x7F, 0x7F, 0x7F}}, Case{268435456, {0, 0, 0, 0}},
                          Case{0, {0, 0, 0, 0}}}) {
        Quad out{};
        LongToByte(c.value, out.data());
        EXPECT_EQ(out, c.bytes) << c.value;
        if (c.value <= 268435455) {
            EXPECT_EQ(ByteToLong(out.data()), c.value) << "round trip of " << c.value;
        }
    }
}

// ByteToLong shifts each byte seven bits per place without clearing its top bit. So 0xC8 alone
// gives 200, {1, 0x2C} gives 128 + 44 = 172, and four 0xFF bytes give 255 * (2^21 + 2^14 + 2^7 +
// 1) = 538984575.
TEST(SyncsafeCodec, ByteToLongTakesEachByteUnmasked)
{
    struct Case { Quad bytes; std::uint32_t value; };
    for (const Case& c : {Case{{0, 0, 0, 0xC8}, 200}, Case{{0, 0, 1, 0x2C}, 172}, Case{{0, 0, 2, 0}, 256},
                          Case{{0, 0, 1, 0}, 128}, Case{{0xFF, 0xFF, 0xFF, 0xFF}, 538984575u}})
        EXPECT_EQ(ByteToLong(c.bytes.data()), c.value);
}

// Direction 1 shifts left and 2 shifts right, and any other direction gives 0. The right shift
// rounds toward zero like a division, so -300 / 128 gives -2 rather than the -3 an arithmetic
// shift gives.
TEST(SyncsafeCodec, ShiftDirections)
{
    EXPECT_EQ(Shift(3, 7, 1), 384);
    EXPECT_EQ(Shift(384, 7, 2), 3);
    EXPECT_EQ(Shift(-300, 7, 2), -2); // toward zero
    EXPECT_EQ(Shift(5, 1, 3), 0);
}

// Texts of the two encodings that tags mostly hold, with ASCII runs around the characters that
// need more (the expected texts as Python's cp1252 and utf-16 codecs give them).
TEST(TextDecoding, Windows1252AndUtf16WithAsciiRuns)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint8_t encoding;
        std::string text;
    } cases[] = {
        {"empty", {}, kLatin1, ""},
        {"ASCII only", {'T', 'i', 't', 'e', 'l'}, kLatin1, "Titel"},
        {"Windows-1252 inside a run", {'a', 0x80, 'b', 0x9F}, kLatin1, "a\u20ACb\u0178"},
        {"Latin-1 letters in a row", {0xE4, 0xF6, 0xFC, '!'}, kLatin1, "\u00E4\u00F6\u00FC!"},
        {"an unassigned code stays a control", {'x', 0x81}, kLatin1, "x\u0081"},
        {"a NUL is kept", {'a', 0, 'b'}, kLatin1, std::string("a\0b", 3)},
        {"UTF-16 with BOM", {0xFF, 0xFE, 'a', 0, 0xE4, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}, kUtf16Bom,
         "a\u00E4\u20AC\U0001F600"},
        {"UTF-16 big-endian", {0, 'O', 0, 'k', 0x20, 0xAC}, kUtf16BE, "Ok\u20AC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With kLatin1, bytes 0x80 to 0x9F follow Windows-1252 where it assigns a character, and
        // 0x81 stays a control. Both UTF-16 forms must join a surrogate pair into one character,
        // and an empty input gives an empty text.
        EXPECT_EQ(DecodeText(c.bytes.data(), c.bytes.size(), c.encoding), c.text);
    }
}

// PaddingFor fills the frames up to the next multiple of 257. So 300 bytes need 514 - 300 = 214, 1
// byte needs 256, and sizes already on a multiple, 0 included, need none.
TEST(Padding, FillsFramesToAMultipleOf257)
{
    struct Case { std::uint64_t frames; std::uint32_t padding; };
    for (const Case& c : {Case{300, 214}, Case{257, 0}, Case{0, 0}, Case{1, 256}, Case{514, 0}})
        EXPECT_EQ(PaddingFor(c.frames), c.padding) << c.frames;
}

// Any ID starting with X, Y or Z passes whatever follows, even "Z" alone. TLEN, USER, WORS,
// blanks, the empty text and every lower-case form fail.
TEST(FrameIDs, ValidityTable)
{
    struct Case { const char* id; bool valid; };
    for (const Case& c : {Case{"TIT2", true}, Case{"APIC", true}, Case{"TXXX", true}, Case{"XZQX", true},
                          Case{"WPUB", true}, Case{"Xabc", true}, Case{"Y123", true}, Case{"Z", true},
                          Case{"TLEN", false}, Case{"USER", false}, Case{"WORS", false},
                          Case{"xabc", false}, Case{"tit2", false}, Case{"    ", false}, Case{"", false}})
        EXPECT_EQ(IsValidFrameID(c.id), c.valid) << '"' << c.id << '"';
}

// Numbers 1 to 13 map to fixed IDs, and each is a text frame except COMM and WXXX. Other IDs,
// valid ones included, are FrameKind::Other. Numbers outside 1 to 13 raise error 108 with the
// number put into the text, and the text keeps its double blank.
TEST(FrameIDs, LookupAndKindOfTheThirteen)
{
    struct Case { int number; const char* id; FrameKind kind; };
    const Case cases[] = {
        {1, "TRCK", FrameKind::Text},   {2, "TIT2", FrameKind::Text},    {3, "TPE1", FrameKind::Text},
        {4, "TALB", FrameKind::Text},   {5, "TYER", FrameKind::Text},    {6, "TCON", FrameKind::Text},
        {7, "COMM", FrameKind::Comment}, {8, "TCOM", FrameKind::Text},   {9, "TOPE", FrameKind::Text},
        {10, "TCOP", FrameKind::Text},  {11, "WXXX", FrameKind::Web},    {12, "TENC", FrameKind::Text},
        {13, "XZQX", FrameKind::Text}};
    for (const Case& c : cases) {
        EXPECT_EQ(LookupFrameID(c.number), c.id);
        EXPECT_EQ(GetFrameKind(c.id), c.kind) << c.id;
    }
    for (const char* other : {"APIC", "TXXX", "TLEN", "TIT3"})
        EXPECT_EQ(GetFrameKind(other), FrameKind::Other) << other;
    for (int outside : {0, 14, -1}) {
        try {
            LookupFrameID(outside);
            FAIL() << outside;
        } catch (const FrametideError& e) {
            EXPECT_EQ(e.Number(), 108);
            EXPECT_EQ(e.Source(), "ID3v2::LookupFrameID");
            EXPECT_EQ(e.Description(), "An unknown frame ID (" + std::to_string(outside) + ")  was supplied.");
        }
    }
}

// The ten bytes split into a four-character ID, four size bytes and two flag bytes. Any other
// length raises error 110.
TEST(FrameHeader, ExtractSplitsTenBytesAndRejectsOtherLengths)
{
    FrameHeader h = ExtractFrameHeader({'T', 'I', 'T', '2', 0, 0, 1, 0x2C, 0x40, 0x80});
    EXPECT_EQ(h.frameID, "TIT2");
    EXPECT_EQ(h.size[2], 1);
    EXPECT_EQ(h.size[3], 0x2C);
    EXPECT_EQ(h.flags[0], 0x40);
    EXPECT_EQ(h.flags[1], 0x80);
    try {
        ExtractFrameHeader(Bytes(9, 0));
        FAIL();
    } catch (const FrametideError& e) {
        EXPECT_EQ(e.Number(), 110);
    }
}

// Raised returns the error that RaiseError throws. If nothing is thrown it returns number 0, so
// every number check on it fails.
FrametideError Raised(int n, const std::vector<std::string>& replace = {}, const std::vector<std::string>& with = {})
{
    try {
        RaiseError(n, "Src", replace, with);
    } catch (const FrametideError& e) {
        return e;
    }
    return FrametideError(0, "", "not raised");
}

TEST(Errors, NumbersCodesAndTexts)
{
    struct Case { int n; std::uint32_t code; const char* text; };
    // Each HResult is 0x80040000 plus the number, so 101 gives 0x80040065 and 116 gives
    // 0x80040074. With no replacement arrays the %...% placeholders stay as written.
    const Case cases[] = {
        {101, 0x80040065, "The field ID, %ID%, supplied is invalid."},
        {102, 0x80040066, "The frame ID, %ID%, supplied is invalid."},
        {103, 0x80040067, "The frame object supplied is invalid."},
        {104, 0x80040068, "The data supplied does not make a valid comment frame."},
        {105, 0x80040069, "The data supplied does not make a valid text frame"},
        {106, 0x8004006A, "The data supplied does not make a valid web frame."},
        {107, 0x8004006B, "The flag data supplied is either invalid or out of an acceptable range."},
        {108, 0x8004006C, "An unknown frame ID (%FRAMEID%)  was supplied."},
        {109, 0x8004006D, "The file, %FILE%, was not found."},
        {110, 0x8004006E, "The frame header data is of an incorrect size."},
        {111, 0x8004006F, "The file %FILE%, is read only"},
        {112, 0x80040070, "The file %FILE% has an invalid file size."},
        {113, 0x80040071, "The source array and destination array are not the same size"},
        {114, 0x80040072, "The file %FILE% could not be read: %REASON%."},
        {115, 0x80040073, "The file %FILE% could not be written: %REASON%."},
        {116, 0x80040074, "The ID3v2 tag of the file %FILE% is damaged: %REASON%."},
    };
    for (const Case& c : cases) {
        FrametideError e = Raised(c.n);
        EXPECT_EQ(e.Number(), c.n);
        EXPECT_EQ(e.HResult(), c.code) << c.n;
        EXPECT_EQ(e.Source(), "Src");
        EXPECT_EQ(e.Description(), c.text) << "without replacement the placeholder stays";
        EXPECT_EQ(ErrorText(c.n), c.text);
    }
}

TEST(Errors, PlaceholdersAreReplacedEverywhereAndOnlyWhenArraysMatch)
{
    EXPECT_EQ(Raised(111, {"%FILE%"}, {"C:\\a.mp3"}).Description(), "The file C:\\a.mp3, is read only");
    FrametideError notFound = Raised(109, {"%FILE%"}, {"/music/a.mp3"});
    EXPECT_EQ(notFound.HResult(), 0x8004006Du);
    EXPECT_EQ(notFound.Description(), "The file, /music/a.mp3, was not found.");
    // A value holding a placeholder is not expanded again.
    EXPECT_EQ(Raised(102, {"%ID%"}, {"%ID%x"}).Description(), "The frame ID, %ID%x, supplied is invalid.");
    EXPECT_EQ(Raised(115, {"%FILE%", "%REASON%"}, {"f", "disk full"}).Description(),
              "The file f could not be written: disk full.");

    // Arrays of different lengths raise a separate error instead of number 109: its source is
    // RaiseError and its code is 0x800403E8.
    FrametideError mismatch = Raised(109, {"%FILE%"}, {"a", "b"});
    EXPECT_EQ(mismatch.HResult(), 0x800403E8u);
    EXPECT_EQ(mismatch.Source(), "RaiseError");
    EXPECT_EQ(mismatch.Description(), "The replace array size does not match the with array");
}

} // namespace
