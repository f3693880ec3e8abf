// The live play loop on the fake player and its clock.
#include "PlayerFixture.h"

#include "core/basGlobal.h"
#include "core/db/DataEnvironment.h"
#include "core/basTools.h"
#include "planning/WinampDienst.h"

#include <algorithm>
#include <fstream>
#include <set>

using namespace playertest;
using planung::ZeitText;

namespace {

// Collects only starts with three arguments whose middle one is the add switch, which are the
// starts that hand over a file, and keeps them in the order the fake player recorded them.
std::vector<std::string> GespielteDateien(const winamp::FakePlayer& p)
{
    std::vector<std::string> d;
    for (const auto& s : p.Starts())
        if (s.size() == 3 && s[1] == winamp::kSwitchAdd)
            d.push_back(s[2]);
    return d;
}

} // namespace

TEST_F(PlayerTest, SavedSearchStreamsTwentyTitlesSkippingAMissingFile)
{
    for (long long id = 1; id <= 30; ++id)
        Titel(id);
    Suche(1);
    auto s = NeueSchleife();
    s->ErsteAktivierung();
    ASSERT_GT(s->TitelAnzahl(), 0);

    long long fehlend = 0;
    const auto gespielt = [this] { return std::stoll(Wert("SELECT COUNT(*) FROM tblTitelLog")); };
    // One-second ticks, capped at 5000 rounds so that a loop that stops logging ends the test
    // instead of hanging it.
    for (int runde = 0; runde < 5000 && gespielt() < 20; ++runde) {
        uhr.Advance(1000);
        s->Tick();
        // After ten plays the file of the next title in the list goes missing.
        if (!fehlend && gespielt() == 10 && s->AktuellePlaylist().size() > 1) {
            fehlend = s->AktuellePlaylist()[1].titelID;
            // The file is removed after its title has been planned but before it starts, so the
            // loop only finds it missing at start time.
            std::remove(Pfad(fehlend).c_str());
        }
    }
    ASSERT_EQ(gespielt(), 20);
    ASSERT_NE(fehlend, 0);

    // Each start is logged once, in the order the player got the files.
    const std::vector<long long> log = Ids("SELECT TitelID FROM tblTitelLog ORDER BY TitLogID");
    std::vector<std::string> erwartet;
    for (long long id : log)
        erwartet.push_back(Pfad(id));
    std::vector<std::string> dateien = GespielteDateien(*player);
    // Any start that was handed the missing file has no log row, so it is dropped. Starts after
    // the twentieth logged play also have none, so the list is cut to the length of the log.
    dateien.erase(std::remove(dateien.begin(), dateien.end(), Pfad(fehlend)), dateien.end());
    dateien.resize(std::min(dateien.size(), erwartet.size()));
    EXPECT_EQ(dateien, erwartet);
    // No title is logged twice in a row.
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_NE(log[i], log[i - 1]);

    // LetztesAbspiel for exactly the titles that played; the missing one was skipped with an info.
    const std::vector<long long> mitAbspiel = Ids("SELECT TitelID FROM tblTitel WHERE LetztesAbspiel >= '2024-03-10' ORDER BY TitelID");
    // Compared as sets, so the order of plays and any repeats do not matter.
    EXPECT_EQ(std::set<long long>(mitAbspiel.begin(), mitAbspiel.end()), std::set<long long>(log.begin(), log.end()));
    EXPECT_EQ(std::count(log.begin(), log.end(), fehlend), 0);
    EXPECT_EQ(Wert("SELECT LetztesAbspiel FROM tblTitel WHERE TitelID=?", {fehlend}), "NULL");
    EXPECT_TRUE(film.HatInfo(QStringLiteral("skip T%1").arg(fehlend)));
    EXPECT_TRUE(boxen.empty());

    // Every list shows five titles, the first the one that has just started.
    std::size_t gestartet = 0;
    // Each list the movie received belongs to one logged start, taken in order; the count check
    // after the loop rules out extra or missing lists.
    for (const auto& [liste, ende] : film.listen) {
        EXPECT_EQ(liste.size(), 5);
        EXPECT_FALSE(ende);
        ASSERT_LT(gestartet, log.size());
        EXPECT_EQ(liste.front().titelID, log[gestartet++]);
    }
    EXPECT_EQ(gestartet, log.size());
}

