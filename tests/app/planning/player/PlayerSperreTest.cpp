// The player started while another program holds the database: the start fails with the language
// table's sentence for the cause, leaves the program as it was before the click, the main window
// still ends the program, and a later start with the database free opens the player. Waits for
// the held database are counted, not slept.
#include "PlayerFixture.h"

#include "core/basGlobal.h"
#include "core/db/DataEnvironment.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/upkeep/Datenpflege.h"
#include "core/mainwindow/frmMain.h"
#include "core/texts/Sprachtexte.h"
#include "planning/PlayerModul.h"
#include "planning/WinampDienst.h"
#include "planning/frmZQFlashPlayer.h"

#include "jet/BusyWait.h"
#include "jet/Error.h"
#include "jet/Keying.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>

#include <sqlite3.h>

using namespace playertest;

namespace {

class GehalteneDatenbank : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        jet::SetBusyPause([this](int ms) { gewartet += ms; });
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
            meldungen << text;
            return 1;   // the backup reminder's second button: no backup
        });
    }
    void TearDown() override
    {
        Frei();
        basTools::SetzeMsgBoxZiel({});
        jet::SetBusyPause({});
        QLocale::setDefault(QLocale::system());
        Fensterregister::LeereRegister();
        PlayerTest::TearDown();
    }
    std::string DateiPfad() const { return ordner.filePath(QStringLiteral("ZQ.mdb")).toStdString(); }
    // Another program holds the database: no reader and no writer gets in.
    void Halte()
    {
        ASSERT_EQ(sqlite3_open_v2(DateiPfad().c_str(), &andere_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(andere_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Frei()
    {
        if (andere_)
            sqlite3_close_v2(andere_);   // its transaction is rolled back
        andere_ = nullptr;
    }
    // Runs `f` as one event of the event loop, as a click is run.
    static void AlsAktion(const std::function<void()>& f)
    {
        QEventLoop schleife;
        QTimer::singleShot(0, &schleife, [&] {
            f();
            schleife.quit();
        });
        schleife.exec();
    }

    int gewartet = 0;
    QStringList meldungen;
    sqlite3* andere_ = nullptr;
};

} // namespace

TEST_F(GehalteneDatenbank, APlayerThatCannotStartLeavesTheProgramAsItWas)
{
    Titel(1);
    Suche(1);
    PlayerModul::Registriere();
    DB().TitelDB.SetBusyTimeout(50);
    auto haupt = std::make_unique<frmMain>();
    for (const QLocale::Language sprache : {QLocale::German, QLocale::English}) {
        SCOPED_TRACE(QLocale::languageToString(sprache).toStdString());
        QLocale::setDefault(QLocale(sprache));
        basGlobal::StatusBits = 2 | 16;
        Halte();
        meldungen.clear();
        AlsAktion([&] { haupt->Befehl(QStringLiteral("ZumMixer")); });
        Frei();
        ASSERT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
        const QString satz = Sprachtexte::Text(QStringLiteral("jet"), jet::errDatabaseInUse);
        ASSERT_FALSE(satz.isEmpty());
        EXPECT_TRUE(meldungen[0].startsWith(QStringLiteral("Error 4 (") + satz)) << meldungen[0].toStdString();
        EXPECT_TRUE(meldungen[0].endsWith(QLatin1String("in procedure ZumMixer_Click of Formular frmMain")));
        // Every global the start touches is as it was before the click.
        EXPECT_FALSE(basGlobal::MixerGeladen);
        EXPECT_EQ(frmZQFlashPlayer::Geladen(), nullptr);
        EXPECT_EQ(basGlobal::StatusBits, 2 | 16);
        EXPECT_TRUE(haupt->DarfDatenbankErsetzen());
    }
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblLogs WHERE Ort = 'frmZQFlashPlayer'"), "0");

    // Closing the main window ends the program: no player lives on.
    haupt->show();
    EXPECT_TRUE(haupt->close());
    EXPECT_FALSE(basGlobal::HauptfensterGeladen);
    haupt.reset();
    meldungen.clear();   // the backup reminder of the close

    // The next start, with the database free, opens the player and marks it loaded.
    DB().TitelDB.Open("Data Source=" + DateiPfad());
    haupt = std::make_unique<frmMain>();
    AlsAktion([&] { haupt->Befehl(QStringLiteral("ZumMixer")); });
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    frmZQFlashPlayer* player = frmZQFlashPlayer::Geladen();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(basGlobal::MixerGeladen);
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblLogs WHERE Ort = 'frmZQFlashPlayer' AND LogDaten = 'gestartet'"), "1");
    delete player;
    EXPECT_FALSE(basGlobal::MixerGeladen);
    haupt.reset();
}

// The tick never waits for a held database: a play heard while it is held is logged at the first
// tick after the hold, with the time it started.
TEST_F(GehalteneDatenbank, TheTickDoesNotWaitAndLogsAPlayHeardDuringTheHoldWithItsOwnTime)
{
    auto s = ErsterTitelGespielt();
    ASSERT_FALSE(HasFailure());
    // The next title starts; the database is held before its play is logged.
    const std::size_t starts = player->Starts().size();
    for (int i = 0; i < 300 && player->Starts().size() == starts; ++i) {
        uhr.Advance(1000);
        s->Tick();
    }
    ASSERT_GT(player->Starts().size(), starts);
    const std::string gestartet = planung::ZeitText(Jetzt());
    Halte();
    gewartet = 0;
    for (int i = 0; i < 20; ++i) {
        uhr.Advance(1000);
        s->Tick();
        s->WarteTick();
    }
    EXPECT_EQ(gewartet, 0);
    Frei();
    uhr.Advance(1000);
    s->Tick();
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM tblTitelLog"), "2");
    EXPECT_EQ(Wert("SELECT MAX(Einsatz) FROM tblTitelLog"), gestartet);
    // Playing goes on as before the hold.
    Laufe(*s, 250);
    EXPECT_GE(std::stoll(Wert("SELECT COUNT(*) FROM tblTitelLog")), 3);
}

TEST_F(GehalteneDatenbank, AFailedTitleCountIsAnErrorNotAnEmptyLibrary)
{
    Titel(1);
    Suche(1);
    DB().TitelDB.SetBusyTimeout(50);
    Halte();
    planung::PlayerSchleife s(DB().TitelDB, planung::Winamp(), film, Welt());
    int nummer = 0;
    try {
        s.Initialisiere();
    } catch (const jet::JetError& e) {
        nummer = e.Number();
    }
    EXPECT_EQ(nummer, jet::errDatabaseInUse);
    Frei();
    // Nothing told the user that the library is empty.
    uhr.Advance(1000);
    s.Tick();
    for (const Box& b : boxen)
        EXPECT_FALSE(b.text.contains(QStringLiteral("T49"))) << b.text.toStdString();
    EXPECT_EQ(entladen, 0);
}

TEST_F(GehalteneDatenbank, OneActionWaitsForTheHeldDatabaseAtMostTheBoundInAll)
{
    // The program's own busy timeouts: only the sum of an action's waits is bounded here.
    Titel(1);
    Suche(1);
    PlayerModul::Registriere();
    auto haupt = std::make_unique<frmMain>();
    Halte();
    AlsAktion([&] { haupt->Befehl(QStringLiteral("ZumMixer")); });
    EXPECT_GT(gewartet, 0);
    EXPECT_LE(gewartet, jet::kBusyTimeoutMs);
    // The next action waits again, as long again at most.
    gewartet = 0;
    AlsAktion([&] { haupt->Befehl(QStringLiteral("ZumMixer")); });
    EXPECT_GT(gewartet, 0);
    EXPECT_LE(gewartet, jet::kBusyTimeoutMs);
    // The main window's own tick (its check of the default search) comes again 100 ms later: it
    // does not wait at all.
    Datenpflege::Registriere();
    gewartet = 0;
    AlsAktion([&] { haupt->Timer1_Timer(); });
    EXPECT_EQ(gewartet, 0);
    Frei();
    EXPECT_EQ(meldungen.size(), 2);
}

TEST_F(GehalteneDatenbank, AStreamThatCannotBuildItsPoolTellsTheSentenceInTheInfoLine)
{
    Titel(1);
    Suche(1);
    DB().TitelDB.SetBusyTimeout(50);
    const QString satz = Sprachtexte::Text(QStringLiteral("jet"), jet::errDatabaseInUse);
    ASSERT_FALSE(satz.isEmpty());
    auto s = NeueSchleife();
    Halte();
    film.infos.clear();
    s->StarteStreaming(1);
    Frei();
    bool gesagt = false;
    for (const auto& i : film.infos) {
        EXPECT_FALSE(i.text.contains(QLatin1String("database in use"))) << i.text.toStdString();
        gesagt = gesagt || i.text.contains(satz);
    }
    EXPECT_TRUE(gesagt);
    EXPECT_FALSE(s->Beschaeftigt());
}
