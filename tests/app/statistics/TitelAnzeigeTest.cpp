// The play-log window: its range rules, its saved value, its condition, two windows side by side,
// and its tools (hover label, click to play, playlist, copy for CD, play the selected rows).
#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/dialogs/Dateiwahl.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/DatenGitter.h"
#include "grids/EditorModul.h"
#include "grids/RecordsetModell.h"
#include "grids/frmSuchenErsetzen.h"
#include "lists/ListenModul.h"
#include "lists/frmSQLEingabe.h"
#include "planning/WinampDienst.h"
#include "statistics/Bereichsregeln.h"
#include "statistics/StatistikModul.h"
#include "statistics/Vorrangfarben.h"
#include "statistics/frmTitelAnzeige.h"
#include "support/Sperrhalter.h"
#include "support/Sqlcipher.h"

#include "winamp/FakePlayer.h"

#include "jet/QtValue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <functional>

namespace {

using namespace Bereichsregeln;

// Each case gives the two hour-combo texts, which combo was edited (0 for the first, 1 for the
// second) and the pair NeueZeiten hands back. The cases cover an hour past 24, a reversed pair,
// two equal hours, an empty text and a fractional hour. For example, "8" to "8" with the second
// combo edited comes back as 8 to 9, and "24" to "24" with the first combo edited comes back as 23
// to 24.
TEST(Bereichsregeln, HourCombos)
{
    struct Fall {
        const char *von, *bis;
        int index;
        const char *neuVon, *neuBis;
    } faelle[] = {
        {"0", "30", 1, "0", "24"},   {"30", "12", 0, "12", "24"}, {"12", "8", 1, "8", "12"},
        {"8", "8", 1, "8", "9"},     {"24", "24", 0, "23", "24"}, {"", "5", 0, "", "5"},
        {"7.5", "7", 0, "7.5", "8"},
    };
    // The streamed input pair names the failing case, since every case runs in the same loop.
    for (const Fall& f : faelle) {
        const auto [von, bis] = NeueZeiten(QString::fromUtf8(f.von), QString::fromUtf8(f.bis), f.index);
        EXPECT_EQ(von, QString::fromUtf8(f.neuVon)) << f.von << "-" << f.bis;
        EXPECT_EQ(bis, QString::fromUtf8(f.neuBis)) << f.von << "-" << f.bis;
    }
}

// Zoom takes the current hours and a direction: 0 narrows and 1 widens. It returns an empty
// optional where the window beeps instead of changing the hours.
TEST(Bereichsregeln, ZoomToItsBeeps)
{
    // Fewer hours from 0 to 24: 22, 20, ... 2, 1, then a beep.
    QStringList schritte;
    std::pair<int, int> h{0, 24};
    // With direction 0 from 0 to 24, the end hour drops by two per step until 2, then to 1. The
    // next call returns nothing, which ends the loop.
    while (const auto neu = Zoom(h.first, h.second, 0)) {
        h = *neu;
        schritte << QString::number(h.second);
    }
    EXPECT_EQ(schritte.join(QLatin1Char(' ')), QStringLiteral("22 20 18 16 14 12 10 8 6 4 2 1"));
    EXPECT_FALSE(Zoom(0, 24, 1)) << "more hours at 0 to 24 beeps";
    // Widening grows the range by two hours. When the end is already at 24, the start moves down
    // instead, so 20 to 24 becomes 18 to 24.
    EXPECT_EQ(Zoom(20, 24, 1), std::make_pair(18, 24));
    EXPECT_EQ(Zoom(8, 11, 1), std::make_pair(8, 13));
    // The two hours are held within 0 to 24: 1 to 24 only reaches 0 to 24, and 8 to 23 only
    // reaches 8 to 24.
    EXPECT_EQ(Zoom(1, 24, 1), std::make_pair(0, 24));
    EXPECT_EQ(Zoom(8, 23, 1), std::make_pair(8, 24));
}

// DatumGeaendert takes the two dates, whether the end date was the one edited, and the longest
// range in days.
TEST(Bereichsregeln, DatesAndNavigation)
{
    const QDate m1(2026, 3, 1), m7(2026, 3, 7);
    // Beyond MaxTage the date that was not edited moves; a reversed range swaps.
    EXPECT_EQ(DatumGeaendert(m1, QDate(2026, 6, 1), true, 30), std::make_pair(QDate(2026, 5, 2), QDate(2026, 6, 1)));
    // Here the start was edited, so the end moves to 30 days after 1 January 2025, which is 31
    // January.
    EXPECT_EQ(DatumGeaendert(QDate(2025, 1, 1), m7, false, 30), std::make_pair(QDate(2025, 1, 1), QDate(2025, 1, 31)));
    EXPECT_EQ(DatumGeaendert(m7, m1, true, 30), std::make_pair(m1, m7));
    // A range of exactly MaxTage days is kept as it is.
    EXPECT_EQ(DatumGeaendert(m1, m1.addDays(30), true, 30), std::make_pair(m1, m1.addDays(30)));

    // The navigation keys shift the whole range. The second case shows that "WocheVor" moves by
    // the range's own length: 1 to 10 March is ten days, so the range becomes 11 to 20 March.
    struct Fall {
        const char* key;
        QDate ab, bis, neuAb, neuBis;
    } faelle[] = {
        {"WocheVor", m1, m7, QDate(2026, 3, 8), QDate(2026, 3, 14)},
        {"WocheVor", m1, QDate(2026, 3, 10), QDate(2026, 3, 11), QDate(2026, 3, 20)},
        {"WocheZurück", QDate(2026, 3, 8), QDate(2026, 3, 14), m1, m7},
        {"MonatVor", QDate(2026, 1, 31), QDate(2026, 2, 2), QDate(2026, 2, 28), QDate(2026, 3, 2)},
        {"MonatZurück", m1, m7, QDate(2026, 2, 1), QDate(2026, 2, 7)},
    };
    for (const Fall& f : faelle) {
        // The last argument is the day taken as today. Only "Heute" reads it in these cases.
        const Navigation n = Navigiere(QString::fromUtf8(f.key), f.ab, f.bis, QDate(2026, 12, 13));
        EXPECT_EQ(n.ab, f.neuAb) << f.key;
        EXPECT_EQ(n.bis, f.neuBis) << f.key;
        // The date keys leave the hours alone, so the hour pair stays empty.
        EXPECT_FALSE(n.stunden);
    }
    const Navigation heute = Navigiere(QStringLiteral("Heute"), m1, m7, QDate(2026, 12, 13));
    EXPECT_EQ(heute.ab, QDate(2026, 12, 13));
    EXPECT_EQ(heute.bis, QDate(2026, 12, 13));
    EXPECT_EQ(heute.stunden, std::make_pair(0, 24)) << "today to midnight, so a play at 23:30 shows";
}

TEST(Bereichsregeln, StoredValueAndDuration)
{
    // The stored value has one line per part, split by CRLF: the range as four fields split by
    // ';', then the layout. A value with no colour line leaves farben empty.
    const Wert zwei = LiesWert(QStringLiteral("2026-03-01;2026-03-07;8;12\r\n#2|x"));
    EXPECT_EQ(zwei.bereich, QStringList({"2026-03-01", "2026-03-07", "8", "12"}));
    EXPECT_FALSE(zwei.farben) << "two lines: the default colours";
    // LiesDatum reads ISO dates, day.month.year dates and month/day/year dates. It gives an empty
    // optional for text that is no date.
    EXPECT_EQ(LiesDatum(QStringLiteral("2026-03-01")), QDate(2026, 3, 1));
    EXPECT_EQ(LiesDatum(QStringLiteral("01.03.2026")), QDate(2026, 3, 1)) << "old short date";
    EXPECT_EQ(LiesDatum(QStringLiteral("3/1/2026")), QDate(2026, 3, 1));
    EXPECT_FALSE(LiesDatum(QStringLiteral("morgen")));
    // The colour goes out as one integer, red plus green times 256: 255 + 128 × 256 = 33023.
    const QString text = SchreibeWert(QDate(2026, 3, 1), QDate(2026, 3, 7), "8", "12", "#2|a", {QColor(255, 128, 0)});
    EXPECT_EQ(text, QStringLiteral("2026-03-01;2026-03-07;8;12\r\n#2|a\r\n33023"));
    // Reading the written text gives back the same colour, so a saved value survives the round
    // trip.
    EXPECT_EQ(LiesWert(text).farben->value(0), QColor(255, 128, 0));

    // Dauer writes minutes and two-digit seconds and does not wrap at an hour (3600 seconds gives
    // "60:00"). An unknown length gives an empty text.
    struct Fall {
        std::optional<qint64> sek;
        const char* text;
    } faelle[] = {{215, "3:35"}, {60, "1:00"}, {5, "0:05"}, {3600, "60:00"}, {std::nullopt, ""}};
    for (const Fall& f : faelle)
        EXPECT_EQ(Dauer(f.sek), QString::fromUtf8(f.text));
}

// ---- The window -----------------------------------------------------------------------------

class TitelAnzeigeTest : public testumgebung::MitHauptdatenbank {
protected:
    // Each test starts on a fresh main database with fixed rows, with message boxes, system
    // messages and beeps captured in fields. It also has the windows the tests open registered and
    // a shown main window.
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        // Both globals are process-wide, so each test sets them before any window reads them.
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::StatusBits = 0;
        // The language database is opened read-only from the delivery folder, as the windows look
        // up their texts in it.
        DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                             ";Mode=Read");
        // Three one-byte files back the titles' paths. The third name holds an apostrophe, a
        // dollar sign and double quotes, so a path handed to the player can be checked unchanged.
        musik = Pfad(QStringLiteral("musik"));
        QDir().mkpath(musik);
        for (const char* n : {"a.mp3", "b.mp3", "it's a $HOME \"x\".mp3"}) {
            QFile f(musik + QLatin1Char('/') + QString::fromUtf8(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        const std::string m = musik.toStdString();
        // Titles 1 to 3 have Vorrang 10, 3 and 5 and durations of 215, 60 and 100 seconds. The
        // five plays fall between 1 and 5 March, one of them at 23:30 on 3 March. The apostrophe
        // in the third path is doubled for SQL.
        Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (1, ''), (2, 'ABBA');"
            "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, InterpretID, Vorrang, Def2, DauerInSeks) VALUES"
            " (1, 'a', '" + m + "/a.mp3', 'Alpha', 2, 10, 1, 215),"
            " (2, 'b', '" + m + "/b.mp3', 'Beta', 2, 3, 2, 60),"
            " (3, 'c', '" + m + "/it''s a $HOME \"x\".mp3', 'Gamma', 1, 5, 3, 100);"
            "INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) VALUES"
            " (1, 1, '2026-03-01 08:00:00'), (2, 2, '2026-03-01 09:00:00'), (3, 1, '2026-03-02 10:00:00'),"
            " (4, 3, '2026-03-03 23:30:00'), (5, 1, '2026-03-05 07:00:00');");
        // Every message box text is recorded and answered with the field antwort, so a test picks
        // the answer before the call that asks.
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
            meldungen << text;
            return antwort;
        });
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen << text; });
        // Beeps are only counted, which lets tests check when an input was refused.
        frmTitelAnzeige::SetzePiep([this] { ++piepse; });
        // LogWahl is shared by all windows and outlives a test, so it is set back to the first log
        // here.
        frmTitelAnzeige::LogWahl() = 0;
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        StatistikModul::Registriere();
        // A plain widget is registered under the actions window's name, so the copy-for-CD tool
        // can open it and the test can read the properties it was given.
        Fensterregister::RegistriereFenster(QStringLiteral("frmAktionenAnzeigen"), [] {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("frmAktionenAnzeigen"));
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
        haupt = std::make_unique<frmMain>();
        haupt->resize(1400, 900);
        haupt->show();
        // Lets the main window finish showing before a test opens children in it.
        Warte();
    }
    void TearDown() override
    {
        // The main window goes first, so its children close while the hooks still point at this
        // fixture. Every hook is then emptied, since the lambdas capture this and would call into
        // a destroyed fixture in the next test.
        haupt.reset();
        Warte();
        // The player and clock live on a test's stack and are gone by now.
        planung::SetzeWinampSpieler(nullptr, nullptr);
        frmTitelAnzeige::SetzePiep({});
        frmTitelAnzeige::SetzeModalAnzeige({});
        Dateiwahl::SetzeZiel({});
        Fensterregister::LeereRegister();
        basTools::SetzeMsgBoxZiel({});
        Systemmeldung::SetzeZiel({});
        basGlobal::StatusBits = 0;
        MitHauptdatenbank::TearDown();
    }
    // The loop runs at least once. Deferred deletes are sent on each pass, so windows closed with
    // WA_DeleteOnClose are destroyed before the test goes on. With the default 0 ms it runs
    // exactly one pass.
    static void Warte(int ms = 0)
    {
        QElapsedTimer t;
        t.start();
        do {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } while (t.elapsed() < ms);
    }
    // A window opened as the planning dialog opens it: through the main window, then preset.
    frmTitelAnzeige* Oeffne(const char* ab = "2026-03-01", const char* bis = "2026-03-07", int von = 0, int bisH = 24,
                            int log = 0)
    {
        // The window is opened through the main window with an empty window state, then preset
        // through its invokable slot by name. An empty pointer comes back if the child is no
        // frmTitelAnzeige.
        QWidget* w = haupt->OeffneKind(QStringLiteral("frmTitelAnzeige"), {{QStringLiteral("Fensterstatus"), {}}});
        EXPECT_TRUE(QMetaObject::invokeMethod(w, "SetzteAnzeigeDaten", Q_ARG(QString, QString::fromUtf8(ab)),
                                              Q_ARG(QString, QString::fromUtf8(bis)), Q_ARG(int, von), Q_ARG(int, bisH),
                                              Q_ARG(int, log), Q_ARG(QString, QStringLiteral("Test"))));
        Warte();
        return qobject_cast<frmTitelAnzeige*>(w);
    }
    // Returns the TitLogIDs of the window's rows in row order, joined by commas. Recordset
    // positions start at 1.
    static QString Zeiten(frmTitelAnzeige* f)
    {
        QStringList z;
        jet::Recordset& rs = f->Zeilen();
        for (std::int64_t i = 1; i <= rs.RecordCount(); ++i)
            z << jet::ToQString(rs.ValueAt(i, rs.FieldIndex("TitLogID")));
        return z.join(QLatin1Char(','));
    }
    // Both combo texts are set first, then NeueZeiten is run with the index of the combo taken as
    // edited.
    static void Stunden(frmTitelAnzeige* f, const QString& von, const QString& bis, int index = 1)
    {
        f->ZeitCombo(0)->setEditText(von);
        f->ZeitCombo(1)->setEditText(bis);
        f->NeueZeiten(index);
    }

    // The folder holding the files that the titles' paths point to.
    QString musik;
    QStringList meldungen;
    // Returned by the message-box hook to every question.
    int antwort = 0;
    int piepse = 0;
    std::unique_ptr<frmMain> haupt;
};

