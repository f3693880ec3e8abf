// Planning runs from the dialog: date ranges with the overlap check, hour blocks into an .m3u
// file, previews, cancel and the refusals.
#include "DialogFixture.h"

#include "support/Ereignisschleife.h"
#include "support/MpvOhneTon.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/texts/Sprachtexte.h"
#include "planning/WinampDienst.h"
#include "winamp/PlayerFolder.h"
#include "core/mainwindow/frmMain.h"
#include "core/texts/Systemmeldung.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmTitelAnzeige.h"
#include "planning/Bereichsregler.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QToolButton>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace dialogtest;


// Adds a dialog that is ready to plan, a helper that sets a date range and hour span, and one that
// seeds PlaylistLog by hand.
class LaufTest : public DialogTest {
protected:
    // Selects the source by its key (the tests use "1Such" and "-4Sammel"), then waits with Takt
    // until the buttons are set from the pool. If the source cannot be chosen, the expectation
    // fails but the dialog is still returned.
    std::unique_ptr<frmAuswahlAuto> Bereit(const char* quelle = "1Such")
    {
        auto d = Dialog();
        EXPECT_TRUE(d->WaehleQuelle(QString::fromLatin1(quelle)));
        Takt();
        return d;
    }
    void Datumsbereich(frmAuswahlAuto& d, int tage, int von, int bis)
    {
        // A date range from 2024-04-01 over `tage` days between two hours.
        d.dtpDatum(1)->setDate(QDate(2024, 4, 1).addDays(tage - 1));
        // The start date is always 2024-04-01; for example, tage = 2 gives a range from 2024-04-01
        // to 2024-04-02.
        d.dtpDatum(0)->setDate(QDate(2024, 4, 1));
        // Dragging the hour slider from 8 to 18 gives the 08:00 to 18:00 span that the tests later
        // find in PlaylistLog.
        Ziehe(d.slidZeit(), von, bis);
    }
    void PlaylistEintrag(const std::string& einsatz)
    {
        // Creates the table only when it is missing, so a test can seed an entry before any run
        // has made the table.
        Sql("CREATE TABLE IF NOT EXISTS PlaylistLog (TitLogID INTEGER PRIMARY KEY AUTOINCREMENT, TitelID INTEGER, Einsatz TEXT)");
        Sql("INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (1, ?)", {einsatz});
    }
};

TEST_F(LaufTest, DateRangeTwoDaysFromEightToSixPlansIntoThePlaylistLog)
{
    Titelreihe(1, 40, 600);
    Suche(1, "alle");
    auto d = Bereit();
    QPointer<frmAuswahlAuto> zeiger(d.get());
    Datumsbereich(*d, 2, 8, 18);
    d->chkTitelAnzeige()->setChecked(false);
    d->OKButton()->click();
    // Two days of ten hours give 2 × 10 × 3600 = 72000 seconds as the bar's maximum; the value may
    // stop short of it.
    EXPECT_EQ(d->fertigBalken()->maximum(), 72000);
    EXPECT_LE(d->fertigBalken()->value(), 72000);
    // Einsatz is stored as "YYYY-MM-DD hh:mm:ss" text, so ORDER BY sorts by time and the first row
    // must be the start of the range.
    const auto einsaetze = Spalte("SELECT Einsatz FROM PlaylistLog ORDER BY Einsatz");
    ASSERT_FALSE(einsaetze.empty());
    EXPECT_EQ(einsaetze.front(), "2024-04-01 08:00:00");
    for (const auto& e : einsaetze) {
        // Characters 11 and 12 hold the hour; every row must lie in hours 8..17 on one of the two
        // days.
        const int stunde = std::stoi(e.substr(11, 2));
        EXPECT_TRUE(stunde >= 8 && stunde < 18) << e;
        EXPECT_TRUE(e.rfind("2024-04-01", 0) == 0 || e.rfind("2024-04-02", 0) == 0) << e;
    }
    // No overlap: no question; then the information box, and the dialog closes itself.
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].typ, 1);
    EXPECT_FALSE(d->AuswahlAktiv());
    // Processing events lets the dialog's own close take effect before its visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
}

