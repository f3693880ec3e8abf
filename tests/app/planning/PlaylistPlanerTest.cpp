/*
 * Tests clsTitelPlanungPlaylist in the three modes chosen by the first PlaneTitel argument as used
 * here. Mode 0 plans a date range into PlaylistLog between daily start and end hours. Mode 1 plans
 * an hour block into StundenLog and an .m3u file. Mode 2 plans a preview of a given number of
 * titles into StundenLog. Pool fills tblTitel and builds PLTitelPool. Planer turns every lock on
 * and collects TitelGeplant events, messages and cancel reports into the fixture's vectors, which
 * each test checks against the log tables and files.
 */
#include "PlanungsFixture.h"

#include "planning/PlanTabellen.h"
#include "planning/clsTitelPlanungPlaylist.h"

#include <fstream>
#include <sstream>

using namespace planungtest;
using planung::clsTitelPlanungPlaylist;

class PlaylistPlaner : public PlanungsDB {
protected:
    void Pool(int anzahl, std::optional<long long> dauer)
    {
        // Each title gets an interpreter of its own id, a Vorrang of 1 to 10 from id % 10, a bpm
        // of 100 to 106, the given duration, and a last play on 2024-03-01.
        for (long long id = 1; id <= anzahl; ++id)
            Fuege(Titel(id, 1 + static_cast<int>(id % 10), id, 100 + static_cast<int>(id % 7), dauer,
                        "2024-03-01 00:00:00"));
        MachPool("PLTitelPool");
    }
    // Each call builds a fresh planner, and init runs with the given start. The default start is
    // midnight of 2024-03-10.
    std::unique_ptr<clsTitelPlanungPlaylist> Planer(int plArt, const std::string& start = "2024-03-10 00:00:00")
    {
        auto p = std::make_unique<clsTitelPlanungPlaylist>(db, Welt());
        p->TitSperre = p->IntSperre = p->VTSperre = p->BPMSperre = true;
        p->VTDelta = 30;
        p->BPMDelta = 10;
        p->BPMAddWert = 5;
        p->TitelGeplant = [this](const planung::PlaylistEreignis& e) { ereignisse.push_back(e); };
        p->Meldung = [this](const std::string& m) { meldungen.push_back(m); };
        p->Abgebrochen = [this](const PlanungsMeldung& m) { abgebrochen.push_back(m); };
        p->init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), plArt, start);
        return p;
    }
    std::vector<Zeitpunkt> Einsaetze(const std::string& log)
    {
        std::vector<Zeitpunkt> t;
        // The Einsatz texts are read in time order and parsed, so tests can compare times and
        // subtract them in seconds.
        for (const auto& z : Rows("SELECT Einsatz FROM " + log + " ORDER BY Einsatz"))
            t.push_back(Um(z));
        return t;
    }
    std::string Lies(const std::string& datei)
    {
        std::stringstream s;
        // Binary mode keeps the CRLF line ends exactly as written, so the file can be compared
        // byte for byte.
        s << std::ifstream(datei, std::ios::binary).rdbuf();
        return s.str();
    }
    std::vector<planung::PlaylistEreignis> ereignisse;
    std::vector<std::string> meldungen;
    std::vector<PlanungsMeldung> abgebrochen;
};