// Plays are added today at 00:10 and 23:30, three days ago and four days ago. The menu opens three
// days either side of today, so the caption counts three plays and the play four days back is
// outside.
TEST_F(TitelAnzeigeTest, MenuOpensTheRealPlaysAroundToday)
{
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    Sql("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (2, '" + heute.toStdString() + " 00:10:00'), (2, '" +
        QDate::currentDate().addDays(-3).toString(Qt::ISODate).toStdString() + " 12:00:00'), (2, '" +
        QDate::currentDate().addDays(-4).toString(Qt::ISODate).toStdString() + " 12:00:00'), (1, '" + heute.toStdString() +
        " 23:30:00')");
    haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele"));
    Warte();
    const QList<QMdiSubWindow*> fenster = haupt->MdiArea()->subWindowList();
    ASSERT_EQ(fenster.size(), 1);
    auto* f = qobject_cast<frmTitelAnzeige*>(fenster.at(0)->widget());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->AbDat(), QDate::currentDate().addDays(-3));
    EXPECT_EQ(f->BisDat(), QDate::currentDate().addDays(3));
    EXPECT_EQ(std::make_pair(f->VonZeit(), f->BisZeit()), std::make_pair(0, 24));
    // The caption is the language text with the count of plays in brackets.
    EXPECT_EQ(f->windowTitle(), haupt->Text(7) + QStringLiteral(" [3]"));
    EXPECT_EQ(f->TitelCombo()->currentIndex(), 0);
    // Entry 0 of the title combo is the entry for all titles.
    EXPECT_EQ(f->TitelCombo()->currentText(), f->Text(10));

    // "Heute" shows today to midnight: the play at 23:30 too.
    f->Navigiere(QStringLiteral("Heute"));
    EXPECT_EQ(std::make_pair(f->VonZeit(), f->BisZeit()), std::make_pair(0, 24));
    // Both of today's plays count, the one at 23:30 included, because "Heute" gives the hours 0 to
    // 24.
    EXPECT_EQ(f->TAZ()->RecCount(), 2);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
}

