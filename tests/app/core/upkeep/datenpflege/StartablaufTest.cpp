#include "Pflegeumgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/start/Einzelinstanz.h"
#include "core/start/Startablauf.h"
#include "core/basGlobal.h"
#include "core/start/basStart.h"
#include "core/db/Datenbankdatei.h"
#include "core/db/Ordner.h"
#include "core/mainwindow/frmMain.h"
#include "core/basTools.h"
#include "planning/WinampDienst.h"
#include "winamp/FakePlayer.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "QuilvarenCredentials.h"

#include <QDir>
#include <QFile>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>

#include <sys/resource.h>

#include <atomic>
#include <memory>

namespace {

using pflege::PflegeTest;
using Startablauf::Fenster;

TEST(StartablaufWahl, FirstWindow)
{
    struct Fall {
        bool titel;
        const char* o23;
        const char* o29;
        Fenster fenster;
    } const faelle[] = {
        {false, "1", "1", Fenster::Hauptfenster}, {true, "1", "0", Fenster::MixerMitHinweis},
        {true, "1", "1", Fenster::Mixer},         {true, "0", "1", Fenster::Hauptfenster},
        {true, "", "1", Fenster::Hauptfenster},   {true, "1x", "1", Fenster::Mixer},
        {true, "ja", "1", Fenster::Hauptfenster},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Startablauf::ErstesFenster(f.titel, f.o23, f.o29), f.fenster) << f.titel << f.o23 << f.o29;
}

// The splash's wait sleeps in the event loop: events run during it, and the process uses a small
// part of the wait's time on its processors (user and system time of all its threads).
TEST_F(PflegeTest, SplashWaitRunsEventsWithoutKeepingAProcessorBusy)
{
    const auto prozessorMs = [] {
        rusage r{};
        ::getrusage(RUSAGE_SELF, &r);
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
    };
    bool gelaufen = false;
    QTimer::singleShot(100, [&] { gelaufen = true; });
    QElapsedTimer uhr;
    uhr.start();
    const double vorher = prozessorMs();
    Startablauf::WarteMitSplash(Startablauf::kSplashWarteMs);
    const double verbraucht = prozessorMs() - vorher;
    const double gewartet = static_cast<double>(uhr.elapsed());
    EXPECT_TRUE(gelaufen);
    ASSERT_GT(gewartet, 0.0);
    EXPECT_LT(verbraucht / gewartet, 0.25) << verbraucht << " ms on the processors in " << gewartet << " ms";
}

TEST_F(PflegeTest, SecondInstanceAsksTheFirstAndTouchesNoDatabase)
{
    // The first runs its own event loop, as a program of its own would, so that it answers while
    // the second waits for the answer.
    const QString name = QStringLiteral("quilvaren-test-%1").arg(QCoreApplication::applicationPid());
    QThread faden;
    faden.start();
    QObject dort;
    dort.moveToThread(&faden);
    std::unique_ptr<Einzelinstanz> erste;
    bool istErste = false;
    std::atomic<int> gezeigt{0};
    QMetaObject::invokeMethod(
        &dort,
        [&] {
            erste = std::make_unique<Einzelinstanz>(name);
            istErste = erste->IstErste();
            erste->SetzeAnzeige([&] { ++gezeigt; });
        },
        Qt::BlockingQueuedConnection);
    struct Ende {
        QThread& faden;
        QObject& dort;
        std::unique_ptr<Einzelinstanz>& erste;
        ~Ende()
        {
            QMetaObject::invokeMethod(&dort, [this] { erste.reset(); }, Qt::BlockingQueuedConnection);
            faden.quit();
            faden.wait();
        }
    } const ende{faden, dort, erste};
    ASSERT_TRUE(istErste);

    GibDBFrei();
    qputenv("QUILVAREN_HOME", Pfad(QStringLiteral("nie")).toUtf8());
    Einzelinstanz zweite(name);
    EXPECT_EQ(Startablauf::Main(zweite), std::optional<int>(0));
    EXPECT_TRUE(zweite.Geantwortet());
    EXPECT_FALSE(DB().TitelDB.IsOpen());
    EXPECT_FALSE(QFileInfo::exists(Pfad(QStringLiteral("nie"))));

    QElapsedTimer uhr;
    uhr.start();
    while (gezeigt == 0 && uhr.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(gezeigt, 1);
}

TEST_F(PflegeTest, StaleLockOfAProgramThatDiedIsTakenOver)
{
    const QString name = QStringLiteral("quilvaren-test2-%1").arg(QCoreApplication::applicationPid());
    {
        Einzelinstanz erste(name);
        ASSERT_TRUE(erste.IstErste());
    }
    Einzelinstanz wieder(name);
    EXPECT_TRUE(wieder.IstErste());
}

} // namespace

namespace {

// The whole start on a fresh user folder with the shipped files: the main window opens on the
// empty database after the upkeep has run in its order (the defaults date the last backup and
// compaction today, so neither is due).
TEST_F(PflegeTest, FirstStartRunsTheUpkeepAndOpensTheMainWindow)
{
    GibDBFrei();
    qputenv("QUILVAREN_HOME", Pfad(QStringLiteral("start")).toUtf8());
    Einzelinstanz instanz(QStringLiteral("quilvaren-start-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_EQ(Startablauf::Main(instanz), std::nullopt);

    QWidget* haupt = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain") && w->isVisible())
            haupt = w;
    ASSERT_NE(haupt, nullptr);
    EXPECT_TRUE(basGlobal::DBLeer);
    EXPECT_EQ(Text("SELECT group_concat(LogDaten, '|') FROM (SELECT LogDaten FROM tblLogs ORDER BY rowid)"),
              "erfolgreich eingelogged|Automatisch Titel-Logs aufgeräumt!|Automatisch Logs aufgeräumt!");
    EXPECT_EQ(Zahl("SELECT count(*) FROM sqlite_master WHERE name = 'TempLog'"), 1);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblAlben WHERE AlbumName = ''"), 1);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblCrossquery"), 0);   // no titles, no default search
    EXPECT_EQ(Option(21), QStringLiteral("0"));

    // The title recordset waits for the window's first picture, then loads with a word in the
    // status bar, which is clear again when the player has started too.
    EXPECT_FALSE(DB().rstblTitel.IsOpen());
    QElapsedTimer warte;
    warte.start();
    while (!DB().rstblTitel.IsOpen() && warte.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(DB().rstblTitel.IsOpen());
    EXPECT_EQ(static_cast<frmMain*>(haupt)->Panel(0)->text(), QString());
    delete haupt;
}

// The main window closes right after its first picture, before the work that picture started has
// run: the closed window released the database, so that work has nothing to load and must neither
// open a data environment of its own nor throw out of the event loop.
TEST_F(PflegeTest, MainWindowClosedRightAfterItsFirstPictureEndsTheStartQuietly)
{
    GibDBFrei();
    qputenv("QUILVAREN_HOME", Pfad(QStringLiteral("start")).toUtf8());
    Einzelinstanz instanz(QStringLiteral("quilvaren-zu-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_EQ(Startablauf::Main(instanz), std::nullopt);
    QPointer<frmMain> haupt = frmMain::Instanz();
    ASSERT_NE(haupt, nullptr);

    // The close is queued on the first picture ahead of the start's own work.
    struct BeimErstenBild : QObject {
        bool gemalt = false;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && !gemalt) {
                gemalt = true;
                QTimer::singleShot(0, qobject_cast<QWidget*>(o), &QWidget::close);
            }
            return false;
        }
    } filter;
    haupt->installEventFilter(&filter);
    QElapsedTimer uhr;
    uhr.start();
    bool geworfen = false;
    try {
        while (!(filter.gemalt && haupt.isNull()) && uhr.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        // What else was queued.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (...) {
        geworfen = true;
    }
    EXPECT_TRUE(filter.gemalt);
    EXPECT_TRUE(haupt.isNull()) << "the main window did not close";
    EXPECT_FALSE(geworfen) << "an error of the start's work escaped the event loop";
    EXPECT_FALSE(DB().TitelDB.IsOpen());
    EXPECT_FALSE(DB().rstblTitel.IsOpen());
    EXPECT_TRUE(meldungen.empty()) << (meldungen.empty() ? "" : meldungen.front().text.toStdString());
    if (haupt)
        delete haupt.data();
}

TEST_F(PflegeTest, WorkAfterTheWindowLoadsTheTitlesAndStartsThePlayerSayingSo)
{
    basStart::ConfigInit();   // the player's program as the start sets it
    Sql("INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel) VALUES"
        " (1, 'a.mp3', '/m/a.mp3', ''), (2, 'b.mp3', '/m/b.mp3', NULL), (3, 'c.mp3', '/m/c.mp3', 'C')");
    std::vector<QString> meldungen;
    Startablauf::LadeNachDemFenster([&](const QString& t) { meldungen.push_back(t); });
    EXPECT_TRUE(DB().rstblTitel.IsOpen());
    // The titles without a tag title have their file name as one before the recordset reads them.
    EXPECT_EQ(Text("SELECT group_concat(TagTitel, '|') FROM (SELECT TagTitel FROM tblTitel ORDER BY TitelID)"),
              "a.mp3|b.mp3|C");
    ASSERT_EQ(meldungen.size(), 3u);
    EXPECT_FALSE(meldungen[0].isEmpty());
    EXPECT_FALSE(meldungen[1].isEmpty());
    EXPECT_TRUE(meldungen[2].isEmpty());
    // Opened already: only the player's start is announced.
    meldungen.clear();
    Startablauf::LadeNachDemFenster([&](const QString& t) { meldungen.push_back(t); });
    EXPECT_EQ(meldungen.size(), 2u);
}

// A start that ends in the player window: the player program is started before the window,
// the window finds the tag titles given, and the title recordset follows after the window.
TEST_F(PflegeTest, PlayerModeGivesTagTitlesBeforeThePlayerWindowAndLoadsTheTitlesAfterIt)
{
    winamp::FakeClock uhr;
    winamp::FakePlayer spieler(uhr);
    planung::SetzeWinampSpieler(&spieler, &uhr);
    GibDBFrei();
    qputenv("QUILVAREN_HOME", Pfad(QStringLiteral("spieler")).toUtf8());
    {
        // The first start makes the user folder; then the library gets titles and asks for
        // the player window first.
        Einzelinstanz erste(QStringLiteral("quilvaren-spieler1-%1").arg(QCoreApplication::applicationPid()));
        ASSERT_EQ(Startablauf::Main(erste), std::nullopt);
        delete frmMain::Instanz();
        GibDBFrei();
    }
    DB().TitelDB.Open("Data Source=" + Pfad(QStringLiteral("spieler/ZQ.mdb")).toStdString() +
                      ";Jet OLEDB:Database Password=" + basGlobal::DBPasswort.toStdString());
    Sql("INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel) VALUES"
        " (1, 'a.mp3', '/m/a.mp3', ''), (2, 'b.mp3', '/m/b.mp3', 'B')");
    basTools::SetzeOption(23, QStringLiteral("1"));
    basTools::SetzeOption(29, QStringLiteral("1"));
    basTools::SetzeOption(4, QStringLiteral("/usr/bin/mpv"));
    GibDBFrei();

    bool gerufen = false, titelOffen = true;
    std::string tagTitel;
    std::size_t gestartet = 0;
    Startablauf::SetzeMixerStart([&] {
        gerufen = true;
        tagTitel = Text("SELECT group_concat(TagTitel, '|') FROM (SELECT TagTitel FROM tblTitel ORDER BY TitelID)");
        titelOffen = DB().rstblTitel.IsOpen();
        gestartet = spieler.Starts().size();
        return true;
    });
    Einzelinstanz zweite(QStringLiteral("quilvaren-spieler2-%1").arg(QCoreApplication::applicationPid()));
    const std::optional<int> ende = Startablauf::Main(zweite);
    Startablauf::SetzeMixerStart({});
    ASSERT_EQ(ende, std::nullopt);
    EXPECT_TRUE(gerufen);
    EXPECT_EQ(tagTitel, "a.mp3|B");
    EXPECT_FALSE(titelOffen);
    EXPECT_EQ(gestartet, 1u);
    EXPECT_EQ(frmMain::Instanz(), nullptr);
    QElapsedTimer warte;
    warte.start();
    while (!DB().rstblTitel.IsOpen() && warte.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(DB().rstblTitel.IsOpen());
    EXPECT_TRUE(meldungen.empty()) << (meldungen.empty() ? std::string() : meldungen.front().text.toStdString());
    planung::SetzeWinampSpieler(nullptr, nullptr);
}

} // namespace

namespace {

// A release that ships an update database: the start carries the data over before the splash
// and goes on with the new database; the shipped file keeps the key of shipped databases.
TEST_F(PflegeTest, StartTakesOverAShippedUpdateDatabase)
{
    GibDBFrei();
    const QString liefer = Pfad(QStringLiteral("liefer"));
    QDir().mkpath(liefer);
    const QDir echt(Ordner::Lieferordner());
    for (const QString& datei : echt.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(echt.filePath(datei), QDir(liefer).filePath(datei)));
    const std::string update = QDir(liefer).filePath(QStringLiteral("_ZQUpdt.mdb")).toStdString();
    QFile geliefert(echt.filePath(QStringLiteral("ZQ.mdb")));
    ASSERT_TRUE(geliefert.copy(QString::fromStdString(update))) << geliefert.errorString().toStdString();
    QFile::setPermissions(QString::fromStdString(update), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Datenbankdatei::Fuehre(Datenbankdatei::Oeffne(update, quilvaren::credentials::kDBPasswortAlt, false).get(),
                           "ALTER TABLE tblTitel ADD COLUMN Neu INTEGER; PRAGMA user_version = 2;");
    const QByteArray share = qgetenv("QUILVAREN_SHARE_DIR");
    qputenv("QUILVAREN_SHARE_DIR", liefer.toUtf8());
    qputenv("QUILVAREN_HOME", Pfad(QStringLiteral("start")).toUtf8());

    Einzelinstanz instanz(QStringLiteral("quilvaren-update-%1").arg(QCoreApplication::applicationPid()));
    const std::optional<int> ende = Startablauf::Main(instanz);
    qputenv("QUILVAREN_SHARE_DIR", share);
    ASSERT_EQ(ende, std::nullopt);
    EXPECT_EQ(Datenbankdatei::SchemaVersion(Pfad(QStringLiteral("start/ZQ.mdb")).toStdString(),
                                            basGlobal::DBPasswort.toStdString()),
              2);
    EXPECT_EQ(Zahl("SELECT count(Neu) FROM tblTitel"), 0);
    EXPECT_TRUE(QFileInfo::exists(Pfad(QStringLiteral("start/_ZQ_old.mdb"))));
    EXPECT_FALSE(Option(0).isEmpty());
    delete frmMain::Instanz();
}

} // namespace