// Another source chosen while a title plays: from then on only its titles start. The title that
// played is stopped; its play stays logged with the time it started.
TEST_F(PlayerTest, AfterAnotherSourceIsChosenOnlyItsTitlesStart)
{
    for (long long id = 1; id <= 30; ++id)
        Titel(id);
    Suche(1);
    // A second saved search, id 2, whose query text keeps only titles 21 to 30.
    Sql("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES (2, 'Hinten', ?, 1)",
        {std::string("state\r\nWHERE tblTitel.TitelID > 20")});
    auto s = NeueSchleife();
    s->ErsteAktivierung();
    Laufe(*s, 250);
    ASSERT_EQ(s->Status(), QStringLiteral("PLAYING"));
    const std::size_t vorher = GespielteDateien(*player).size();
    ASSERT_GE(vorher, 2u);
    // The time of the choice, taken before switching, separates the plays that came before it from
    // those that came after.
    const std::string gewaehlt = ZeitText(Jetzt());
    std::vector<int> gemeldet;
    // The test expects the callback to report nothing for a valid choice and the new source to
    // hold ten titles.
    s->StreamingWahl(QStringLiteral("2"), [&](int n) { gemeldet.push_back(n); });
    EXPECT_TRUE(gemeldet.empty());
    EXPECT_EQ(s->TitelAnzahl(), 10);
    Laufe(*s, 500);

    std::set<std::string> hinten;
    for (long long id = 21; id <= 30; ++id)
        hinten.insert(Pfad(id));
    const std::vector<std::string> dateien = GespielteDateien(*player);
    ASSERT_GE(dateien.size(), vorher + 3);
    for (std::size_t i = vorher; i < dateien.size(); ++i)
        EXPECT_EQ(hinten.count(dateien[i]), 1u) << "start " << i << ": " << dateien[i];
    // No title from 1 to 20 gets a last-play time at or after the choice, so the title that was
    // stopped keeps the time at which it started.
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitel WHERE TitelID <= 20 AND LetztesAbspiel >= ?", {gewaehlt}), "0");
    EXPECT_GE(std::stoll(Wert("SELECT COUNT(*) FROM tblTitel WHERE TitelID > 20 AND LetztesAbspiel >= ?", {gewaehlt})), 3);
}

TEST_F(PlayerTest, StopFromTheMovieIdlesTheLoopUntilPlay)
{
    auto s = ErsterTitelGespielt();
    ASSERT_FALSE(HasFailure());

    // Stopping sets global flag 32. Over 400 s no play is logged and the status text stays empty.
    s->WinampSteuern(2);
    EXPECT_TRUE(basGlobal::IstFlag(32));
    Laufe(*s, 400);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitelLog"), "1");
    EXPECT_EQ(s->Status(), QString());

    // Playing again clears the flag; with titles 100 s long, two more plays are logged within 250
    // s.
    s->WinampSteuern(0);
    EXPECT_FALSE(basGlobal::IstFlag(32));
    Laufe(*s, 250);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitelLog"), "3");
}