// From 8 to 12, plays 1, 2 and 3 at 08:00, 09:00 and 10:00 are in. Play 4 at 23:30 and play 5 at
// 07:00 are out.
TEST_F(TitelAnzeigeTest, PresetRangeHoursAndScrollBar)
{
    frmTitelAnzeige* f = Oeffne("2026-03-01", "2026-03-07", 8, 12);
    ASSERT_TRUE(f && f->Geoeffnet());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Test [3]"));
    EXPECT_EQ(Zeiten(f), QStringLiteral("1,2,3"));
    // The scroll bar moves a window of four hours.
    EXPECT_EQ(f->Rollbalken()->maximum(), 20);
    EXPECT_EQ(f->Rollbalken()->pageStep(), 4);
    EXPECT_EQ(f->Rollbalken()->value(), 8);
    f->Rollbalken()->setValue(6);
    // Moving the bar to 6 gives 6 to 10. Play 5 at 07:00 comes in, and play 3 at 10:00 drops out,
    // so the end hour is not included.
    EXPECT_EQ(std::make_pair(f->VonZeit(), f->BisZeit()), std::make_pair(6, 10));
    EXPECT_EQ(Zeiten(f), QStringLiteral("1,2,5"));
    // Hour rules through the combos, and zoom with its beep.
    Stunden(f, QStringLiteral("6"), QStringLiteral("30"));
    EXPECT_EQ(std::make_pair(f->VonZeit(), f->BisZeit()), std::make_pair(6, 24));
    EXPECT_EQ(Zeiten(f), QStringLiteral("1,2,3,4,5"));
    // Typing takes digits and the full stop only.
    f->ZeitCombo(0)->lineEdit()->selectAll();
    // The letter is refused with one beep; the digits and the full stop are kept.
    QTest::keyClicks(f->ZeitCombo(0)->lineEdit(), QStringLiteral("1x.5"));
    EXPECT_EQ(f->ZeitCombo(0)->currentText(), QStringLiteral("1.5"));
    EXPECT_EQ(piepse, 1);
    piepse = 0;
    Stunden(f, QStringLiteral("0"), QStringLiteral("24"));
    // Widening the full day beeps and changes nothing. The zoom-in after it gives 0 to 22, which
    // drops play 4 at 23:30, and the page step follows the span.
    f->Zoom(1);
    EXPECT_EQ(piepse, 1);
    f->Zoom(0);
    EXPECT_EQ(f->BisZeit(), 22);
    EXPECT_EQ(f->Rollbalken()->pageStep(), 22);
    EXPECT_EQ(Zeiten(f), QStringLiteral("1,2,3,5"));
    // A range beyond the chart's limit is cut from the date that was not edited.
    const int maxTage = f->TAZ()->MaxTage();
    ASSERT_GT(maxTage, 0);
    // The end date is set beyond the limit, so the start follows it to exactly maxTage days
    // before.
    f->Datum(1)->setDate(QDate(2026, 3, 1).addDays(maxTage + 20));
    EXPECT_EQ(f->Datum(0)->date(), f->Datum(1)->date().addDays(-maxTage));
    f->Datum(0)->setDate(QDate(2026, 3, 10));
    // An end before the start swaps the two dates.
    f->Datum(1)->setDate(QDate(2026, 3, 5));
    EXPECT_EQ(f->Datum(0)->date(), QDate(2026, 3, 5)) << "swapped";
    EXPECT_EQ(f->Datum(1)->date(), QDate(2026, 3, 10));
    // Reloading 5 to 10 March with the hours still 0 to 22 leaves only play 5.
    f->DatumVerlassen();
    EXPECT_EQ(Zeiten(f), QStringLiteral("5"));
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
}