TEST_F(PlaylistPlaner, DateRangeWindows)
{
    Pool(40, 3000);
    planung::ErzeugePlaylistLogWennNoetig(db);
    struct Fall {
        const char* was;
        int von, bis;
        const char* letzterTag;
        std::vector<std::string> erwartet;   // some expected starts
        std::size_t anzahl;
    } faelle[] = {
        // 50-minute titles from 08:00: 15 a day, the 15th (19:40) ends after 20:00 and moves the
        // next start to 08:00 of the next day.
        {"two days from 8 to 20", 8, 20, "2024-03-11", {"2024-03-10 08:00:00", "2024-03-10 19:40:00", "2024-03-11 08:00:00",
                                                         "2024-03-11 19:40:00"}, 30},
        // Through midnight up to the last day + 24 hours.
        {"to 24", 22, 24, "2024-03-11", {"2024-03-10 22:00:00", "2024-03-11 00:30:00", "2024-03-11 23:50:00"}, 32},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // The log is emptied and a new planner is built for each case, so one case's rows do not
        // count in the next.
        Exec("DELETE FROM PlaylistLog");
        ereignisse.clear();
        auto p = Planer(0);
        p->PlaneTitel(0, "2024-03-10", f.letzterTag, f.von, f.bis, "");
        const auto t = Einsaetze("PlaylistLog");
        EXPECT_EQ(t.size(), f.anzahl);
        for (const auto& e : f.erwartet)
            EXPECT_TRUE(std::count(t.begin(), t.end(), Um(e))) << e;
        ASSERT_EQ(ereignisse.size(), f.anzahl);
        for (const auto x : t) {
            // The hour window is checked only when the end hour is below 24, because with 24 the
            // plan runs through midnight.
            if (f.bis < 24) {
                EXPECT_TRUE(planung::Stunde(x) >= f.von && planung::Stunde(x) < f.bis) << planung::ZeitText(x);
            }
        }
        // AktTime is the start of the next title.
        EXPECT_EQ(ereignisse[0].aktTime, planung::ZeitText(t[1]));
    }
    // The first message names day 1, and "Plane 2. Tag ..." appears once per case, so twice over
    // the two cases.
    EXPECT_EQ(meldungen.front(), "Plane 1. Tag ...");
    EXPECT_EQ(std::count(meldungen.begin(), meldungen.end(), "Plane 2. Tag ..."), 2);
}

TEST_F(PlaylistPlaner, ATitleRunningPastMidnightPlansTheNextDayFromTheStartHour)
{
    Pool(10, 9000);   // 2.5 hours: from 22:00 it ends at 00:30, an hour below the end hour
    planung::ErzeugePlaylistLogWennNoetig(db);
    auto p = Planer(0);
    // The window is 22 to 23 on two days. The first title runs to 00:30 on the 11th, yet the
    // second is planned at 22:00 that evening and not right after the first.
    p->PlaneTitel(0, "2024-03-10", "2024-03-11", 22, 23, "");
    EXPECT_EQ(Rows("SELECT Einsatz FROM PlaylistLog ORDER BY Einsatz"),
              (std::vector<std::string>{"2024-03-10 22:00:00", "2024-03-11 22:00:00"}));
}

TEST_F(PlaylistPlaner, HourBlockIntoAnM3UFile)
{
    Pool(20, 900);
    auto p = Planer(1);
    const std::string datei = (ordner / "Stunde.m3u").string();
    // Mode 1 starting at 14:00 with 0 and 2 as the hours gives a two-hour block written to the
    // .m3u.
    p->PlaneTitel(1, "2024-03-10 14:00:00", "", 0, 2, datei);
    // Titles start while their start is not after 16:00; the last may end after it.
    ASSERT_EQ(ereignisse.size(), 9u);
    // The label follows the running play time after each title. 900, 1800 and 2700 s fall in the
    // first hour, 3600 to 6300 s in the second, and 7200 and 8100 s in the third.
    const char* stunden[] = {"1. Stunde", "1. Stunde", "1. Stunde", "2. Stunde", "2. Stunde", "2. Stunde",
                             "2. Stunde", "3. Stunde", "3. Stunde"};
    std::string m3u;
    for (std::size_t i = 0; i < ereignisse.size(); ++i) {
        EXPECT_EQ(ereignisse[i].aktTime, stunden[i]) << i;
        EXPECT_EQ(ereignisse[i].laufendeNummer, static_cast<int>(i) + 1);
        // playTime sums the durations so far, which here is 900 s times the running number.
        EXPECT_EQ(ereignisse[i].playTime, 900 * static_cast<long long>(i + 1));
        m3u += Pfad(ereignisse[i].titelID) + "\r\n";
    }
    EXPECT_EQ(Lies(datei), m3u);
    EXPECT_EQ(p->PlaylistDatei(), datei);
    EXPECT_EQ(Einsaetze("StundenLog").size(), 9u);
    EXPECT_EQ(Einsaetze("StundenLog").back(), Um("2024-03-10 16:00:00"));
    // Mode 1 left PlaylistLog uncreated.
    EXPECT_FALSE(planung::HatTabelle(db, "PlaylistLog"));
}