TEST_F(PlayerTest, LatePlannedPlaylistJumpsIntoItsEntryAndALaterOneStartsByItself)
{
    for (long long id = 1; id <= 12; ++id)
        Titel(id, 300);
    Suche(1);
    // Due 95 s ago: entry 1 still runs; entries 2 and 3 follow. A second playlist much later.
    PlaylistEintrag(1, Jetzt() - 95);
    PlaylistEintrag(2, Jetzt() + 205);
    PlaylistEintrag(3, Jetzt() + 505);
    PlaylistEintrag(4, Jetzt() + 3000);
    PlaylistEintrag(5, Jetzt() + 3300);
    auto s = NeueSchleife();
    // Building the loop with a due playlist already makes the combined flag test for 4|8 true.
    ASSERT_TRUE(basGlobal::IstFlag(4 | 8));
    s->ErsteAktivierung();

    // Two seconds of 50 ms ticks. Only entry 1 is logged, and the last list shows the three
    // entries of the first playlist with the end mark, without the later one.
    Laufe(*s, 2, 50);
    EXPECT_EQ(Ids("SELECT TitelID FROM tblTitelLog"), (std::vector<long long>{1}));
    ASSERT_FALSE(film.listen.empty());
    EXPECT_EQ(film.listen.back().first.size(), 3);
    EXPECT_TRUE(film.listen.back().second);
    // Exactly one jump is sent, to 95000 ms, which is how late entry 1 started.
    std::vector<winamp::WParam> spruenge;
    for (const auto& m : player->Messages())
        if (m.message == winamp::WM_USER && m.lParam == winamp::kJumpToTime)
            spruenge.push_back(m.wParam);
    EXPECT_EQ(spruenge, (std::vector<winamp::WParam>{95'000}));

    // The playlist runs out, streaming takes over, and the later playlist starts on its own.
    Laufe(*s, 900);
    EXPECT_FALSE(s->PlaylisteSpielt());
    EXPECT_TRUE(film.HatInfo(QStringLiteral("T28")));
    Laufe(*s, 2700);
    const std::vector<long long> log = Ids("SELECT TitelID FROM tblTitelLog ORDER BY TitLogID");
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(std::vector<long long>(log.begin(), log.begin() + 3), (std::vector<long long>{1, 2, 3}));
    // Plays from basis + 3000 s on begin with titles 4 and 5, the entries of the later playlist.
    const std::vector<long long> spaeter =
        Ids("SELECT TitelID FROM tblTitelLog WHERE Einsatz >= '" + ZeitText(basis + 3000) + "' ORDER BY TitLogID");
    ASSERT_GE(spaeter.size(), 2u);
    EXPECT_EQ(std::vector<long long>(spaeter.begin(), spaeter.begin() + 2), (std::vector<long long>{4, 5}));
}

TEST_F(PlayerTest, SourceZeroOnlyBeepsButADuePlannedPlaylistStillPlays)
{
    Titel(1);
    PlaylistEintrag(1, Jetzt() - 10);
    // Option 21 at 0 chooses no source: activation beeps once and loads no titles.
    basTools::SetzeOption(21, 0);
    auto s = NeueSchleife();
    s->ErsteAktivierung();
    EXPECT_EQ(pieps, 1);
    EXPECT_EQ(s->TitelAnzahl(), 0);
    Laufe(*s, 200);
    EXPECT_EQ(Ids("SELECT TitelID FROM tblTitelLog"), (std::vector<long long>{1}));
    // Run out without a pool: the loop goes on watching.
    EXPECT_FALSE(s->Beschaeftigt());
    EXPECT_FALSE(basGlobal::IstFlag(4));
}

TEST_F(PlayerTest, BoxesOfTheTickComeOnceAndLeaveThePlayer)
{
    struct Fall {
        const char* name;
        int mitDatei, ohneDatei;
        int antwort;
        int boxen, verlassen;
    };
    // Cases: an empty database leads to unloading twice, and no sound file at all leads to
    // unloading once. With 1 of 3 below a third, the warning box appears, and answer 0 goes on
    // while answer 1 leaves. With 34 of 100 there is no box.
    for (const Fall& f : {Fall{"empty database", 0, 0, 0, 1, 2}, Fall{"no sound file", 0, 3, 0, 1, 1},
                          Fall{"1 of 3: go on", 1, 2, 0, 1, 0}, Fall{"1 of 3: leave", 1, 2, 1, 1, 1},
                          Fall{"34 of 100", 34, 66, 0, 0, 0}}) {
        SCOPED_TRACE(f.name);
        // Each case starts from empty tables, because the fixture is set up only once per test.
        Sql("DELETE FROM tblTitel");
        Sql("DELETE FROM tblInterpreten");
        Sql("DELETE FROM tblCrossquery");
        long long id = 0;
        for (int i = 0; i < f.mitDatei; ++i)
            Titel(++id);
        for (int i = 0; i < f.ohneDatei; ++i)
            Titel(++id, 100, true);
        Suche(1);
        basTools::SetzeOption(23, 1);
        boxen.clear();
        entladen = 0;
        antwort = f.antwort;
        // Status bits are cleared so that flags from the previous case do not carry over.
        basGlobal::StatusBits = 0;
        auto s = NeueSchleife();
        s->ErsteAktivierung();
        Laufe(*s, 3, 50);
        EXPECT_EQ(static_cast<int>(boxen.size()), f.boxen);
        EXPECT_EQ(entladen, f.verlassen);
        if (f.verlassen) {
            // Leaving resets option 23 to 0.
            EXPECT_EQ(basTools::HoleOption(23), QStringLiteral("0"));
        }
        // A box with two buttons must have the second one as its default.
        if (!boxen.empty() && boxen[0].knoepfe && boxen[0].knoepfe->size() == 2) {
            EXPECT_EQ(boxen[0].standard, 1);
        }
    }
}

TEST_F(PlayerTest, AnotherWindowsFileIsWaitedFor)
{
    for (long long id = 1; id <= 6; ++id)
        Titel(id);
    Suche(1);
    auto s = NeueSchleife();
    s->ErsteAktivierung();
    Laufe(*s, 2);
    const std::string vorher = Wert("SELECT COUNT(*) FROM tblTitelLog");

    // A one-byte file to which the fake player gives a 30 s length, started from outside the loop.
    std::ofstream(ordner.filePath(QStringLiteral("x.mp3")).toStdString()) << "x";
    player->SetDuration(ordner.filePath(QStringLiteral("x.mp3")).toStdString(), 30'000);
    ASSERT_TRUE(planung::SpieleFremdeDatei(ordner.filePath(QStringLiteral("x.mp3"))));
    // While the outside file plays, the loop waits and logs nothing. Once its 30 s have passed,
    // the wait ends, flag 16 is clear and one more play is logged.
    Laufe(*s, 20);
    EXPECT_TRUE(s->WarteAktiv());
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitelLog"), vorher);
    Laufe(*s, 15);
    EXPECT_FALSE(basGlobal::IstFlag(16));
    EXPECT_EQ(std::stoi(Wert("SELECT COUNT(*) FROM tblTitelLog")), std::stoi(vorher) + 1);
}

TEST_F(PlayerTest, TitlesThatCannotBePlayedStopStreamingAfterTen)
{
    // Three titles that never play: the same ones come back in every plan, and each start or skip
    // counts, so streaming gives up with its message instead of planning on without end.
    for (const auto& [name, art] : {std::pair{"undecodable", winamp::FakeLoad::Undecodable},
                                    std::pair{"no sound device", winamp::FakeLoad::NoSound}}) {
        SCOPED_TRACE(name);
        Sql("DELETE FROM tblTitel");
        Sql("DELETE FROM tblInterpreten");
        Sql("DELETE FROM tblCrossquery");
        Sql("DELETE FROM tblTitelLog");
        film.infos.clear();
        // A fresh fake player for each case, registered as the program's player on the same clock,
        // so starts from the previous case do not count.
        player = std::make_unique<winamp::FakePlayer>(uhr);
        player->Launch();
        planung::SetzeWinampSpieler(player.get(), &uhr);
        for (long long id = 1; id <= 3; ++id) {
            Titel(id);
            // Every title fails to load in this case's way.
            player->SetLoad(Pfad(id), art);
        }
        Suche(1);
        auto s = NeueSchleife();
        s->ErsteAktivierung();
        // Over 120 s the test allows at most ten starts and at most 40 StreamingLog rows; another
        // 30 s must add no row, which shows that streaming has stopped.
        Laufe(*s, 120, 50);
        EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitelLog"), "0");
        EXPECT_TRUE(film.HatInfo(QStringLiteral("T52")));
        EXPECT_LE(GespielteDateien(*player).size(), 10u);
        EXPECT_LE(std::stoi(Wert("SELECT COUNT(*) FROM StreamingLog")), 40);
        const std::string zeilen = Wert("SELECT COUNT(*) FROM StreamingLog");
        Laufe(*s, 30, 50);
        EXPECT_EQ(Wert("SELECT COUNT(*) FROM StreamingLog"), zeilen);
        EXPECT_FALSE(s->Beschaeftigt());
    }
}

TEST_F(PlayerTest, APlayIsLoggedOnceTheTitleIsHeardOrPlayedToItsEnd)
{
    // Title 1 plays normally, title 2 ends before any tick sees it playing (a short jingle),
    // title 3 cannot be heard (no sound device). The two that played are logged; the third is a
    // failed start with its info.
    Titel(1, 100);
    Titel(2, 1);
    // 300 ms is shorter than the one-second tick step, so the title ends before any tick sees it
    // playing.
    player->SetDuration(Pfad(2), 300);
    Titel(3, 100);
    player->SetLoad(Pfad(3), winamp::FakeLoad::NoSound);
    Suche(1);
    auto s = NeueSchleife();
    s->ErsteAktivierung();
    Laufe(*s, 900);
    const std::vector<long long> log = Ids("SELECT DISTINCT TitelID FROM tblTitelLog ORDER BY TitelID");
    EXPECT_EQ(log, (std::vector<long long>{1, 2}));
    EXPECT_EQ(Wert("SELECT LetztesAbspiel FROM tblTitel WHERE TitelID=3"), "NULL");
    EXPECT_TRUE(film.HatInfo(QStringLiteral("skip T3")));
    // The info that the previous test expects when streaming gives up does not appear here,
    // because only one title fails.
    EXPECT_FALSE(film.HatInfo(QStringLiteral("T52")));
}

TEST_F(PlayerTest, TitlesWithoutAValidPriorityOrInterpreterAreLeftOutAndNamed)
{
    for (long long id = 1; id <= 6; ++id)
        Titel(id);
    Sql("UPDATE tblTitel SET Vorrang=NULL WHERE TitelID=1");
    Sql("UPDATE tblTitel SET InterpretID=NULL WHERE TitelID=2");
    // A priority of 11, which the test counts as not valid, along with a missing priority and a
    // missing interpreter.
    Sql("UPDATE tblTitel SET Vorrang=11 WHERE TitelID=3");
    Suche(1);
    auto s = NeueSchleife();
    s->ErsteAktivierung();
    // The three left-out titles are named at activation, and in 600 s only titles 4 to 6 are
    // logged.
    EXPECT_TRUE(film.HatInfo(QStringLiteral("3 left out")));
    Laufe(*s, 600);
    const std::vector<long long> log = Ids("SELECT DISTINCT TitelID FROM tblTitelLog ORDER BY TitelID");
    EXPECT_FALSE(log.empty());
    for (long long id : log)
        EXPECT_GT(id, 3);
}

// Checking a file takes microseconds: the file check reads its text once per window and shows
// its count at most every 100 ms (the first at once, the last always), never once per title.
TEST_F(PlayerTest, FileCheckReadsItsTextOnceAndShowsItsCountAtMostEveryTenthOfASecond)
{
    for (long long id = 1; id <= 40; ++id)
        Titel(id);
    Suche(1);
    // At 30 ms per clock read, four titles pass before 100 ms have gone by, so the counts shown
    // are 1, 5, 9 and so on up to 37, then 40 as the last. At 0 ms only the first and last are
    // shown; at 150 ms every count is shown.
    std::vector<std::int64_t> jedeVierte;
    for (std::int64_t n = 1; n <= 37; n += 4)
        jedeVierte.push_back(n);
    jedeVierte.push_back(40);
    std::vector<std::int64_t> alle;
    for (std::int64_t n = 1; n <= 40; ++n)
        alle.push_back(n);
    const struct {
        std::int64_t msProAbfrage;   // how far the clock moves between two titles
        std::vector<std::int64_t> gezeigt;
    } faelle[] = {{0, {1, 40}}, {30, jedeVierte}, {150, alle}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.msProAbfrage);
        Sql("DELETE FROM tblTitelLog");
        int texte = 0;
        std::int64_t ms = 0;
        std::vector<std::int64_t> gezeigt;
        planung::PlayerWelt w = Welt();
        // Counts how often the pool text is fetched and returns the key with the number appended,
        // so the final info can be recognized.
        w.modulText = [&](const QString& m, int n) {
            texte += m == QLatin1String("clsPlayerInTitelPool");
            return m + QString::number(n);
        };
        w.uhrMs = [&] { return ms += f.msProAbfrage; };
        w.verlaufWert = [&](std::int64_t wert) { gezeigt.push_back(wert); };
        // Built directly, not through the fixture, so that the overridden text, clock and progress
        // functions are the ones in use.
        planung::PlayerSchleife s(DB().TitelDB, planung::Winamp(), film, w);
        s.Initialisiere();
        s.ErsteAktivierung();
        ASSERT_EQ(s.TitelAnzahl(), 40);
        EXPECT_EQ(texte, 1);
        EXPECT_EQ(gezeigt, f.gezeigt);
        EXPECT_TRUE(film.HatInfo(QStringLiteral("clsPlayerInTitelPool040")));
    }
}