TEST_F(TitelAnzeigeTest, SavedValueRoundTrip)
{
    // Two lines (range and layout): the range opens, the colours are the defaults.
    Vorrangfarben::Tabelle()[0] = QColor(1, 2, 3);
    // The stored text ends in CRLF, so it splits into the range line and an empty layout line. Its
    // first date is in the day.month.year form.
    basTools::SetzeFormWert(QStringLiteral("frmTitelAnzeige"), QStringLiteral("01.03.2026;2026-03-02;8;12\r\n"));
    QWidget* w = haupt->OeffneKind(QStringLiteral("frmTitelAnzeige"), {});
    Warte();
    auto* f = qobject_cast<frmTitelAnzeige*>(w);
    ASSERT_TRUE(f && f->Geoeffnet());
    EXPECT_EQ(f->AbDat(), QDate(2026, 3, 1)) << "an old short date still reads";
    EXPECT_EQ(f->BisDat(), QDate(2026, 3, 2));
    EXPECT_EQ(std::make_pair(f->VonZeit(), f->BisZeit()), std::make_pair(8, 12));
    EXPECT_EQ(f->TAZ()->Farben().value(0), QColor(255, 255, 255));
    EXPECT_EQ(Zeiten(f), QStringLiteral("1,2,3"));
    // Closing the window stores its value again; the lines read back are checked below.
    f->parentWidget()->close();
    Warte();
    const QStringList zeilen = basTools::HoleFormWert(QStringLiteral("frmTitelAnzeige"), -1, {}).split(QStringLiteral("\r\n"));
    ASSERT_EQ(zeilen.size(), 3);
    // The range is written back with ISO dates whichever form it was read in.
    EXPECT_EQ(zeilen.at(0), QStringLiteral("2026-03-01;2026-03-02;8;12"));
    EXPECT_TRUE(zeilen.at(1).startsWith(QStringLiteral("#2|"))) << zeilen.at(1).toStdString();
    EXPECT_TRUE(zeilen.at(1).contains(QStringLiteral("TagTitel")));
    // Ten colours separated by ';'. The tenth, 255, packs as red with no green or blue under the
    // sum shown for SchreibeWert.
    EXPECT_EQ(zeilen.at(2).split(QLatin1Char(';')).size(), 10);
    EXPECT_EQ(zeilen.at(2).split(QLatin1Char(';')).at(9), QStringLiteral("255")) << "priority 10 red";
}

TEST_F(TitelAnzeigeTest, ConditionsNarrowAndARejectedOneFallsBackToAllTitles)
{
    frmTitelAnzeige* f = Oeffne();
    ASSERT_TRUE(f);
    // Only title 1 has Vorrang 10 and no title has 1, so the rows are its plays 1, 3 and 5. The
    // combo moves to the condition entry, with the value -2.
    f->SetzeVorrangFilter(QStringLiteral("Vorrang=1 OR Vorrang=10"));
    EXPECT_EQ(f->TitelWahl(), -2);
    EXPECT_EQ(f->TitelCombo()->currentText(), f->Text(9));
    EXPECT_EQ(Zeiten(f), QStringLiteral("1,3,5"));
    EXPECT_EQ(f->TAZ()->RecCount(), 3);
    // The caption counts only the plays the condition leaves.
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Test [3]"));

    // A typed condition goes through the editor; its columns are the log query's.
    f->TitelCombo()->setCurrentIndex(-1);
    frmTitelAnzeige::SetzeModalAnzeige([](QDialog* d) {
        auto* e = qobject_cast<frmSQLEingabe*>(d);
        // The condition names columns of the log query. It matches Beta, title 2, whose only play
        // is 2.
        e->TextBox()->setPlainText(QStringLiteral("WHERE TagTitel LIKE 'b*' AND TitelID = 2"));
        e->OK();
    });
    f->Navigiere(QStringLiteral("Auswahl"));
    EXPECT_EQ(f->AuswahlSQL(), QStringLiteral("WHERE TagTitel LIKE 'b*' AND TitelID = 2"));
    EXPECT_EQ(Zeiten(f), QStringLiteral("2"));

    // Rejected: one message, then all titles with the entry of all titles chosen.
    for (const char* schlecht : {"Vorrang = = 1", "1=1; DELETE FROM tblTitel", "Nichtda > 3"}) {
        meldungen.clear();
        f->SetzeVorrangFilter(QString::fromUtf8(schlecht));
        EXPECT_EQ(meldungen.size(), 1) << schlecht;
        EXPECT_EQ(f->TitelWahl(), -1) << schlecht;
        EXPECT_EQ(f->TitelCombo()->currentText(), f->Text(10)) << schlecht;
        EXPECT_EQ(Zeiten(f), QStringLiteral("1,2,3,4,5")) << schlecht;
        // A repaint after a refusal must not read the condition again, which would ask a second
        // time.
        f->update();
        Warte();
        EXPECT_EQ(meldungen.size(), 1) << "a paint asks nothing";
    }
    // Title rows still number three, so the DELETE in the refused text never ran.
    jet::Recordset n = TitelDB().OpenRecordset("SELECT COUNT(*) FROM tblTitel");
    EXPECT_EQ(n.Fields(0).GetValue().AsInt(), 3);

    // Cancelling the editor: all titles, an empty condition.
    frmTitelAnzeige::SetzeModalAnzeige([](QDialog* d) { qobject_cast<frmSQLEingabe*>(d)->Abbrechen(); });
    f->SetzeVorrangFilter(QStringLiteral("Vorrang=3"));
    f->Navigiere(QStringLiteral("Auswahl"));
    EXPECT_EQ(f->TitelWahl(), -1);
    EXPECT_TRUE(f->AuswahlSQL().isEmpty());

    // One title, then a range without it: no entry chosen, all titles shown.
    f->TitelCombo()->setCurrentIndex(f->TitelCombo()->findData(QVariant::fromValue<qint64>(3)));
    EXPECT_EQ(Zeiten(f), QStringLiteral("4"));
    // Title 3 has no play in 8 to 14 March, so no entry is chosen: TitelWahl is 0 and the combo
    // index is -1.
    f->Navigiere(QStringLiteral("WocheVor"));
    EXPECT_EQ(f->TitelWahl(), 0);
    EXPECT_EQ(f->TitelCombo()->currentIndex(), -1);
}

TEST_F(TitelAnzeigeTest, AFailedReadIsShownNotTakenForNoPlays)
{
    frmTitelAnzeige* f = Oeffne();
    ASSERT_TRUE(f);
    // Renaming the log table makes the next read fail.
    Sql("ALTER TABLE tblTitelLog RENAME TO tblWeg");
    f->Navigiere(QStringLiteral("WocheVor"));
    // The failure brings one message. Caption and chart keep the five plays read before, so a
    // failed read does not look like a range without plays.
    EXPECT_EQ(meldungen.size(), 1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Test [5]")) << "the caption keeps the last plays";
    EXPECT_EQ(f->TAZ()->RecCount(), 5);
}

TEST_F(TitelAnzeigeTest, AMissingPlannedLogReadsAsEmptyAndComboAndChartShowTheSameLog)
{
    // This database has never been planned: it has no PlaylistLog.
    frmTitelAnzeige* f = Oeffne();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TAZ()->RecCount(), 5);
    // Log 1 is the planned log. Its missing table reads as no rows without a message, and chart,
    // grid, caption and combo all agree on it.
    f->LogGewaehlt(1);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->Log(), 1);
    EXPECT_EQ(f->LogCombo()->currentData().toInt(), 1);
    EXPECT_EQ(f->TAZ()->RecCount(), 0);
    EXPECT_TRUE(f->TAZ()->Kaesten().isEmpty());
    EXPECT_EQ(f->Gitter()->Modell()->rowCount(), 0);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Test [0]"));
    // With no plays, the title combo keeps only its two fixed entries.
    EXPECT_EQ(f->TitelCombo()->count(), 2) << "only the entries for all titles and the condition";

    // Opened on the planned log, as the planning dialog does.
    frmTitelAnzeige* g = Oeffne("2026-03-01", "2026-03-07", 0, 24, 1);
    ASSERT_TRUE(g);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(g->LogCombo()->currentData().toInt(), 1);
    EXPECT_EQ(g->TAZ()->RecCount(), 0);
    EXPECT_EQ(g->windowTitle(), QStringLiteral("Test [0]"));

    // A log that exists but cannot be read: the failure is shown, and combo and chart stay on
    // the log the chart still shows.
    f->LogGewaehlt(0);
    ASSERT_EQ(f->TAZ()->RecCount(), 5);
    // The view exists but refers to a table that is not there, so reading log 1 now fails.
    Sql("CREATE VIEW PlaylistLog AS SELECT * FROM tblGibtEsNicht");
    f->LogGewaehlt(1);
    EXPECT_EQ(meldungen.size(), 1);
    // After the failure, Log and the combo's item data both stay at 0, matching the five plays the
    // chart still shows.
    EXPECT_EQ(f->Log(), 0);
    EXPECT_EQ(f->LogCombo()->currentData().toInt(), 0);
    EXPECT_EQ(f->TAZ()->RecCount(), 5);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Test [5]"));
}

