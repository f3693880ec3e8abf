#include "RatingsText.h"

#include <gtest/gtest.h>

#include <array>

using namespace fieldmerge;

TEST(RatingsText, TakesTheThirdPartOfEachEntryByPosition)
{
    struct Case {
        std::string text;
        bool found;
        std::array<double, 5> ratings;
    } cases[] = {
        {"3.1~Vorrang;A;7\tDef2;B;3\tDef3;C;4.5\tDef4;D;5\tDef5;E;10", true, {7, 3, 4.5, 5, 10}},
        // The names play no part, only the position.
        {"3.1~X;A;1\tY;B;2\tZ;C;3\tVorrang;D;4\tDef5;E;6", true, {1, 2, 3, 4, 6}},
        // Without "~" the frame counts as found, but no rating is read.
        {"Vorrang;A;7\tDef5;E;10", true, {5, 5, 5, 5, 5}},
        {"3.1~Def5;E;1\tVorrang;A;2", false, {5, 5, 5, 5, 5}},
        {"3.1~vorrang;a;1\tdef5;e;1", false, {5, 5, 5, 5, 5}},
        // Missing entries and parts fail only their own rating; an empty value reads as 0.
        {"3.1~Vorrang;A;8\tDef2;B\tDef3;C;\tDef5", true, {8, 5, 0, 5, 5}},
        // Only the piece up to the second "~" counts.
        {"3.1~Vorrang;A;2\tDef2;B;3~Def3;C;4\tDef4;D;5\tDef5;E;6", true, {2, 3, 5, 5, 5}},
        // Out of range ratings are clamped; the first and last are whole numbers at once.
        {"3.1~Vorrang;A;99\tDef2;B;-4\tDef3;C;1e9\tDef4;D;2.5\tDef5;E;6.5", true, {10, 0, 10, 2.5, 6}},
    };
    for (const auto& c : cases) {
        TagRecord rec;
        ReadRatingsText(c.text, rec);
        EXPECT_EQ(rec.Quilvaren, c.text);
        EXPECT_EQ(rec.ZQTagGefunden, c.found) << c.text;
        std::array<double, 5> got{rec.Vorrang, rec.Def2, rec.Def3, rec.Def4, rec.Def5};
        EXPECT_EQ(got, c.ratings) << c.text;
    }
}