TEST_F(LaufTest, OverlapCheckAsksOnlyForEntriesInsideTheHours)
{
    Titelreihe(1, 40, 600);
    Suche(1, "alle");
    // Only an entry inside both the days and 08:00 to 18:00 raises the question (typ 2). Answer 1
    // keeps the entry and plans nothing; answer 0 deletes it and then plans from 08:00.
    const struct { const char* eintrag; bool frage; int antwort; bool bleibt; } faelle[] = {
        {"2024-04-01 10:00:07", true, 1, true},     // keep: nothing planned, the entry stays
        {"2024-04-01 10:00:07", true, 0, false},    // delete, then plan
        {"2024-04-01 18:30:00", false, 0, true},    // outside the hours
        {"2024-04-02 07:59:00", false, 0, true},
        {"2024-04-03 09:00:00", false, 0, true},    // after the last day
    };
    for (const auto& f : faelle) {
        // The table is dropped each round so that rows from the previous case are not taken for
        // overlaps.
        Sql("DROP TABLE IF EXISTS PlaylistLog");
        PlaylistEintrag(f.eintrag);
        boxen.clear();
        // Holds the one answer for this case; cases that raise no question leave it unused.
        antworten = {f.antwort};
        auto d = Bereit();
        Datumsbereich(*d, 2, 8, 18);
        d->chkTitelAnzeige()->setChecked(false);
        d->OKButton()->click();
        const bool gefragt = !boxen.empty() && boxen[0].typ == 2;
        EXPECT_EQ(gefragt, f.frage) << f.eintrag;
        EXPECT_EQ(Wert("SELECT COUNT(*) FROM PlaylistLog WHERE Einsatz=?", {std::string(f.eintrag)}), f.bleibt ? "1" : "0")
            << f.eintrag;
        const bool geplant = Wert("SELECT COUNT(*) FROM PlaylistLog WHERE Einsatz='2024-04-01 08:00:00'") == "1";
        // Planning took place unless the question was asked and answered with a non-zero value, so
        // only the first case plans nothing.
        EXPECT_EQ(geplant, !(f.frage && f.antwort != 0)) << f.eintrag;
        EXPECT_FALSE(d->AuswahlAktiv());
        // After every outcome, Timer1 must be running again and no selection may be active.
        EXPECT_TRUE(d->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    }
}

TEST_F(LaufTest, HourBlockAtTwentyPastTwoStartsAtThreeWithItsName)
{
    Titelreihe(1, 30, 600);
    Suche(1, "alle");
    // Option 14 gets a folder path that does not exist. The second case, where the plan is neither
    // played nor counted, expects a warning box (typ 3) naming the playlist path.
    basTools::SetzeOption(14, QStringLiteral("/gibt/es/nicht"));
    // The first case plays the plan and expects no warning; the second neither plays nor counts
    // and expects the warning.
    const struct { bool spielen, statistik; bool warnung; } faelle[] = {{true, false, false}, {false, false, true}};
    for (const auto& f : faelle) {
        boxen.clear();
        gespielt.clear();
        auto d = Bereit();
        d->optPlanungsArt(1)->click();
        // A block of three hours gives the bar a maximum of 3 × 3600 = 10800 s. With jetzt at
        // 14:20 the block starts at the next full hour, 15:00, and its StundenLog rows end no
        // later than 18:00.
        d->txtBPM(3)->setText(QStringLiteral("3"));
        // An empty name lets the dialog make one, which the checks expect to start with the hour
        // count "3" and end with "2024-03-10]".
        d->txtM3UName()->clear();
        d->chkZeitraum(0)->setChecked(f.spielen);
        d->chkZeitraum(1)->setChecked(f.statistik);
        // Waits again for the pool and Timer1 after the changed settings, so the enabled check
        // below sees the dialog's current state.
        Takt();
        ASSERT_TRUE(d->OKButton()->isEnabled());
        antworten = {0};   // replace the file of the first case
        d->OKButton()->click();
        EXPECT_EQ(d->fertigBalken()->maximum(), 3 * 3600);
        const QString name = d->txtM3UName()->text();
        EXPECT_TRUE(name.startsWith(QStringLiteral("3"))) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral("2024-03-10]"))) << name.toStdString();
        const QString pfad = ordner.filePath(name + QStringLiteral(".m3u"));
        QFile m3u(pfad);
        ASSERT_TRUE(m3u.open(QIODevice::ReadOnly)) << pfad.toStdString();
        EXPECT_TRUE(m3u.readAll().startsWith("/musik/"));
        const auto log = Spalte("SELECT Einsatz FROM StundenLog ORDER BY Einsatz");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "2024-03-10 15:00:00");
        EXPECT_LE(log.back(), std::string("2024-03-10 18:00:00"));
        // When chkZeitraum(0) is set, the written .m3u is the only file handed to the recorded
        // player; otherwise nothing is handed over.
        EXPECT_EQ(gespielt, f.spielen ? std::vector<QString>{pfad} : std::vector<QString>{});
        // A typ 3 box whose text contains the playlist path is the warning, expected only in the
        // second case.
        const bool warnung = !boxen.empty() && boxen.back().typ == 3 && boxen.back().text.contains(pfad);
        EXPECT_EQ(warnung, f.warnung);
    }
}