TEST_F(TitelAnzeigeTest, TwoWindowsKeepTheirOwnRowsAndLog)
{
    // The planned log gets two plays on 2 March, both of title 2.
    Sql("CREATE TABLE PlaylistLog (TitLogID INTEGER PRIMARY KEY AUTOINCREMENT, TitelID INTEGER, Einsatz DATETIME TEXT);"
        "INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (2, '2026-03-02 09:00:00'), (2, '2026-03-02 10:00:00')");
    frmTitelAnzeige* a = Oeffne();
    frmTitelAnzeige* b = Oeffne("2026-03-01", "2026-03-02", 0, 24, 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Log(), 0);
    EXPECT_EQ(b->Log(), 1) << "the log comes from the preset";
    // LogWahl is shared and holds the log chosen last, here by b's preset.
    EXPECT_EQ(frmTitelAnzeige::LogWahl(), 1);
    EXPECT_EQ(a->Gitter()->Modell()->rowCount(), 5);
    EXPECT_EQ(b->Gitter()->Modell()->rowCount(), 2);
    // The log combo offers only the two logs here.
    EXPECT_EQ(b->LogCombo()->count(), 2) << "no StundenLog";

    // A log change in one window leaves the other's grid and chart.
    a->LogGewaehlt(1);
    EXPECT_EQ(a->Log(), 1);
    // After the log change no title entry is chosen: TitelWahl is 0, as when a range lacks the
    // chosen title.
    EXPECT_EQ(a->TitelWahl(), 0);
    EXPECT_EQ(a->TAZ()->RecCount(), 2);
    b->LogGewaehlt(0);
    // These changes are b's alone. The move back from 1–2 March finds no plays in its grid, while
    // a keeps its two rows and chart.
    b->Navigiere(QStringLiteral("WocheZurück"));
    EXPECT_EQ(a->Gitter()->Modell()->rowCount(), 2);
    EXPECT_EQ(a->TAZ()->RecCount(), 2);
    EXPECT_EQ(b->Gitter()->Modell()->rowCount(), 0);
    // A new window starts on the log chosen last.
    QWidget* c = haupt->OeffneKind(QStringLiteral("frmTitelAnzeige"), {});
    Warte();
    // b's switch back to log 0 was the last choice, so a new window starts on it.
    EXPECT_EQ(qobject_cast<frmTitelAnzeige*>(c)->Log(), 0);
}

TEST_F(TitelAnzeigeTest, LiveRefreshReadsNewTitlesAndOnlyForRealPlaysWithTheChart)
{
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    // The window shows today only, which has no plays until the insert below.
    frmTitelAnzeige* f = Oeffne(heute.toUtf8().constData(), heute.toUtf8().constData());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TAZ()->RecCount(), 0);
    Sql("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (3, '" + heute.toStdString() + " 00:05:00')");
    // The timer slot is called directly instead of waiting for the timer.
    f->timAktualisiere_Timer();
    EXPECT_EQ(f->TAZ()->RecCount(), 1);
    EXPECT_EQ(f->TAZ()->Kaesten().size(), 1) << "the new title's play is drawn";
    // The new play's title joins the title combo after the two fixed entries.
    EXPECT_EQ(f->TitelCombo()->count(), 3);
    // Grid shown: no live refresh.
    Sql("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (3, '" + heute.toStdString() + " 00:15:00')");
    // While the grid is shown the refresh reads nothing. The second "Liste" switches back to the
    // chart, and the next refresh picks up both new plays.
    f->Werkzeug(QStringLiteral("Liste"));
    f->timAktualisiere_Timer();
    EXPECT_EQ(f->TAZ()->RecCount(), 1);
    f->Werkzeug(QStringLiteral("Liste"));
    f->timAktualisiere_Timer();
    EXPECT_EQ(f->TAZ()->RecCount(), 2);
    // The timer runs only while the window is active.
    EXPECT_TRUE(f->Aktualisierer()->isActive());
    // Deactivating the window stops the refresh timer.
    f->Form_Deactivate();
    EXPECT_FALSE(f->Aktualisierer()->isActive());
}

// Another program holds the database: neither timer waits for it nor tells it; the first
// refresh after the hold draws the play written meanwhile.
TEST_F(TitelAnzeigeTest, TheTimersDoNotWaitForAHeldDatabaseAndCatchUpAfterIt)
{
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    frmTitelAnzeige* f = Oeffne(heute.toUtf8().constData(), heute.toUtf8().constData());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TAZ()->RecCount(), 0);
    meldungen.clear();
    // Another connection takes a lock on the database file, writes a play while holding it, then
    // starts counting the times it made someone wait.
    testsupport::Sperrhalter halter(Pfad(QStringLiteral("ZQ.mdb")).toStdString());
    halter.Halte();
    halter.Schreibe("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (3, '" + heute.toStdString() + " 00:05:00')");
    halter.Zaehle();
    // Three ticks of both timers under the hold must not wait, show a message or read the new
    // play.
    for (int takt = 0; takt < 3; ++takt) {
        f->timAktualisiere_Timer();
        f->timSongPlay_Timer();
    }
    EXPECT_EQ(halter.pausen, 0) << halter.gewartetMs << " ms";
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->TAZ()->RecCount(), 0);
    // Once the hold is released, a single refresh reads and draws the play.
    halter.Frei();
    f->timAktualisiere_Timer();
    EXPECT_EQ(f->TAZ()->RecCount(), 1);
    EXPECT_EQ(f->TAZ()->Kaesten().size(), 1);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
}

TEST_F(TitelAnzeigeTest, HoverLabelNamesTheStoredTimeOfAPlayInsideTheSpringGap)
{
    // 02:30 on 29 March 2026 is no moment in Berlin, yet the log holds it.
    const QByteArray alt = qgetenv("TZ");
    const bool hatte = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto zurueck = qScopeGuard([&] {
        if (hatte)
            qputenv("TZ", alt);
        else
            qunsetenv("TZ");
        tzset();
    });
    // A two-hour offset in July shows the zone really took effect. Otherwise the spring gap would
    // not exist and the test would prove nothing.
    ASSERT_EQ(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc(), 7200) << "is tzdata installed?";
    Sql("INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) VALUES (9, 2, '2026-03-29 02:30:00')");
    frmTitelAnzeige* f = Oeffne("2026-03-29", "2026-03-29");
    ASSERT_TRUE(f);
    // The label for play 9 has four lines. Its third line must show the stored 02:30 and the date
    // in the locale's short form, not a moved time.
    f->ZeigeTitelInfo(9, 3000, 3000);
    const QStringList zeilen = f->TitelInfo()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_TRUE(zeilen[2].contains(QLocale().toString(QTime(2, 30), QLocale::ShortFormat))) << zeilen[2].toStdString();
    EXPECT_TRUE(zeilen[2].contains(QLocale().toString(QDate(2026, 3, 29), QLocale::ShortFormat))) << zeilen[2].toStdString();
}

