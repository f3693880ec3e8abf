// The frame classes: body layouts, text encodings and their errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "frametide/Error.h"
#include "frametide/Frames.h"

using namespace frametide;

namespace {

// Builds a byte vector from int literals, so a case can mix characters such as 'R' with values
// such as 0xFC. The cast keeps only the low 8 bits of each value.
Bytes B(std::initializer_list<int> v)
{
    Bytes out;
    for (int x : v)
        out.push_back(static_cast<std::uint8_t>(x));
    return out;
}

// Serialises the frame through getBytes and also requires FrameSize to equal the number of bytes
// written. Every test that reads a body this way therefore checks that the size and the body
// agree.
Bytes BodyOf(const clsFrame& f)
{
    Bytes b;
    f.getBytes(b);
    EXPECT_EQ(b.size(), f.FrameSize());
    return b;
}

// Returns the number of the FrametideError the action throws, or 0 when it returns normally. A
// case that expects success lists 0. An exception of any other type is not caught here and fails
// the test.
int ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FrametideError& e) {
        return e.Number();
    }
    return 0;
}

TEST(TextFrame, WritesEncodingByteTextAndOneTerminator)
{
    struct Case { std::string data; Bytes body; };
    // Each case pairs UTF-8 input with the expected body. Encoding byte 0 is used when every
    // character fits ISO-8859-1. Otherwise encoding 1 is written: FF FE, then little-endian UTF-16
    // units, then 00 00. For example, the euro sign U+20AC becomes AC 20 00 00. The second case
    // shows that a NUL already ending the data is not written as a second terminator.
    const Case cases[] = {
        {"Rock", B({0, 'R', 'o', 'c', 'k', 0})},
        {std::string("Rock\0", 5), B({0, 'R', 'o', 'c', 'k', 0})},
        {"", B({0, 0})},
        {"Gr\xC3\xBC\xC3\x9F" "e", B({0, 'G', 'r', 0xFC, 0xDF, 'e', 0})},                 // fits ISO-8859-1
        {"\xE2\x82\xAC", B({1, 0xFF, 0xFE, 0xAC, 0x20, 0, 0})},                           // euro: UTF-16
        {"\xE6\x97\xA5\xE6\x9C\xAC", B({1, 0xFF, 0xFE, 0xE5, 0x65, 0x2C, 0x67, 0, 0})},  // CJK
        {"\xF0\x9F\x8E\xB5", B({1, 0xFF, 0xFE, 0x3C, 0xD8, 0xB5, 0xDF, 0, 0})},          // surrogate pair
        {"\xC2\x85", B({1, 0xFF, 0xFE, 0x85, 0x00, 0, 0})},  // a C1 control would read back as cp1252
    };
    for (const Case& c : cases) {
        clsText_Frame f;
        f.Data(c.data);
        EXPECT_EQ(BodyOf(f), c.body) << c.data;
        // TextEncoding must report the same byte the body starts with, so the encoding choice and
        // the written body are checked together.
        EXPECT_EQ(f.TextEncoding(), c.body[0]);
    }
    // An empty text frame is the encoding byte plus its terminator, 2 bytes. A web frame adds a
    // description terminator, giving 3. A comment frame is encoding 1 + language 3 + description
    // terminator 1 + text terminator 1, giving 6.
    clsText_Frame empty;
    EXPECT_EQ(empty.FrameSize(), 2u);
    EXPECT_EQ(clsWeb_Frame().FrameSize(), 3u);
    EXPECT_EQ(clsComment_Frame().FrameSize(), 6u);
}

