/*
 * Sets up the player test fixture: a new empty main database in a temporary home folder, and a
 * fake player on the fixture's fake clock, installed as the program's player. Welt supplies fixed
 * texts, records every message box with its answer, and counts unloads and beeps. Titel writes a
 * one-byte file and gives the fake player the same length, so the loop sees existing files and
 * real durations. NeueSchleife builds and initialises a PlayerSchleife over the database, the
 * player and film. Laufe then advances the clock step by step, calling Tick and then WarteTick
 * after each step.
 */
#include "PlayerFixture.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "planning/PlanTabellen.h"
#include "planning/WinampDienst.h"

#include "jet/Keying.h"
#include "jet/Recordset.h"

#include <QApplication>

#include "support/AppTestDatabase.h"

#include <fstream>
#include <sstream>

namespace playertest {

// True as soon as any recorded info text begins with anfang; with no infos recorded, it returns
// false.
bool FilmProtokoll::HatInfo(const QString& anfang) const
{
    for (const auto& i : infos)
        if (i.text.startsWith(anfang))
            return true;
    return false;
}

void PlayerTest::SetUp()
{
    testsupport::SorgeFuerApplication("test_player");
    ASSERT_TRUE(ordner.isValid());
    qputenv("QUILVAREN_HOME", ordner.path().toUtf8());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    basGlobal::StatusBits = 0;
    // Clears the mixer and main-window flags so each test starts as if neither window had loaded;
    // the window tests check MixerGeladen turning on and off.
    basGlobal::MixerGeladen = false;
    basGlobal::HauptfensterGeladen = false;
    basGlobal::WinampPfad = QStringLiteral("/usr/bin/mpv");

    const std::string pfad = ordner.filePath(QStringLiteral("ZQ.mdb")).toStdString();
    ASSERT_TRUE(testsupport::OeffneLeereHauptdatenbank(pfad));

    // The fake player runs on the fixture's uhr, and titles without their own duration last 100 s.
    player = std::make_unique<winamp::FakePlayer>(uhr);
    player->DefaultDurationMs = 100'000;
    player->Launch();
    // TearDown removes this player again before the database is released.
    planung::SetzeWinampSpieler(player.get(), &uhr);
    // Streaming from the saved search 1 with the player's own control string; no repeat notice.
    basTools::SetzeOption(21, 1);
    basTools::SetzeOption(28, 1);
}

void PlayerTest::TearDown()
{
    planung::SetzeWinampSpieler(nullptr, nullptr);
    GibDBFrei();
    basGlobal::StatusBits = 0;
}

void PlayerTest::Sql(const std::string& sql, const std::vector<jet::Value>& werte) { DB().TitelDB.Execute(sql, werte); }

std::string PlayerTest::Wert(const std::string& sql, const std::vector<jet::Value>& werte)
{
    jet::Recordset rs = DB().TitelDB.OpenRecordset(sql, werte, jet::LockType::ReadOnly);
    return rs.Eof() || rs[0].IsNull() ? std::string("NULL") : rs[0].GetValue().AsText();
}

// Reads column 0 of every row as an integer, in query order.
std::vector<long long> PlayerTest::Ids(const std::string& sql)
{
    std::vector<long long> ids;
    jet::Recordset rs = DB().TitelDB.OpenRecordset(sql, {}, jet::LockType::ReadOnly);
    for (; !rs.Eof(); rs.MoveNext())
        ids.push_back(rs[0].GetValue().AsInt());
    return ids;
}

std::string PlayerTest::Pfad(long long id) const
{
    return ordner.filePath(QStringLiteral("T%1.mp3").arg(id)).toStdString();
}

// Unless ohneDatei is set, writes a one-byte file T<id>.mp3 in the folder so that file checks find
// it. The fake player gets the same length, dauer × 1000 ms.
void PlayerTest::Titel(long long id, long long dauer, bool ohneDatei)
{
    if (!ohneDatei)
        std::ofstream(Pfad(id)) << "x";
    Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (?, ?)", {id, "I" + std::to_string(id)});
    Sql("INSERT INTO tblTitel (TitelID, TagTitel, VollerPfad, Vorrang, Def2, Def3, Def4, Def5, InterpretID, BPM, "
        "DauerInSeks) VALUES (?, ?, ?, 5, 0, 0, 0, 0, ?, 120, ?)",
        {id, "T" + std::to_string(id), Pfad(id), id, dauer});
    player->SetDuration(Pfad(id), dauer * 1000);
}

void PlayerTest::Suche(long long id, const std::string& name)
{
    Sql("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, ?, 1)",
        {id, name, std::string("state\r\nWHERE tblTitel.TitelID > 0")});
}

void PlayerTest::PlaylistEintrag(long long titelID, planung::Zeitpunkt einsatz)
{
    planung::ErzeugePlaylistLogWennNoetig(DB().TitelDB);
    Sql("INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (?, ?)", {titelID, planung::ZeitText(einsatz)});
}

planung::Zeitpunkt PlayerTest::Jetzt() const
{
    // Subtracts 1,000,000 ms from the clock and adds whole seconds to basis: 1,000,000 ms gives
    // basis and 1,065,000 ms gives basis + 65 s. NowMs is reached through const_cast because this
    // method is const.
    return basis + (const_cast<winamp::FakeClock&>(uhr).NowMs() - 1'000'000) / 1000;
}

planung::PlayerWelt PlayerTest::Welt()
{
    planung::PlayerWelt w;
    w.text = [](int n) {
        switch (n) {
        case 14:
        case 25: return QStringLiteral("pool @1;@2;@3");
        case 51: return QStringLiteral("skip @1");
        default: return QStringLiteral("T%1").arg(n);
        }
    };
    w.modulText = [](const QString& m, int n) {
        return n == 3 ? QStringLiteral("@1 left out") : m + QString::number(n);
    };
    // Every box is recorded and answered with the single value antwort.
    w.msgBox = [this](const QString& text, int symbol, const std::optional<QStringList>& k, int standard) {
        boxen.push_back({text, symbol, k, standard});
        return antwort;
    };
    w.entladen = [this] { ++entladen; };
    w.pieps = [this] { ++pieps; };
    w.planung.jetzt = [this] { return Jetzt(); };
    w.planung.zufall = planung::PlanungsUmgebung::Zufall(7);
    // Here file existence is really checked, so titles made with ohneDatei count as missing.
    w.planung.dateiDa = [](const std::string& p) { return planung::WinAMP_Control::DateiExistiert(p); };
    return w;
}

std::unique_ptr<planung::PlayerSchleife> PlayerTest::NeueSchleife()
{
    // Initialise is called right after construction, before any test calls ErsteAktivierung or
    // Tick.
    auto s = std::make_unique<planung::PlayerSchleife>(DB().TitelDB, planung::Winamp(), film, Welt());
    s->Initialisiere();
    return s;
}

// Ten titles and search 1, then five seconds of loop; by then exactly one row must exist in
// tblTitelLog.
std::unique_ptr<planung::PlayerSchleife> PlayerTest::ErsterTitelGespielt()
{
    for (long long id = 1; id <= 10; ++id)
        Titel(id);
    Suche(1);
    auto s = NeueSchleife();
    s->ErsteAktivierung();
    Laufe(*s, 5);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitelLog"), "1");
    return s;
}

// Stops at the first step that reaches sekunden × 1000 ms. With a step that does not divide it,
// the clock overshoots: 5 s in 300 ms steps runs 17 ticks to 5100 ms.
void PlayerTest::Laufe(planung::PlayerSchleife& s, int sekunden, int schrittMs)
{
    for (std::int64_t ende = uhr.NowMs() + sekunden * 1000LL; uhr.NowMs() < ende;) {
        uhr.Advance(schrittMs);
        s.Tick();
        s.WarteTick();
    }
}

} // namespace playertest