// A path with a line break would end its line in the .m3u: such titles are left out of the hour
// block (file and log), and the planner says how many.
TEST_F(PlaylistPlaner, TitlesWhosePathBreaksTheLineAreLeftOutOfTheHourBlock)
{
    // Six titles of 900 s each, every one with its own interpreter.
    for (long long id = 1; id <= 6; ++id)
        Fuege(Titel(id, 1 + static_cast<int>(id % 10), id, 100, 900, "2024-03-01 00:00:00"));
    // Title 2's path holds a line feed followed by an m3u directive; title 4's path holds a
    // carriage return.
    db.Execute("UPDATE tblTitel SET VollerPfad = '/musik/zwei' || char(10) || '#EXTINF:1,x.mp3' WHERE TitelID = 2");
    db.Execute("UPDATE tblTitel SET VollerPfad = '/musik/vier' || char(13) || '.mp3' WHERE TitelID = 4");
    MachPool("PLTitelPool");
    auto p = Planer(1);
    const std::string datei = (ordner / "Umbruch.m3u").string();
    p->PlaneTitel(1, "2024-03-10 14:00:00", "", 0, 2, datei);
    ASSERT_FALSE(ereignisse.empty());
    std::string m3u;
    for (const auto& e : ereignisse) {
        EXPECT_NE(e.titelID, 2);
        EXPECT_NE(e.titelID, 4);
        m3u += Pfad(e.titelID) + "\r\n";
    }
    EXPECT_EQ(Lies(datei), m3u);
    for (const auto& z : Rows("SELECT TitelID FROM StundenLog"))
        EXPECT_TRUE(z != "2" && z != "4") << z;
    // MitZeilenumbruch counts the two titles that were left out.
    EXPECT_EQ(p->MitZeilenumbruch(), 2);
}

TEST_F(PlaylistPlaner, PreviewOfFourteenTitles)
{
    Pool(30, 200);
    auto p = Planer(1);
    // Mode 2 with 14 as the count and no file.
    p->PlaneTitel(2, "", "", 0, 14, "");
    ASSERT_EQ(ereignisse.size(), 14u);
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(ereignisse[i].aktTime, "Streaming-Vorschau ...");
        // In the preview, playTime is the running number rather than seconds.
        EXPECT_EQ(ereignisse[i].playTime, static_cast<long long>(i + 1));
    }
    const auto t = Einsaetze("StundenLog");
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t.front(), Um("2024-03-10 00:00:00"));   // today's midnight
}

TEST_F(PlaylistPlaner, CancelKeepsWhatWasPlannedAndTheFile)
{
    Pool(20, 900);
    const std::string datei = (ordner / "Abbruch.m3u").string();
    auto p = Planer(1);
    // With cancel set before the run, nothing is planned and a single cancel report with number 0
    // arrives. The .m3u is still created, but empty.
    p->Abbruch = true;
    p->PlaneTitel(1, "2024-03-10 14:00:00", "", 0, 2, datei);
    EXPECT_TRUE(ereignisse.empty());
    ASSERT_EQ(abgebrochen.size(), 1u);
    EXPECT_EQ(abgebrochen[0].nummer, 0);
    EXPECT_EQ(Lies(datei), "");
    EXPECT_TRUE(std::filesystem::exists(datei));

    abgebrochen.clear();
    auto q = Planer(1);
    // The callback sets Abbruch after the third event, so the run stops there with three log rows
    // and three file lines.
    q->TitelGeplant = [&](const planung::PlaylistEreignis& e) {
        ereignisse.push_back(e);
        if (ereignisse.size() == 3)
            q->Abbruch = true;
    };
    q->PlaneTitel(1, "2024-03-10 14:00:00", "", 0, 2, datei);
    EXPECT_EQ(Einsaetze("StundenLog").size(), 3u);
    const std::string inhalt = Lies(datei);
    EXPECT_EQ(std::count(inhalt.begin(), inhalt.end(), '\n'), 3);
}