TEST(TextFrame, ParsesEveryEncodingAndGivesBackAnUnchangedBody)
{
    struct Case { Bytes body; std::string data; };
    // Each body as stored is paired with the UTF-8 text it reads as. A terminator in the body
    // stays in Data as a trailing NUL. Encoding 0 is read as Windows-1252. Encoding 2 has no
    // byte-order mark. In the last case a UTF-16 body with a single byte after the mark reads as
    // empty text.
    const Case cases[] = {
        {B({0, 'A', 'B', 0}), std::string("AB\0", 3)},
        {B({0}), ""},
        {B({0, 0x80, 0xE4, 0x9F}), "\xE2\x82\xAC\xC3\xA4\xC5\xB8"},                    // Windows-1252
        {B({1, 0xFF, 0xFE, 'A', 0, 0xE4, 0, 0, 0}), std::string("A\xC3\xA4\0", 4)},   // UTF-16 LE
        {B({1, 0xFE, 0xFF, 0, 'A', 0x65, 0xE5, 0, 0}), std::string("A\xE6\x97\xA5\0", 5)}, // UTF-16 BE
        {B({2, 0, 'A', 0x65, 0xE5}), "A\xE6\x97\xA5"},                                 // UTF-16BE, no mark
        {B({3, 'A', 0xC3, 0xA4, 0}), std::string("A\xC3\xA4\0", 4)},                   // UTF-8
        {B({1, 0xFF, 0xFE, 'A'}), ""},                                                 // odd byte dropped
    };
    for (const Case& c : cases) {
        clsText_Frame f;
        f.parseBytes(c.body);
        EXPECT_EQ(f.Data(), c.data);
        // Because a parsed frame that was not changed writes its stored bytes, the FE FF
        // (big-endian) mark and the unterminated encoding-2 body come back exactly.
        EXPECT_EQ(BodyOf(f), c.body) << "an unchanged frame is written as it was read";
    }
}

TEST(TextFrame, ChangedTextIsReencodedAndEncodingCanBeForced)
{
    clsText_Frame f;
    // This starts from a UTF-16 body. Setting new text re-encodes the frame, and since "Rock" fits
    // ISO-8859-1 the stored encoding 1 is dropped for 0.
    f.parseBytes(B({1, 0xFF, 0xFE, 'A', 0, 0, 0}));
    f.Data("Rock");
    EXPECT_EQ(BodyOf(f), B({0, 'R', 'o', 'c', 'k', 0})) << "ISO-8859-1 once the text fits";
    // Forcing encoding 1 writes UTF-16 even though the text fits ISO-8859-1: FF FE, each character
    // followed by 00, then the 00 00 terminator.
    f.TextEncoding(1);
    EXPECT_EQ(BodyOf(f), B({1, 0xFF, 0xFE, 'R', 0, 'o', 0, 'c', 0, 'k', 0, 0, 0}));
}

TEST(CommentFrame, LayoutOfNewAndParsedFrames)
{
    // A new comment frame with no language set writes three zero bytes in its place, then an empty
    // description ended by 0, then the text and its 0: 1+3+1+3+1 = 9 bytes.
    clsComment_Frame fresh;
    fresh.Data("abc");
    EXPECT_EQ(fresh.FrameSize(), 9u);
    EXPECT_EQ(BodyOf(fresh), B({0, 0, 0, 0, 0, 'a', 'b', 'c', 0}));

    struct Case { Bytes body; std::string language, description, data; };
    // The description keeps its terminator as a trailing NUL. When no terminator follows the
    // language, everything left is description and the data is empty. In UTF-16, the description
    // and the text each carry their own FF FE mark.
    const Case cases[] = {
        {B({0, 'e', 'n', 'g', 0, 'H', 'i'}), "eng", std::string(1, '\0'), "Hi"},
        {B({0, 'd', 'e', 'u', 'x', 'y'}), "deu", "xy", ""},  // no terminator: all description
        {B({1, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 'H', 0, 0xFC, 0}), "eng",
         std::string("d\0", 2), "H\xC3\xBC"},
        // In UTF-16 the terminator is an aligned 00 00 pair: the 00 byte of U+0100 does not end
        // the description.
        {B({1, 'e', 'n', 'g', 0xFF, 0xFE, 0x00, 0x01, 0, 0, 0xFF, 0xFE, 'x', 0}), "eng",
         std::string("\xC4\x80\0", 3), "x"},
    };
    for (const Case& c : cases) {
        clsComment_Frame f;
        f.parseBytes(c.body);
        EXPECT_EQ(f.Language(), c.language);
        EXPECT_EQ(f.Description(), c.description);
        EXPECT_EQ(f.Data(), c.data);
        EXPECT_EQ(BodyOf(f), c.body);
    }
}

TEST(CommentFrame, LanguageTakesThreeCharactersBlankFilled)
{
    struct Case { std::string in, out; };
    // Language is cut or blank-padded to exactly three characters: "en" becomes "en ", "english"
    // becomes "eng", and "" becomes three spaces.
    for (const Case& c : {Case{"en", "en "}, Case{"english", "eng"}, Case{"", "   "}, Case{"deu", "deu"}}) {
        clsComment_Frame f;
        f.Language(c.in);
        EXPECT_EQ(f.Language(), c.out);
    }
}

