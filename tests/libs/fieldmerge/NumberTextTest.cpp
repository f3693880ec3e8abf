/*
 * Table tests for the number and text helpers: NumberText reads the number at the start of a tag
 * back as text, RoundTo16 rounds a double half to even into an optional int16_t, and YearText and
 * CommentWithTrack build the year and comment fields.
 */
#include "NumberText.h"
#include "Comment.h"

#include <gtest/gtest.h>

using namespace fieldmerge;

TEST(NumberText, ReadsTheNumberAtTheStartOfATag)
{
    // Blanks before and inside the number are skipped, so " 20 04" gives 2004. "D" works as an
    // exponent like "E", so "2D2" gives 200. "&HFFFF" reads as the 16-bit value -1.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2004", "2004"},       {"2004-05-06", "2004"}, {"", "0"},          {"abc", "0"},
        {" 20 04", "2004"},     {"\t1999\n", "1999"},   {"-12", "-12"},     {"+7", "7"},
        {"4.5", "4.5"},         {"1.5E3", "1500"},      {"2D2", "200"},     {"&HFF", "255"},
        {"&O17", "15"},         {"&HFFFF", "-1"},       {"12.3.4", "12.3"},
        {"1E20", "1E+20"},      {"7e", "7"},          {".5", "0.5"},      {"5.", "5"},
        {"- 5", "-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.text), c.expected) << "text: " << c.text;
}

// 32767.5 rounds to 32768, which does not fit, while -32768.5 rounds to the even -32768, which
// does.
TEST(NumberText, RoundsHalvesToEvenAndRefusesWhatDoesNotFit16Bits)
{
    struct Case {
        double value;
        std::optional<int16_t> expected;
    } cases[] = {
        {6.5, 6}, {7.5, 8}, {4.5, 4}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {4.49, 4}, {32767.4, 32767},
        {32767.5, std::nullopt}, {-32768.5, -32768}, {40000, std::nullopt}, {1e300 * 1e300, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundTo16(c.value), c.expected) << "value: " << c.value;
}

TEST(NumberText, YearAndCommentOfATagLeaveRoomForTheOtherTag)
{
    EXPECT_EQ(YearText("2004-05-06"), "2004");
    EXPECT_EQ(YearText(""), "");    // no year: another tag may still give one
    EXPECT_EQ(YearText("none"), "");
    EXPECT_EQ(CommentWithTrack("nice", "3"), "nice, Track: 3");
    EXPECT_EQ(CommentWithTrack("nice", ""), "nice");
    EXPECT_EQ(CommentWithTrack("", ""), "");
}