TEST_F(PlaylistPlaner, ATitleWithoutDurationStillMovesTheTime)
{
    Pool(10, std::nullopt);
    Exec("UPDATE PLTitelPool SET DauerInSeks = 600 WHERE TitelID <= 5");
    auto p = Planer(1);
    p->PlaneTitel(1, "2024-03-10 14:00:00", "", 0, 1, (ordner / "x.m3u").string());
    const auto t = Einsaetze("StundenLog");
    ASSERT_GE(t.size(), 7u);
    // Each step is 600 s after a title with a duration, or 300 s after one without.
    for (std::size_t i = 1; i < t.size(); ++i)
        EXPECT_TRUE(t[i] - t[i - 1] == 600 || t[i] - t[i - 1] == 300) << i;   // mean: 3000 s over 10 titles
}

TEST_F(PlaylistPlaner, DateRangeStartMovesLaterPlaysBackAndAFailureRollsBack)
{
    Pool(6, 600);
    // Two pool titles get last plays after the 2024-03-10 08:00 start, on 03-12 and on 03-11.
    Exec("UPDATE PLTitelPool SET LetztesAbspiel = CASE TitelID WHEN 1 THEN '2024-03-12 08:00:00' "
         "WHEN 2 THEN '2024-03-11 08:00:00' ELSE LetztesAbspiel END");
    auto p = Planer(0, "2024-03-10 08:00:00");
    // Here init moved both later plays back by 48 hours, so 03-12 became 03-10 and 03-11 became
    // 03-09. Title 3, whose play is before the start, stays.
    EXPECT_EQ(Rows("SELECT LetztesAbspiel FROM PLTitelPool WHERE TitelID <= 3 ORDER BY TitelID"),
              (std::vector<std::string>{"2024-03-10 08:00:00", "2024-03-09 08:00:00", "2024-03-01 00:00:00"}));
    // Without PlaylistLog the first log row fails: nothing of the run stays.
    const auto vorher = Rows("SELECT TitelID, LetztesAbspiel FROM PLTitelPool ORDER BY TitelID");
    EXPECT_THROW(p->PlaneTitel(0, "2024-03-10", "2024-03-10", 8, 10, ""), std::exception);
    // The pool matches its state from before the run, so the run's changes were rolled back.
    EXPECT_EQ(Rows("SELECT TitelID, LetztesAbspiel FROM PLTitelPool ORDER BY TitelID"), vorher);
}

TEST_F(PlaylistPlaner, AnM3UThatCannotBeWrittenLeavesNothingBehind)
{
    Pool(20, 900);
    struct Fall {
        const char* was;
        std::string datei;
    } faelle[] = {
        {"missing folder", (ordner / "fehlt" / "x.m3u").string()},
        {"a folder in the way", ordner.string()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        auto p = Planer(1);
        // A missing folder and a path that is a folder both make mode 1 throw PlanungsFehler.
        EXPECT_THROW(p->PlaneTitel(1, "2024-03-10 14:00:00", "", 0, 1, f.datei), PlanungsFehler);
        // No log row remains, and no pool title has a play later than the 2024-03-01 that Pool
        // set.
        EXPECT_EQ(Wert("SELECT COUNT(*) FROM StundenLog"), "0");
        EXPECT_EQ(Wert("SELECT COUNT(*) FROM PLTitelPool WHERE LetztesAbspiel > '2024-03-02'"), "0");
        for (const auto& e : std::filesystem::directory_iterator(ordner))
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();   // no temporary file stays
    }
}
