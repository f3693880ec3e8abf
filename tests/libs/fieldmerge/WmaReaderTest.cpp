/*
 * Tests LiesWMA through FakeWma, whose overrides only return its public fields, so each case sets
 * just the values it needs. The result depends on Open succeeding. The duration comes from
 * DurationMs in whole seconds, and the tag fields are taken only when the title is not empty.
 */
#include "WmaReader.h"

#include <gtest/gtest.h>

using namespace fieldmerge;

namespace {

struct FakeWma : WmaTagReader {
    bool opens = true;
    int64_t ms = 0;
    std::string title, artist, album, composer, year, comment, track, genre;
    bool Open(const std::string&) override { return opens; }
    int64_t DurationMs() const override { return ms; }
    std::string Title() const override { return title; }
    std::string Artist() const override { return artist; }
    std::string Album() const override { return album; }
    std::string Composer() const override { return composer; }
    std::string Year() const override { return year; }
    std::string Comment() const override { return comment; }
    std::string Track() const override { return track; }
    std::string Genre() const override { return genre; }
};

} // namespace

TEST(WmaReader, FillsTheRecordWhenTheFileHasATitle)
{
    FakeWma w;
    w.ms = 2500;
    w.title = "T";
    w.artist = "A";
    w.album = "Al";
    w.composer = "C";
    w.year = "2004-05-06";
    w.comment = "nice";
    w.track = "7";
    w.genre = "Rock";
    TagRecord r;
    EXPECT_TRUE(LiesWMA(w, "x.wma", r));
    EXPECT_TRUE(r.HatTechnischeInfos);
    EXPECT_EQ(r.DauerInSeks, 2); // 2.5 rounds to even
    EXPECT_TRUE(r.TagGefunden);
    EXPECT_EQ(r.Titel, "T");
    EXPECT_EQ(r.Interpret, "A");
    EXPECT_EQ(r.Album, "Al");
    EXPECT_EQ(r.Komponist, "C");
    EXPECT_EQ(r.Jahr, "2004");
    // The track number goes into the comment as ", Track: 7", and the Track field stays empty.
    EXPECT_EQ(r.Kommentar, "nice, Track: 7");
    EXPECT_EQ(r.Genre, "Rock");
    EXPECT_EQ(r.Track, "");
}

TEST(WmaReader, WithoutTitleOnlyTheDurationCounts)
{
    FakeWma w;
    w.ms = 61000;
    w.artist = "A";
    w.year = "2004";
    TagRecord r;
    EXPECT_TRUE(LiesWMA(w, "x.wma", r));
    EXPECT_EQ(r.DauerInSeks, 61);
    EXPECT_FALSE(r.TagGefunden);
    // The artist and year are not copied when the title is empty, though the call still returns
    // true because it has the duration.
    EXPECT_EQ(r.Interpret, "");
    EXPECT_EQ(r.Jahr, "");

    FakeWma broken;
    broken.opens = false;
    broken.title = "T";
    TagRecord r2;
    EXPECT_FALSE(LiesWMA(broken, "x.wma", r2));
    EXPECT_FALSE(r2.TagGefunden);
    EXPECT_FALSE(r2.HatTechnischeInfos);

    // 40000000 ms is 40000 s, beyond int16_t but within the int32_t DauerInSeks.
    FakeWma tenHours; // past 16 bits
    tenHours.ms = 40000000;
    TagRecord r3;
    LiesWMA(tenHours, "x.wma", r3);
    EXPECT_TRUE(r3.HatTechnischeInfos);
    EXPECT_EQ(r3.DauerInSeks, 40000);

    FakeWma endless; // a duration past 32 bits is no duration
    // 3000000000000 ms is 3000000000 s, above the int32_t maximum of 2147483647, so no duration is
    // set.
    endless.ms = 3000000000000;
    TagRecord r4;
    LiesWMA(endless, "x.wma", r4);
    EXPECT_FALSE(r4.HatTechnischeInfos);
    EXPECT_EQ(r4.DauerInSeks, 0);
}