TEST_F(TitelAnzeigeTest, HoverLabelAndClickToPlay)
{
    // The fake clock drives the fake player, and both are installed so that starting a title
    // reaches the player.
    winamp::FakeClock uhr;
    winamp::FakePlayer player(uhr);
    player.Launch();
    planung::SetzeWinampSpieler(&player, &uhr);
    basGlobal::WinampPfad = QStringLiteral("/usr/bin/mpv");
    frmTitelAnzeige* f = Oeffne();
    ASSERT_TRUE(f);
    f->resize(1200, 700);
    Warte();
    struct Fall {
        qint64 logID;
        const char* dauer;
    } faelle[] = {{1, "3:35"}, {2, "1:00"}};
    for (const Fall& fall : faelle) {
        f->ZeigeTitelInfo(fall.logID, 3000, 3000);
        EXPECT_TRUE(f->TitelInfo()->isVisibleTo(f));
        EXPECT_TRUE(f->TitelInfo()->text().endsWith(QLatin1Char('\n') + QString::fromUtf8(fall.dauer)))
            << f->TitelInfo()->text().toStdString();
        // For this pointer position the label sits above and to the left, its bottom right corner
        // at (199, 199).
        EXPECT_EQ(f->TitelInfo()->geometry().bottomRight(), QPoint(199, 199)) << "above and left of the pointer";
    }
    f->ZeigeTitelInfo(1, 15, 15);
    EXPECT_EQ(f->TitelInfo()->pos(), QPoint(1, 1)) << "at the pointer near the top left edge";
    // Log ID 0 hides the label.
    f->ZeigeTitelInfo(0, 15, 15);
    EXPECT_FALSE(f->TitelInfo()->isVisibleTo(f));

    // Collects the file names of the starts that pass the add switch and one path, in start order.
    auto gespielt = [&] {
        QStringList l;
        for (const auto& s : player.Starts())
            if (s.size() == 3 && s[1] == winamp::kSwitchAdd)
                l << QFileInfo(QString::fromStdString(s[2])).fileName();
        return l.join(QLatin1Char(','));
    };
    f->TAZ_TitelUnterMaus(1, Qt::LeftButton, 0, 0);
    // A second click on the box just played starts nothing.
    f->TAZ_TitelUnterMaus(1, Qt::LeftButton, 0, 0);
    EXPECT_EQ(gespielt(), QStringLiteral("a.mp3")) << "the same box twice plays once";
    // The test expects bit 16 of StatusBits set once a title has been started.
    EXPECT_TRUE(basGlobal::StatusBits & 16);
    f->TAZ_TitelUnterMaus(2, Qt::LeftButton, 0, 0);
    // Another box, then the first one again, each starts a title.
    f->TAZ_TitelUnterMaus(1, Qt::LeftButton, 0, 0);
    EXPECT_EQ(gespielt(), QStringLiteral("a.mp3,b.mp3,a.mp3"));
}

TEST_F(TitelAnzeigeTest, PlaylistCopyAndSongPlay)
{
    frmTitelAnzeige* f = Oeffne();
    ASSERT_TRUE(f);
    // "M3U" with one title: its plays in time order.
    const QString datei = Pfad(QStringLiteral("liste.m3u"));
    // The file dialog hook returns the playlist path without asking.
    Dateiwahl::SetzeZiel([&](const Dateiwahl::Anfrage&) { return datei; });
    antwort = 1;   // no, not played
    f->TitelCombo()->setCurrentIndex(f->TitelCombo()->findData(QVariant::fromValue<qint64>(1)));
    // The grid is sorted newest first before the export. Title 1's three plays go out as three
    // lines of the same path, each ending in CRLF.
    f->Gitter()->Modell()->Recordset().SetSort("Einsatz DESC");
    f->Werkzeug(QStringLiteral("M3U"));
    QFile m3u(datei);
    ASSERT_TRUE(m3u.open(QIODevice::ReadOnly));
    const QString a = musik + QStringLiteral("/a.mp3");
    EXPECT_EQ(QString::fromUtf8(m3u.readAll()), a + "\r\n" + a + "\r\n" + a + "\r\n");

    // "FürCDKopieren": title keys in order of play, action 2; a range without plays beeps.
    f->TitelCombo()->setCurrentIndex(0);
    f->Werkzeug(QStringLiteral("FürCDKopieren"));
    QWidget* aktionen = nullptr;
    for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
        if (s->widget()->objectName() == QLatin1String("frmAktionenAnzeigen"))
            aktionen = s->widget();
    ASSERT_TRUE(aktionen);
    EXPECT_EQ(aktionen->property("Aktion").toInt(), 2);
    QStringList folge;
    for (const QVariant& v : aktionen->property("TitelFolge").toList())
        folge << v.toString();
    EXPECT_EQ(folge.join(QLatin1Char(',')), QStringLiteral("1,2,1,3,1"));
    aktionen->parentWidget()->close();
    Warte();
    // The plays window is made the active subwindow again before its next tool runs.
    haupt->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
    // April has no plays, so the copy tool beeps instead of opening a window.
    f->Navigiere(QStringLiteral("MonatVor"));
    f->Werkzeug(QStringLiteral("FürCDKopieren"));
    EXPECT_EQ(piepse, 1);

    // "SongPlay": off without the grid or a selection; the selected rows' paths in selection
    // order, each its own argument, unchanged.
    winamp::FakeClock uhr;
    winamp::FakePlayer player(uhr);
    player.Launch();
    planung::SetzeWinampSpieler(&player, &uhr);
    // Back to March with a fake player installed. The SongPlay button's state is set by the timer
    // slot, called here after each change.
    f->Navigiere(QStringLiteral("MonatZurück"));
    f->timSongPlay_Timer();
    EXPECT_FALSE(f->Knopf(QStringLiteral("SongPlay"))->isEnabled());
    f->Werkzeug(QStringLiteral("Liste"));
    // While the grid is shown, the "Liste" button carries the image and tip for going back to the
    // chart.
    EXPECT_EQ(f->Knopf(QStringLiteral("Liste"))->property("Bild").toString(), QStringLiteral("Grafik"));
    EXPECT_EQ(f->Knopf(QStringLiteral("Liste"))->toolTip(), f->Text(1));
    f->timSongPlay_Timer();
    EXPECT_FALSE(f->Knopf(QStringLiteral("SongPlay"))->isEnabled());
    // Rows 4 and 2 are selected in that order. They are play 4 (title 3, the odd file name) and
    // play 2 (b.mp3), and the player gets the paths in selection order.
    f->Gitter()->Auswahl().SetzeListe({4, 2});
    f->timSongPlay_Timer();
    EXPECT_TRUE(f->Knopf(QStringLiteral("SongPlay"))->isEnabled());
    f->Werkzeug(QStringLiteral("SongPlay"));
    std::vector<std::string> pfade;
    for (const auto& s : player.Starts())
        if (s.size() == 3 && s[1] == winamp::kSwitchAdd)
            pfade.push_back(s[2]);
    ASSERT_EQ(pfade.size(), 2u);
    // The path with apostrophe, dollar sign and quotes arrives as one argument, exactly as stored.
    EXPECT_EQ(pfade[0], musik.toStdString() + "/it's a $HOME \"x\".mp3");
    EXPECT_EQ(pfade[1], musik.toStdString() + "/b.mp3");
    EXPECT_TRUE(basGlobal::StatusBits & 16);
    // Switching back to the chart restores the list image and tip and turns SongPlay off again.
    f->Werkzeug(QStringLiteral("Liste"));
    EXPECT_EQ(f->Knopf(QStringLiteral("Liste"))->property("Bild").toString(), QStringLiteral("Liste"));
    EXPECT_EQ(f->Knopf(QStringLiteral("Liste"))->toolTip(), f->Text(0));
    f->timSongPlay_Timer();
    EXPECT_FALSE(f->Knopf(QStringLiteral("SongPlay"))->isEnabled());
}