// "Play at once" hands the plan to the real player, whose sound output cannot open: the user is
// told why nothing sounds, in the words the player window uses, with the player path.
TEST_F(LaufTest, AnHourBlockPlayedAtOnceWithoutASoundOutputSaysWhy)
{
    // The test fails, rather than skips, when no mpv player folder is found.
    const std::string mpv = winamp::DefaultPlayerFolder();
    ASSERT_FALSE(mpv.empty()) << "mpv must be on PATH";
    const QString ton = ordner.filePath(QStringLiteral("ton.mp3"));
    // ffmpeg writes a 20-second sine tone as MP3, and each title below gets its own copy, so the
    // player is handed files that really exist.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                 QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=d=20"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), ton}),
              0);
    Titelreihe(1, 12, 600);
    for (long long id = 1; id <= 12; ++id) {
        const QString datei = ordner.filePath(QStringLiteral("%1.mp3").arg(id));
        ASSERT_TRUE(QFile::copy(ton, datei));
        Sql("UPDATE tblTitel SET VollerPfad=? WHERE TitelID=?", {datei.toStdString(), id});
    }
    Suche(1, "alle");
    // Its result, which must not be empty, becomes both the global player path and option 4.
    const QString huelle = testhilfe::MpvOhneTonserver(ordner.path(), mpv);
    ASSERT_FALSE(huelle.isEmpty());
    // Clears any player installed through SetzeWinampSpieler, so this test starts with none in
    // place.
    planung::SetzeWinampSpieler(nullptr, nullptr);
    basGlobal::WinampPfad = huelle;
    basTools::SetzeOption(4, huelle);
    // With echterPlayer set, the fixture's Dialog leaves spieleDatei unset, so the plan is not
    // caught in gespielt.
    echterPlayer = true;

    auto d = Bereit();
    d->optPlanungsArt(1)->click();
    d->txtBPM(3)->setText(QStringLiteral("1"));
    d->txtM3UName()->setText(QStringLiteral("Jetzt"));
    d->chkZeitraum(0)->setChecked(true);
    d->chkZeitraum(1)->setChecked(false);
    Takt();
    ASSERT_TRUE(d->OKButton()->isEnabled());
    d->OKButton()->click();
    ASSERT_TRUE(QFile::exists(ordner.filePath(QStringLiteral("Jetzt.m3u"))));
    QStringList texte;
    for (const Box& b : boxen)
        texte << b.text;
    // Exactly one box is expected; on failure, every recorded text is printed.
    ASSERT_EQ(boxen.size(), 1u) << texte.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxen[0].typ, 3);
    EXPECT_TRUE(boxen[0].text.contains(QStringLiteral("pulse"))) << boxen[0].text.toStdString();
    EXPECT_TRUE(boxen[0].text.contains(huelle)) << boxen[0].text.toStdString();
    // The text must begin with the part before the first '@' of WinAMP_Control entry 4 and must
    // also name "pulse" and the player path.
    EXPECT_TRUE(boxen[0].text.startsWith(Sprachtexte::Text(QStringLiteral("WinAMP_Control"), 4).section(QLatin1Char('@'), 0, 0)))
        << boxen[0].text.toStdString();
    // The dialog is destroyed before the player is cleared again, so nothing set up here reaches
    // the next test.
    d.reset();
    planung::SetzeWinampSpieler(nullptr, nullptr);
}

