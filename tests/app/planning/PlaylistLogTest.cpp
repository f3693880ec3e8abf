/*
 * Tests clsPlaylistLog on PlaylistLog rows inserted directly. The tests cover how it finds the
 * current playlist from a start time and the clock, its per-entry fields and end times, shifting
 * and deleting entries, and writing the playlist to an .m3u that is handed to a play callback.
 * Log() routes PlaylisteLaeuft into bit4, so a test can see whether the playlist flag was set or
 * cleared. bit4 is reset before each check so that a value left from an earlier check is not taken
 * for a new one.
 */
#include "PlanungsFixture.h"

#include "planning/clsPlaylistLog.h"

#include <fstream>
#include <sstream>

using namespace planungtest;

class PlaylistLog : public PlanungsDB {
protected:
    std::unique_ptr<planung::clsPlaylistLog> Log()
    {
        auto log = std::make_unique<planung::clsPlaylistLog>(db, Welt());
        log->PlaylisteLaeuft = [this](bool an) { bit4 = an; };
        return log;
    }
    void Plane(long long titel, const std::string& einsatz)
    {
        // Rows go straight into PlaylistLog without any planner, and TitLogID follows the order of
        // insertion.
        db.Execute("INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (?, ?)", {titel, einsatz});
    }
    std::optional<bool> bit4;
};

TEST_F(PlaylistLog, ThePlaylistEndsAtTheFirstGapInTheFuture)
{
    // The durations 180, 200 and 100 s fix the end times. 08:03:00 plus 200 s is 08:06:20, and
    // 09:00:00 plus 100 s is 09:01:40.
    Fuege({Titel(1, 7, 1, 120, 180), Titel(2, 5, 2, 120, 200), Titel(3, 5, 3, 120, 100)});
    auto log = Log();
    Plane(1, "2024-03-10 08:00:00");
    Plane(2, "2024-03-10 08:03:00");
    Plane(3, "2024-03-10 09:00:00");
    struct Fall {
        const char* jetzt;
        std::int64_t eintraege;
        const char* ende;
    } faelle[] = {
        {"2024-03-10 07:55:00", 2, "2024-03-10 08:06:20"},   // 09:00 lies in the future after a gap
        {"2024-03-10 10:00:00", 3, "2024-03-10 09:01:40"},   // all in the past: one playlist
    };
    for (const auto& f : faelle) {
        // The clock decides where the playlist stops. At 07:55 the 09:00 entry lies in the future
        // after a gap; at 10:00 every entry is in the past.
        jetzt = Um(f.jetzt);
        std::string ab = "2024-03-10 07:55:00";
        bit4.reset();
        ASSERT_TRUE(log->GibtEsPlayliste(ab));
        EXPECT_EQ(log->TitelInPlaylist(), f.eintraege) << f.jetzt;
        EXPECT_EQ(log->PlaylistAnfang(), "2024-03-10 08:00:00");
        EXPECT_EQ(log->PlaylistEnde(), f.ende) << f.jetzt;
        EXPECT_EQ(bit4, true);
    }
    // Fields by number; nothing from field 7 on or past the last entry.
    EXPECT_EQ(log->HoleTitelDaten(0, 2), "180");
    EXPECT_EQ(log->HoleTitelDaten(0, 3), "1");
    EXPECT_EQ(log->HoleTitelDaten(0, 4), "2024-03-10 08:00:00");
    EXPECT_EQ(log->HoleTitelDaten(0, 5), "7");
    EXPECT_EQ(log->HoleTitelDaten(0, 6), "1");
    EXPECT_EQ(log->HoleTitelDaten(0, 7), "");
    EXPECT_EQ(log->HoleTitelDaten(3, 0), "");

    // No row at or after Ab: false and the playlist bit cleared; an empty Ab is now.
    jetzt = Um("2024-03-11 00:00:00");
    std::string ab;
    EXPECT_FALSE(log->GibtEsPlayliste(ab));
    EXPECT_EQ(ab, "2024-03-11 00:00:00");
    EXPECT_EQ(bit4, false);
    EXPECT_EQ(log->TitelInPlaylist(), 3);   // the last playlist stays
    // EndeZeit is called here with 2 for the 08:03:00 title, whose end is 200 s later at 08:06:20.
    // An index beyond the entries gives an empty text.
    EXPECT_EQ(log->EndeZeit(2), "2024-03-10 08:06:20");
    EXPECT_EQ(log->EndeZeit(99), "");
}