TEST(CommentFrame, UnicodeTextMakesBothStringsUtf16)
{
    // One character outside ISO-8859-1 in the data switches the whole frame to encoding 1. The
    // plain description "d" is then also written with a mark and two-byte units, followed by 00
    // 00.
    clsComment_Frame f;
    f.Language("eng");
    f.Description("d");
    f.Data("\xD0\x96"); // Cyrillic Zhe
    EXPECT_EQ(BodyOf(f), B({1, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 0x16, 0x04, 0, 0}));
}

TEST(WebFrame, DescriptionThenEightBitUrl)
{
    // A web frame body is the encoding byte, a description ended by 0, and then the URL bytes up
    // to the end of the body. The description keeps its terminator.
    clsWeb_Frame parsed;
    parsed.parseBytes(B({0, 'd', 0, 'u', 'r', 'l'}));
    EXPECT_EQ(parsed.Description(), std::string("d\0", 2));
    EXPECT_EQ(parsed.Data(), "url");

    clsWeb_Frame noUrl;
    // With no 0 after the description, all remaining bytes are taken as description and the URL is
    // empty.
    noUrl.parseBytes(B({0, 'd', 'e'}));
    EXPECT_EQ(noUrl.Description(), "de");
    EXPECT_EQ(noUrl.Data(), "");

    clsWeb_Frame fresh;
    // The description fits ISO-8859-1, so the accented letter is one byte 0xE9. The body ends with
    // a 0 after the percent-encoded URL.
    fresh.Description("\xC3\xA9t\xC3\xA9"); // "été"
    fresh.Data("http://x/\xE2\x82\xAC");     // a URL is always 8-bit: the euro sign is percent-encoded
    EXPECT_EQ(BodyOf(fresh), B({0, 0xE9, 't', 0xE9, 0, 'h', 't', 't', 'p', ':', '/', '/', 'x', '/',
                                '%', 'E', '2', '%', '8', '2', '%', 'A', 'C', 0}));
}

TEST(Frames, ErrorsOfTheFrameClasses)
{
    struct Case { const char* what; std::function<void()> action; int number; };
    // A frame ID that is not four characters raises 102, and flags that are not two bytes raise
    // 107. Bodies too short for their frame kind raise 105, 106 or 104. The cases expecting 0
    // bound those checks from the other side: a four-character ID, and a comment body of 5 bytes
    // (encoding, language, one byte).
    const Case cases[] = {
        {"text FrameID TIT", [] { clsText_Frame().FrameID("TIT"); }, 102},
        {"web FrameID TIT22", [] { clsWeb_Frame().FrameID("TIT22"); }, 102},
        {"comment FrameID empty", [] { clsComment_Frame().FrameID(""); }, 102},
        {"text setFlags 3 bytes", [] { clsText_Frame().setFlags(B({0, 0, 0})); }, 107},
        {"comment setFlags 1 byte", [] { clsComment_Frame().setFlags(B({0})); }, 107},
        {"text empty body", [] { clsText_Frame().parseBytes({}); }, 105},
        {"web empty body", [] { clsWeb_Frame().parseBytes({}); }, 106},
        {"comment 4-byte body", [] { clsComment_Frame().parseBytes(B({0, 'e', 'n', 'g'})); }, 104},
        {"text FrameID TIT2", [] { clsText_Frame().FrameID("TIT2"); }, 0},
        {"comment 5-byte body", [] { clsComment_Frame().parseBytes(B({0, 'e', 'n', 'g', 0})); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.action), c.number) << c.what;

    // Checks that the message carries the rejected ID and that the source names the method that
    // threw.
    try {
        clsText_Frame().FrameID("TIT");
    } catch (const FrametideError& e) {
        EXPECT_EQ(e.Description(), "The frame ID, TIT, supplied is invalid.");
        EXPECT_EQ(e.Source(), "Text_Frame::FrameID");
    }
}

TEST(Frames, FlagsAreKeptAsGiven)
{
    // A new frame reports two zero flag bytes. setFlags stores the bytes unchanged. Because the
    // same vector is reused, the second getFlags must replace its contents rather than append to
    // them.
    clsText_Frame f;
    Bytes flags;
    f.getFlags(flags);
    EXPECT_EQ(flags, B({0, 0}));
    f.setFlags(B({0x40, 0x20}));
    f.getFlags(flags);
    EXPECT_EQ(flags, B({0x40, 0x20}));
}

} // namespace