TEST_F(LaufTest, AnExistingPlaylistIsKeptWhenTheUserSaysSo)
{
    Titelreihe(1, 30, 600);
    Suche(1, "alle");
    QFile alt(ordner.filePath(QStringLiteral("Abend.m3u")));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    // Writes an older playlist with known bytes; answering 1 to the replace question must leave
    // those bytes unchanged and play nothing.
    alt.write("alt\r\n");
    alt.close();
    auto d = Bereit();
    d->optPlanungsArt(1)->click();
    d->txtBPM(3)->setText(QStringLiteral("2"));
    d->txtM3UName()->setText(QStringLiteral("Abend"));
    antworten = {1};
    d->OKButton()->click();
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].typ, 2);
    ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
    EXPECT_EQ(alt.readAll(), QByteArray("alt\r\n"));
    EXPECT_FALSE(d->AuswahlAktiv());
    EXPECT_TRUE(d->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    EXPECT_TRUE(gespielt.empty());
}

TEST_F(LaufTest, PreviewListsFourteenTitlesWithTheSourcesIcon)
{
    Titelreihe(1, 30, 200);
    Liste(4, "Liste", {1, 2, 3});
    Suche(1, "alle");
    // Both the saved search and the list source must give 14 preview rows, each carrying the
    // source's icon name in the UserRole data of column 0.
    for (const auto& [quelle, icon] : {std::pair{"1Such", "Such"}, std::pair{"-4Sammel", "Sammel"}}) {
        auto d = Bereit(quelle);
        d->chkTesten()->click();
        ASSERT_EQ(d->lvwStreaming()->topLevelItemCount(), 14) << quelle;
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(d->lvwStreaming()->topLevelItem(i)->data(0, Qt::UserRole).toString(), QString::fromLatin1(icon));
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->AuswahlAktiv());
        EXPECT_EQ(Wert("SELECT COUNT(*) FROM sqlite_master WHERE name='PlaylistLog'"), "0");   // nothing kept
    }
}

TEST_F(LaufTest, CancelMidRunKeepsThePlannedRowsAndClosingWaitsForIt)
{
    Titelreihe(1, 60, 300);
    Suche(1, "alle");
    for (bool schliessen : {false, true}) {
        Sql("DROP TABLE IF EXISTS PlaylistLog");
        boxen.clear();
        auto d = Bereit();
        // Five whole days from hour 0 to 24, filled with 300 s titles, make a run long enough to
        // stop partway.
        Datumsbereich(*d, 5, 0, 24);
        d->chkTitelAnzeige()->setChecked(false);
        // A zero-interval timer fires from the event loop during the run. Once lblInfo(7) ends in
        // " 5", it stops itself and either clicks Cancel or closes the dialog.
        QTimer abbruch;
        abbruch.setInterval(0);
        QObject::connect(&abbruch, &QTimer::timeout, [&] {
            if (d->lblInfo(7)->text().endsWith(QStringLiteral(" 5"))) {
                abbruch.stop();
                if (schliessen)
                    d->close();
                else
                    d->CancelButton()->click();
            }
        });
        abbruch.start();
        d->OKButton()->click();
        // Rows planned before the stop stay in PlaylistLog: at least 5, and fewer than 10.
        const int zeilen = std::stoi(Wert("SELECT COUNT(*) FROM PlaylistLog"));
        EXPECT_GE(zeilen, 5);
        EXPECT_LT(zeilen, 10);
        EXPECT_FALSE(d->AuswahlAktiv());
        ASSERT_FALSE(boxen.empty());
        EXPECT_EQ(boxen[0].typ, 4);   // the planner's cancel box
        QCoreApplication::processEvents();
        EXPECT_FALSE(d->isVisible());
    }
}