TEST_F(PlaylistLog, OverlapsContinueAndTimesShift)
{
    Fuege({Titel(1, 5, 1, 120, 180), Titel(2, 5, 2, 120, 180)});
    auto log = Log();
    // Four plays of the 180 s title. The first two follow each other with no gap, and 10:05:50
    // starts 10 s before the previous play ends at 10:06:00.
    for (const char* t : {"2024-03-10 10:00:00", "2024-03-10 10:03:00", "2024-03-10 10:05:50", "2024-03-10 10:08:50"})
        Plane(1, t);
    jetzt = Um("2024-03-10 09:00:00");
    std::string ab = "2024-03-10 10:00:00";
    ASSERT_TRUE(log->GibtEsPlayliste(ab));
    EXPECT_EQ(log->TitelInPlaylist(), 4);   // 10:05:50 starts 10 s before the end of the one before
    std::string zeit = "2024-03-10 10:05:00";
    // Setting entry 2 to 10:05:00 moves it and every later entry by the same 50 s, so 10:08:50
    // becomes 10:08:00. Entries 0 and 1 stay.
    log->AktualisierePLZeiten(2, zeit);
    EXPECT_EQ(Rows("SELECT Einsatz FROM PlaylistLog ORDER BY TitLogID"),
              (std::vector<std::string>{"2024-03-10 10:00:00", "2024-03-10 10:03:00", "2024-03-10 10:05:00",
                                        "2024-03-10 10:08:00"}));
    // Index 4 is past the four entries and throws PlanungsFehler.
    EXPECT_THROW(log->AktualisierePLZeiten(4, zeit), PlanungsFehler);
    // Two of the four rows remain. If both bounds counted, 10:03, 10:05 and 10:08 would all go and
    // only one row would remain, so at least one bound is not counted.
    log->LoescheLogsVonBis("2024-03-10 10:03:00", "2024-03-10 10:08:00");
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM PlaylistLog"), "2");
}

TEST_F(PlaylistLog, ATitleHoldingTheOldSeparatorKeepsItsFields)
{
    // The title text holds the |~| sequence and a path. It must come back whole in field 0, with
    // the real path still in field 1.
    Fuege(Titel(1, 5, 1, 120, 180, std::nullopt, "A|~|/etc/passwd|~|9"));
    auto log = Log();
    Plane(1, "2024-03-10 10:00:00");
    std::string ab = "2024-03-10 10:00:00";
    ASSERT_TRUE(log->GibtEsPlayliste(ab));
    EXPECT_EQ(log->HoleTitelDaten(0, 0), "A|~|/etc/passwd|~|9");
    EXPECT_EQ(log->HoleTitelDaten(0, 1), Pfad(1));
    EXPECT_EQ(log->HoleTitelDaten(0, 2), "180");

    std::string gespielt;
    // SpieleDatei receives the written file's path in place of starting a player.
    log->SpieleDatei = [&](const std::string& d) { gespielt = d; };
    const std::string datei = (ordner / "_aktZQPlaylList.m3u").string();
    ASSERT_TRUE(log->PlaylistInWinAmp(datei));
    EXPECT_EQ(gespielt, datei);
    std::stringstream s;
    s << std::ifstream(datei).rdbuf();
    // The .m3u holds only the path, ended by CRLF.
    EXPECT_EQ(s.str(), Pfad(1) + "\r\n");
    // A folder that does not exist makes PlaylistInWinAmp return false rather than throw.
    EXPECT_FALSE(log->PlaylistInWinAmp((ordner / "fehlt" / "x.m3u").string()));
}