TEST_F(TitelAnzeigeTest, GridCommandsAndPopupsWhileActive)
{
    frmTitelAnzeige* f = Oeffne();
    ASSERT_TRUE(f);
    // Opening makes the window the active child, which sets the visibility and enabled state of
    // the main window's shared menu items.
    EXPECT_EQ(haupt->AktivesKindfenster(), f);
    EXPECT_TRUE(haupt->Aktion(QStringLiteral("mnuSammelPopsSuchen"))->isVisible());
    EXPECT_FALSE(haupt->Aktion(QStringLiteral("mnuSammelPopsSongsCopy"))->isVisible());
    EXPECT_FALSE(haupt->Aktion(QStringLiteral("mnuSammelPopsSongsTaggen"))->isEnabled());
    EXPECT_TRUE(f->Controller().MachPopUps());
    ASSERT_EQ(haupt->AktivesKind(), static_cast<IKindfenster*>(f));
    // The window answers data-menu actions and pop-up setup, and nothing else.
    EXPECT_EQ(f->Beantwortet(), unsigned(IKindfenster::kDatenMenueAktion | IKindfenster::kPopUpSet));
    const QVector<grids::Spalte> spalten = f->Gitter()->Modell()->Spalten();
    ASSERT_FALSE(spalten.isEmpty());
    // The grid's columns start with the play time and end with the ID.
    EXPECT_EQ(spalten.first().dataField, QStringLiteral("Einsatz"));
    EXPECT_EQ(spalten.last().caption, QStringLiteral("ID"));
    // Once deactivated, the window no longer builds pop-ups.
    f->Form_Deactivate();
    EXPECT_FALSE(f->Controller().MachPopUps());
}

// In the grid a title has a row for each of its plays: "Ersetzen" goes on at the play after the one
// it replaced, never back to an earlier play of the title that follows, nor to titles the user had
// passed. The title column and the interpreter column; the database is read by the outside tool.
TEST_F(TitelAnzeigeTest, ReplaceInTheGridGoesOnFromThePlayItReplaced)
{
    // The search-and-replace dialog is registered and its beep counted. The guard empties the hook
    // again when the test ends.
    EditorModul::Registriere();
    int pieps = 0;
    frmSuchenErsetzen::SetzePiep([&pieps] { ++pieps; });
    const auto piep = qScopeGuard([] { frmSuchenErsetzen::SetzePiep({}); });
    // The plays in time order, keys 11 to 17: Gamma, Delta, Echo, Gamma, Beta, Delta, Alpha. Each
    // title's interpreter has the title's name; "e" is in Beta, Delta and Echo. The interpreters the
    // replacement names are there: a replacement that only changes the letter case points a title
    // at its own entry, which changes nothing of it.
    Sql("DELETE FROM tblTitelLog;"
        "INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES"
        " (11, 'Alpha'), (12, 'Beta'), (13, 'Gamma'), (14, 'Delta'), (15, 'Echo'), (16, 'Bata'), (17, 'Dalta');"
        "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, Vorrang, Def2, DauerInSeks) VALUES"
        " (4, 'd', '/m/d.mp3', 'Delta', 5, 1, 100), (5, 'e', '/m/e.mp3', 'Echo', 5, 1, 100);"
        "UPDATE tblTitel SET InterpretID = 10 + TitelID;"
        "INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) VALUES"
        " (11, 3, '2026-03-02 08:00:00'), (12, 4, '2026-03-02 09:00:00'), (13, 5, '2026-03-02 10:00:00'),"
        " (14, 3, '2026-03-02 11:00:00'), (15, 2, '2026-03-02 12:00:00'), (16, 4, '2026-03-02 13:00:00'),"
        " (17, 1, '2026-03-02 14:00:00')");
    // Lists the IDs of titles with a change stamp, showing which titles a replace actually wrote.
    const QString gestempelt = QStringLiteral("SELECT group_concat(TitelID) FROM (SELECT TitelID FROM tblTitel"
                                              " WHERE GeändertAm IS NOT NULL ORDER BY TitelID)");
    // The same run is done once on the title column, replacing with "E", and once on the
    // interpreter column, replacing with "a". Stamps are cleared first each time.
    for (const auto& [feld, ersatz] : {std::pair{"TagTitel", "E"}, std::pair{"Interpret", "a"}}) {
        SCOPED_TRACE(feld);
        Sql("UPDATE tblTitel SET GeändertAm = NULL, GeändertVon = NULL");
        frmTitelAnzeige* f = Oeffne();
        ASSERT_TRUE(f);
        f->Werkzeug(QStringLiteral("Liste"));
        grids::DatenGitter* g = f->Gitter();
        ASSERT_EQ(g->Modell()->rowCount(), 7);
        // Gives the log key of the grid's current row, which the steps follow play by play.
        const auto aktuell = [g] { return g->Modell()->Schluessel(g->currentIndex().row()); };
        int spalte = -1;
        for (int i = 0; i < g->Modell()->Spalten().size(); ++i)
            if (g->Modell()->Spalten()[i].dataField == QLatin1String(feld))
                spalte = i;
        ASSERT_GE(spalte, 0);
        // The search starts on the first play, Gamma, in the chosen column.
        g->setCurrentIndex(g->Modell()->index(0, spalte));
        f->Controller().DatenMenueAktion(QStringLiteral("Ersetzen"), true);
        Warte();
        QPointer<frmSuchenErsetzen> se = frmSuchenErsetzen::Instanz();
        ASSERT_TRUE(se->isVisible() && se->ErsatzSichtbar());
        se->Suchfeld()->setText(QStringLiteral("e"));
        se->Ersatzfeld()->setText(QString::fromUtf8(ersatz));
        // Button 0 moves to the next hit, play 12 (Delta).
        se->Knopf(0)->click();
        ASSERT_EQ(aktuell(), 12);
        // The user goes to the end and back up to a play that is no hit; the search finds the next.
        g->setFocus();
        // Ctrl+End goes to play 17; three rows up is play 14 (Gamma again), which has no "e".
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(g, Qt::Key_Up);
        ASSERT_EQ(aktuell(), 14);
        // From play 14 the next hit is play 15, Beta.
        se->Knopf(0)->click();
        ASSERT_EQ(aktuell(), 15);
        pieps = 0;
        struct Schritt {
            const char* geschrieben;
            qint64 danach;
            int pieps;
        } const schritte[] = {{"2", 16, 0}, {"2,4", 16, 1}, {"2,4", 16, 2}};
        for (const Schritt& schritt : schritte) {
            SCOPED_TRACE(schritt.geschrieben);
            se->Knopf(2)->click();
            // The stamps are read by the sqlcipher tool outside this process, so they must already
            // be written to the database file.
            EXPECT_EQ(testhilfe::Sqlcipher(Pfad(QStringLiteral("ZQ.mdb")), gestempelt), std::string(schritt.geschrieben) + "\n");
            EXPECT_EQ(aktuell(), schritt.danach);
            EXPECT_EQ(pieps, schritt.pieps);
        }
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
        // Button 4 is pressed, then the window is closed. The dialog is gone once events have run.
        se->Knopf(4)->click();
        f->parentWidget()->close();
        Warte();
        ASSERT_TRUE(se.isNull());
    }
}