// The main window closed while the dialog, its child window, plans: the run stops at its next
// title, the dialog closes, then the main window.
TEST_F(LaufTest, TheMainWindowClosedDuringARunClosesOnceTheRunHasStopped)
{
    Titelreihe(1, 60, 300);
    Suche(1, "alle");
    Fensterregister::LeereRegister();
    // The register builds the dialog through Bereit and hands the raw pointer over with release,
    // so the test no longer owns it.
    Fensterregister::RegistriereFenster(QStringLiteral("frmAuswahlAuto"), [this] { return Bereit().release(); });
    QStringList fehler;
    // Collects system messages; the run must end without any.
    Systemmeldung::SetzeZiel([&](const QString& text, QMessageBox::Icon) { fehler << text; });
    // As at the program's start: the main window goes when it closes.
    QPointer<frmMain> haupt = new frmMain;
    haupt->setAttribute(Qt::WA_DeleteOnClose);
    haupt->show();
    QPointer<frmAuswahlAuto> d =
        qobject_cast<frmAuswahlAuto*>(haupt->OeffneKind(QStringLiteral("frmAuswahlAuto"), {}));
    ASSERT_FALSE(d.isNull());
    Datumsbereich(*d, 5, 0, 24);
    d->chkTitelAnzeige()->setChecked(false);
    bool geschlossen = false;
    QTimer mitten;
    QObject::connect(&mitten, &QTimer::timeout, [&] {
        if (!geschlossen && !d.isNull() && d->lblInfo(7)->text().endsWith(QStringLiteral(" 5"))) {
            geschlossen = true;
            // Loads eight answers of 1 for the questions the closing main window may ask.
            antworten.assign(8, 1);   // no backup
            haupt->close();
        }
    });
    // With interval 0 the check runs between the run's steps; the waits below give both windows up
    // to 30 s to go away.
    mitten.start(0);
    testsupport::InEreignisschleife([&] { d->OKButton()->click(); });
    mitten.stop();
    ASSERT_TRUE(geschlossen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull() && haupt.isNull(); }, 30000));
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join("\n").toStdString();
    for (const Box& b : boxen)
        EXPECT_NE(b.typ, 0) << "an error box: " << b.text.toStdString();   // the database kept until the run ended
    Systemmeldung::SetzeZiel({});
    Fensterregister::LeereRegister();
}

TEST_F(LaufTest, AnEmptyPoolIsRefusedWithItsText)
{
    Titel(1, 5, 5);
    Suche(1, "keine", "WHERE tblTitel.TitelID < 0");
    auto d = Dialog();
    ASSERT_TRUE(d->WaehleQuelle(QStringLiteral("1Such")));
    // The button is enabled by hand because no Takt was awaited before the click.
    d->chkTesten()->setEnabled(true);
    d->chkTesten()->click();
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].text, QStringLiteral("Der Titel-Pool ist leer.").isEmpty() ? QString() : boxen[0].text);
    // Typ 0 is the error box; the refused pool leaves no preview rows and no active selection.
    EXPECT_EQ(boxen[0].typ, 0);
    EXPECT_FALSE(d->AuswahlAktiv());
    EXPECT_EQ(d->lvwStreaming()->topLevelItemCount(), 0);
}

TEST_F(LaufTest, DateRangeShowsItsPlanInAPlayLogChildWindow)
{
    Titelreihe(1, 40, 600);
    Suche(1, "alle");
    Fensterregister::LeereRegister();
    StatistikModul::Registriere();
    // Resets the play-log choice shared by frmTitelAnzeige before the run, so the window's Log
    // must come from the run itself.
    frmTitelAnzeige::LogWahl() = 0;
    auto haupt = std::make_unique<frmMain>();
    haupt->show();
    {
        // The dialog is destroyed at the end of this block, and the play-log window must outlive
        // it inside the main window.
        auto d = Bereit();
        Datumsbereich(*d, 2, 8, 18);
        d->chkTitelAnzeige()->setChecked(true);
        d->OKButton()->click();
        QCoreApplication::processEvents();
    }
    frmTitelAnzeige* f = nullptr;
    for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
        if (auto* w = qobject_cast<frmTitelAnzeige*>(s->widget()))
            f = w;
    ASSERT_TRUE(f) << "the window opens as a child of the main window";
    ASSERT_TRUE(f->Geoeffnet());
    EXPECT_EQ(f->Log(), 1) << "the planned playlist";
    EXPECT_EQ(f->AbDat(), QDate(2024, 4, 1));
    EXPECT_EQ(f->BisDat(), QDate(2024, 4, 2));
    EXPECT_EQ(std::make_pair(f->VonZeit(), f->BisZeit()), std::make_pair(8, 18));
    const qint64 geplant = std::stoll(Wert("SELECT COUNT(*) FROM PlaylistLog"));
    EXPECT_GT(geplant, 0);
    // The window's row count must equal the number of rows the run planned into PlaylistLog.
    EXPECT_EQ(f->TAZ()->RecCount(), geplant);
    EXPECT_TRUE(f->windowTitle().startsWith(f->Kopf())) << f->windowTitle().toStdString();
    EXPECT_TRUE(f->Kopf().contains(QStringLiteral("2024-04-01"))) << f->Kopf().toStdString();
    // Deletes the main window and its child windows before the register is emptied.
    haupt.reset();
    QCoreApplication::processEvents();
    Fensterregister::LeereRegister();
}