// The window reads its range in short steps while the event loop runs: the chart's plays, the
// rows of a condition and the grid's rows read when first needed each let a timer of no interval
// tick while plays are still to come, and the window shows the whole range. A window closed while
// it reads gives the reading up, and closes once it has.
TEST_F(TitelAnzeigeTest, TheRangeIsReadInStepsWhileTheEventLoopRuns)
{
    // Adds 300 plays on 4 March, one a minute from 00:01 to 05:00, cycling over titles 1 to 3, for
    // 305 plays in all.
    Sql("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300)"
        " INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) SELECT 100 + x, 1 + x % 3,"
        " printf('2026-03-04 %02d:%02d:00', x / 60, x % 60) FROM n;");
    frmTitelAnzeige* f = Oeffne();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->TAZ()->RecCount(), 305);
    // Every look at the reading clock moves it on by 10 ms: a step of reading takes a few rows.
    std::chrono::steady_clock::time_point jetzt{};
    // Each look at the reading clock moves it 10 ms. A step of reading ends after a few rows, and
    // the count of zero-interval ticks shows the event loop ran between steps.
    jet::SetReadingClock([&jetzt] { return jetzt += std::chrono::milliseconds(10); });
    const auto uhr = qScopeGuard([] { jet::SetReadingClock({}); });
    int takte = 0;
    std::function<void()> beimTakt;
    QTimer takt;
    takt.setInterval(0);
    // Counts ticks and runs beimTakt, which the close case sets to act partway through a reading.
    QObject::connect(&takt, &QTimer::timeout, [&] {
        ++takte;
        if (beimTakt)
            beimTakt();
    });
    struct Fall {
        const char* name;
        std::function<void()> tu;
    };
    const Fall faelle[] = {
        {"the chart of all titles", [&] { EXPECT_TRUE(f->ZeigeAnzeigeNeu()); }},
        {"a condition", [&] { f->SetzeVorrangFilter(QStringLiteral("Vorrang >= 0")); }},
        {"the grid's rows when first needed", [&] {
             // Clearing the condition is a reading of its own, so the tick count is reset before
             // the grid's rows are asked for.
             f->SetzeVorrangFilter(QString());
             takte = 0;
             f->Zeilen();
         }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        takte = 0;
        takt.start();
        fall.tu();
        takt.stop();
        // More than five ticks means the reading gave way to the event loop several times, yet all
        // 305 plays arrive.
        EXPECT_GT(takte, 5);
        EXPECT_EQ(f->TAZ()->RecCount(), 305);
        EXPECT_EQ(f->Zeilen().RecordCount(), 305);
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    }

    const QPointer<frmTitelAnzeige> da(f);
    // The window is closed on the third tick, while it is still reading.
    beimTakt = [&] {
        if (takte == 3)
            f->parentWidget()->close();
    };
    takte = 0;
    takt.start();
    EXPECT_TRUE(f->ZeigeAnzeigeNeu());
    takt.stop();
    // The window must survive its own reading call. The reading must stop soon after the close,
    // and the window must be gone after the next event pass.
    ASSERT_TRUE(da) << "the window went away under its own reading";
    EXPECT_LT(takte, 10) << "the reading went on after the close";
    Warte();
    EXPECT_TRUE(da.isNull()) << "the window stayed open";
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
}

} // namespace

namespace {

// The hour bar's own repeat goes on while the window reads the hours it moved to: once no reading
// is pending, the bar, the hour boxes and the chart show the same hours (the bar goes back to the
// hours read). The zoom buttons take the same road.
TEST_F(TitelAnzeigeTest, TheHourBarShowsTheHoursReadAfterStepsDuringAReading)
{
    // Adds one play for every minute of 4 March, 1440 in all, so any hour range has many rows to
    // read.
    Sql("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 1439)"
        " INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) SELECT 100 + x, 1 + x % 3,"
        " printf('2026-03-04 %02d:%02d:00', x / 60, x % 60) FROM n;");
    // Starts on 8 to 12, a four-hour page on the bar.
    frmTitelAnzeige* f = Oeffne("2026-03-01", "2026-03-07", 8, 12);
    ASSERT_TRUE(f && f->Geoeffnet());
    // Every look at the reading clock moves it on by 10 ms: a reading of the hours takes many steps.
    std::chrono::steady_clock::time_point jetzt{};
    jet::SetReadingClock([&jetzt] { return jetzt += std::chrono::milliseconds(10); });
    const auto uhr = qScopeGuard([] { jet::SetReadingClock({}); });
    QScrollBar* bar = f->Rollbalken();
    struct Fall {
        const char* name;
        std::function<void()> beginne;
    };
    // A reading begins either with one step of the bar's arrow or with a zoom-in.
    const Fall faelle[] = {
        {"the bar's arrow", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"a zoom button", [&] { f->Zoom(0); }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        int takte = 0, schritte = 0;
        QTimer takt;
        takt.setInterval(0);
        QObject::connect(&takt, &QTimer::timeout, [&] {
            // The arrow held: the bar's repeat steps on while the reading runs.
            if (++takte % 2 == 0 && schritte < 3) {
                ++schritte;
                bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            }
        });
        takt.start();
        fall.beginne();
        takt.stop();
        Warte();
        // All three extra steps must happen during the reading.
        EXPECT_EQ(schritte, 3) << "the reading took " << takte << " ticks";
        // Once nothing is pending, the bar, the two hour combos, the chart and the window must
        // name the same hours.
        const int von = Bereichsregeln::Stunde(f->ZeitCombo(0)->currentText());
        const int bis = Bereichsregeln::Stunde(f->ZeitCombo(1)->currentText());
        EXPECT_EQ(bar->value(), von);
        EXPECT_EQ(bar->value() + bar->pageStep(), bis);
        EXPECT_EQ(std::make_pair(f->TAZ()->Von(), f->TAZ()->Bis()), std::make_pair(von, bis));
        EXPECT_EQ(std::make_pair(f->VonZeit(), f->BisZeit()), std::make_pair(von, bis));
    }
}

} // namespace
