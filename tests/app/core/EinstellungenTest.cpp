/*
 * Tests the options kept in the frmMain row of tblUserFormDaten. SonstigeWerte is one text of
 * lines split by CR LF, written and read through basTools::SetzeOption and HoleOption. The file
 * also tests per-form values, stored window positions, locale-free parsing of numbers and dates,
 * and basStart::ConfigInit filling missing defaults. The fixture reads and writes the raw row
 * through TitelDB, so each test can compare what basTools stores with the exact text in the
 * database.
 */
#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/start/basStart.h"
#include "core/basTools.h"

#include <QGuiApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace {

using testumgebung::MitHauptdatenbank;

// The fixture adds raw access to the option row on top of the prepared main database.
class Einstellungen : public MitHauptdatenbank {
protected:
    // The stored option row, or "<none>".
    std::string Optionszeile()
    {
        jet::Recordset rs = TitelDB().OpenRecordset(
            "SELECT SonstigeWerte FROM tblUserFormDaten WHERE UserName = 'Quilvaren' AND Formular = 'frmMain'");
        if (rs.Eof())
            return "<none>";
        const jet::Value v = rs.GetValue("SonstigeWerte");
        return v.IsNull() ? "<null>" : v.AsText();
    }
    void SetzeOptionszeile(const std::string& text)
    {
        // Always inserts, so a test calls it at most once, before basTools has created the row
        // itself.
        TitelDB().Execute("INSERT INTO tblUserFormDaten (UserName, Formular, SonstigeWerte) VALUES "
                          "('Quilvaren', 'frmMain', ?)",
                          {text});
    }
};

struct OptionFall {
    const char* name;
    const char* vorher;  // stored text, nullptr for no row
    // Zero-based index of the line to write.
    int zeile;
    QVariant wert;
    // The exact raw text expected in SonstigeWerte afterwards.
    const char* nachher;
};

void PrintTo(const OptionFall& f, std::ostream* os) { *os << f.name; }

class OptionSchreiben : public Einstellungen, public ::testing::WithParamInterface<OptionFall> {};

TEST_P(OptionSchreiben, StoresTheRowAsText)
{
    const OptionFall& f = GetParam();
    if (f.vorher)
        SetzeOptionszeile(f.vorher);
    // A refused value leaves the row unchanged, so those cases expect the previous text as
    // nachher.
    basTools::SetzeOption(f.zeile, f.wert);
    EXPECT_EQ(Optionszeile(), f.nachher);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OptionSchreiben,
    ::testing::Values(
        OptionFall{"FirstWriteMakesTheRow", nullptr, 0, QStringLiteral("a"), "a"},
        OptionFall{"LineFiveOfEmptyRowFiveSeparators", "", 5, QStringLiteral("x"), "\r\n\r\n\r\n\r\n\r\nx"},
        OptionFall{"ReplacesOneLine", "a\r\nb\r\nc", 1, QStringLiteral("B"), "a\r\nB\r\nc"},
        OptionFall{"ApostropheStoredAsItIs", "a", 3, QStringLiteral("/home/o'brien/"), "a\r\n\r\n\r\n/home/o'brien/"},
        OptionFall{"LineSixKeepsItsCarriageReturns", "a", 6, QStringLiteral("V\rD2\rD3"),
                   "a\r\n\r\n\r\n\r\n\r\n\r\nV\rD2\rD3"},
        OptionFall{"LineFeedRefused", "a\r\nb", 1, QStringLiteral("x\ny"), "a\r\nb"},
        OptionFall{"CarriageReturnOutsideLineSixRefused", "a\r\nb", 1, QStringLiteral("x\ry"), "a\r\nb"},
        OptionFall{"CrLfRefusedEvenOnLineSix", "a", 6, QStringLiteral("x\r\ny"), "a"},
        OptionFall{"NumbersLocaleFree", "", 0, QVariant(2.5), "2.5"},
        OptionFall{"DatesAsIsoText", "", 0, QVariant(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 0))),
                   "2024-03-01 09:05:00"},
        OptionFall{"BooleansAsDigits", "", 0, QVariant(false), "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Einstellungen, ReadingLines)
{
    // With no row yet, HoleOption returns a null QString rather than throwing.
    EXPECT_EQ(basTools::HoleOption(0), QString());
    SetzeOptionszeile("null\r\neins\rmit CR\r\n\r\ndrei");
    EXPECT_EQ(basTools::HoleOption(0), "null");
    EXPECT_EQ(basTools::HoleOption(1), "eins\rmit CR");
    EXPECT_EQ(basTools::HoleOption(2), "");
    EXPECT_EQ(basTools::HoleOption(3), "drei");
    EXPECT_EQ(basTools::HoleOption(4), "");
    TitelDB().Close();
    // Once the connection is closed, reading throws but writing is expected to swallow the
    // failure.
    EXPECT_ANY_THROW(basTools::HoleOption(0));
    EXPECT_NO_THROW(basTools::SetzeOption(0, QStringLiteral("x")));
}

TEST_F(Einstellungen, StoreKeepsNothingInMemory)
{
    basTools::SetzeOption(2, QStringLiteral("a"));
    TitelDB().Execute("UPDATE tblUserFormDaten SET SonstigeWerte = 'von außen'");
    EXPECT_EQ(basTools::HoleOption(0), "von außen");
}

TEST_F(Einstellungen, FormValues)
{
    // An index picks one part split at the given separator, an index past the end gives "", and -1
    // gives the whole text.
    basTools::SetzeFormWert(QStringLiteral("frmTest"), QStringLiteral("eins~zwei"));
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmTest"), 1, QStringLiteral("~")), "zwei");
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmTest"), 2, QStringLiteral("~")), "");
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmTest"), -1, QStringLiteral("~")), "eins~zwei");
    // An empty value is expected to leave the stored text as it was.
    basTools::SetzeFormWert(QStringLiteral("frmTest"), QString());
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmTest"), -1, QStringLiteral("~")), "eins~zwei");
    basTools::SetzeFormWert(QStringLiteral("frmTest"), QStringLiteral("it's \"quoted\"\r\nline"));
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmTest"), -1, QStringLiteral("~")), "it's \"quoted\"\r\nline");
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmOhne"), -1, QStringLiteral("~")), "");
    // Keys are per user and compare without case; one row per key.
    basTools::SetzeFormWert(QStringLiteral("FRMTEST"), QStringLiteral("neu"));
    jet::Recordset rs = TitelDB().OpenRecordset("SELECT COUNT(*) AS n FROM tblUserFormDaten WHERE Formular = 'frmTest'");
    EXPECT_EQ(rs.GetValue("n").AsInt(), 1);
}

TEST_F(Einstellungen, WindowPositions)
{
    QWidget fenster;
    fenster.setObjectName(QStringLiteral("frmPosition"));
    fenster.setGeometry(40, 60, 300, 200);
    // A row made by SetzeFormWert has no position: the window stays where it is.
    basTools::SetzeFormWert(&fenster, QStringLiteral("wert"));
    QWidget anderes;
    anderes.setObjectName(QStringLiteral("frmPosition"));
    anderes.setGeometry(5, 6, 100, 100);
    // The second argument says whether the size is loaded as well. With no stored position, the
    // geometry stays as it was set.
    basTools::LadeFormPos(&anderes, true);
    EXPECT_EQ(anderes.geometry(), QRect(5, 6, 100, 100));

    // Saving the position must not overwrite the value stored by SetzeFormWert.
    basTools::SpeichereFormPos(&fenster);
    EXPECT_EQ(basTools::HoleFormWert(&fenster, -1, QStringLiteral("~")), "wert");
    // With false only the position is taken, so the size remains 100 by 100.
    basTools::LadeFormPos(&anderes, false);
    EXPECT_EQ(anderes.pos(), QPoint(40, 60));
    EXPECT_EQ(anderes.size(), QSize(100, 100));
    basTools::LadeFormPos(&anderes, true);
    EXPECT_EQ(anderes.size(), QSize(300, 200));

    // Closing a minimised window leaves the stored position as it was.
    fenster.show();
    fenster.move(500, 500);
    fenster.showMinimized();
    ASSERT_TRUE(fenster.isMinimized());
    // The minimised window's save is expected to be ignored, so (40, 60) is still read back.
    basTools::SpeichereFormPos(&fenster);
    basTools::LadeFormPos(&anderes, false);
    EXPECT_EQ(anderes.pos(), QPoint(40, 60));

    // A row made by SpeichereFormPos holds the empty text.
    QWidget neu;
    neu.setObjectName(QStringLiteral("frmNurPosition"));
    basTools::SpeichereFormPos(&neu);
    EXPECT_EQ(basTools::HoleFormWert(&neu, 0, QStringLiteral("~")), "");
    EXPECT_EQ(basTools::HoleFormWert(&neu, -1, QStringLiteral("~")), "");
}

// A stored place is brought whole into the area the window lies in, the window made smaller
// where it is larger than the area: a child window's frame into the child area, a top-level window
// into the work area of its screen.
TEST_F(Einstellungen, StoredPositionsComeWholeIntoTheirArea)
{
    const auto speichere = [&](const char* name, const QRect& r) {
        // The stored numbers are fifteen times the pixel values, in the order x;y;width;height.
        // The row is deleted first so each case reads only its own.
        const QString pos = QStringLiteral("%1;%2;%3;%4").arg(r.x() * 15).arg(r.y() * 15).arg(r.width() * 15).arg(r.height() * 15);
        TitelDB().Execute("DELETE FROM tblUserFormDaten WHERE Formular = ?", {std::string(name)});
        TitelDB().Execute("INSERT INTO tblUserFormDaten (UserName, Formular, FormPos) VALUES ('Quilvaren', ?, ?)",
                          {std::string(name), pos.toStdString()});
    };
    QMdiArea flaeche;
    flaeche.resize(640, 420);
    flaeche.show();
    auto* kind = new QWidget;
    kind->setObjectName(QStringLiteral("frmKind"));
    QMdiSubWindow* rahmen = flaeche.addSubWindow(kind);
    rahmen->show();
    // The viewport's rectangle is the area a child frame is fitted into.
    const QRect b = flaeche.viewport()->rect();
    ASSERT_FALSE(b.isEmpty());
    struct Fall {
        const char* was;
        QRect gespeichert;
        QRect erwartet;
    };
    // Past the edges: x = width - 50 with width 200 is moved to width - 200, so the right edge
    // meets the area's edge. Before the edges the frame is clamped to 0,0. Larger than the area it
    // is shrunk to the area's size at 0,0. Far away it is treated like past the edges.
    const Fall faelle[] = {
        {"inside", QRect(20, 30, 200, 150), QRect(20, 30, 200, 150)},
        {"past the right and bottom edges", QRect(b.width() - 50, b.height() - 40, 200, 150),
         QRect(b.width() - 200, b.height() - 150, 200, 150)},
        {"before the left and top edges", QRect(-70, -20, 200, 150), QRect(0, 0, 200, 150)},
        {"larger than the area", QRect(30, 40, b.width() + 300, b.height() + 100), QRect(0, 0, b.width(), b.height())},
        {"far away", QRect(9000, 9000, 200, 150), QRect(b.width() - 200, b.height() - 150, 200, 150)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        speichere("frmKind", f.gespeichert);
        ASSERT_TRUE(basTools::LadeFormPos(kind, true));
        EXPECT_EQ(kind->geometry(), f.erwartet);
    }
    // Without its size the window keeps its own, and still comes whole into the area.
    kind->resize(300, 200);
    // Only the position is loaded, so the 300 by 200 size is kept and the window moves to width -
    // 300, height - 200.
    speichere("frmKind", QRect(b.width() - 10, b.height() - 10, 50, 50));
    ASSERT_TRUE(basTools::LadeFormPos(kind, false));
    EXPECT_EQ(kind->geometry(), QRect(b.width() - 300, b.height() - 200, 300, 200));

    // A top-level window far off the screen comes onto its work area.
    QWidget oben;
    oben.setObjectName(QStringLiteral("frmOben"));
    oben.resize(300, 200);
    speichere("frmOben", QRect(20000, -5000, 300, 200));
    ASSERT_TRUE(basTools::LadeFormPos(&oben, true));
    // A top-level window is fitted into the primary screen's available geometry, and its size is
    // unchanged because it fits.
    const QRect arbeit = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(arbeit.contains(QRect(oben.pos(), oben.size()))) << oben.x() << "," << oben.y();
    EXPECT_EQ(oben.size(), QSize(300, 200));
}

TEST_F(Einstellungen, StoredNumbersAndDatesReadInEveryForm)
{
    // A German default locale shows the parsers accept both the dot and the comma form, whatever
    // the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(basTools::AlsZahl(QStringLiteral("2.5")), 2.5);
    EXPECT_EQ(basTools::AlsZahl(QStringLiteral("2,5")), 2.5);
    EXPECT_EQ(basTools::AlsZahl(QStringLiteral("abc")), std::nullopt);
    // Val takes leading digits and gives 0 when there are none. AlsZahl instead returns nullopt
    // for text that is not a number.
    EXPECT_EQ(basTools::Val(QStringLiteral("12abc")), 12);
    EXPECT_EQ(basTools::Val(QStringLiteral("abc")), 0);
    const QDateTime erwartet(QDate(2024, 3, 1), QTime(9, 5, 7));
    EXPECT_EQ(basTools::AlsDatum(QStringLiteral("2024-03-01 09:05:07")), erwartet);
    EXPECT_EQ(basTools::AlsDatum(QStringLiteral("01.03.2024 09:05:07")), erwartet);
    EXPECT_EQ(basTools::AlsDatum(QStringLiteral("kein Datum")), std::nullopt);
    // The C locale is restored so later tests do not parse with German rules.
    QLocale::setDefault(QLocale::c());
}

// ConfigInit reports failures through Systemmeldung, so this fixture collects those messages.
class OptionsStandards : public Einstellungen {
protected:
    void SetUp() override
    {
        Einstellungen::SetUp();
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen_ << text; });
    }
    QStringList meldungen_;
};

TEST_F(OptionsStandards, EmptyRowGetsAllThirtyLines)
{
    basStart::ConfigInit();
    const QString text = QString::fromStdString(Optionszeile());
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 29);
    EXPECT_EQ(basTools::HoleOption(3), Ordner::Benutzerordner() + QLatin1Char('/'));
    EXPECT_EQ(basTools::HoleOption(4), basStart::PlayerStandard());
    EXPECT_EQ(basTools::HoleOption(6).count(QLatin1Char('\r')), 4);
    EXPECT_EQ(basTools::HoleOption(10), "");
    EXPECT_EQ(basTools::HoleOption(24), "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10;5");
    EXPECT_EQ(basTools::HoleOption(29), "0");
    EXPECT_TRUE(basTools::AlsDatum(basTools::HoleOption(0)).has_value());
    EXPECT_EQ(basGlobal::WinampPfad, basTools::HoleOption(4));
    EXPECT_TRUE(meldungen_.isEmpty());
    // A second start finds nothing to write.
    basStart::ConfigInit();
    EXPECT_EQ(QString::fromStdString(Optionszeile()), text);
}

TEST_F(OptionsStandards, PartialRowKeepsItsLinesAndBlanks)
{
    SetzeOptionszeile("d0\r\nd1\r\nd2\r\n/eigener/\r\n ");
    basStart::ConfigInit();
    EXPECT_EQ(basTools::HoleOption(0), "d0");
    EXPECT_EQ(basTools::HoleOption(3), "/eigener/");
    EXPECT_EQ(basTools::HoleOption(4), " ");
    EXPECT_EQ(basTools::HoleOption(5), "1");
    EXPECT_EQ(basTools::HoleOption(28), "0");
    EXPECT_EQ(QString::fromStdString(Optionszeile()).count(QStringLiteral("\r\n")), 29);
}

TEST_F(OptionsStandards, MissingSoundTypeColumnIsAdded)
{
    // tblTitel is rebuilt without its SFTyp column.
    Sql("CREATE TABLE alt AS SELECT TitelID, Dateiname FROM tblTitel; DROP TABLE tblTitel; "
        "ALTER TABLE alt RENAME TO tblTitel");
    basStart::ConfigInit();
    EXPECT_TRUE(meldungen_.isEmpty());
    // Inserting into SFTyp proves the column was added. The second ConfigInit must then cope with
    // the column already existing.
    TitelDB().Execute("INSERT INTO tblTitel (TitelID, SFTyp) VALUES (1, 'mp3')");
    EXPECT_NO_THROW(basStart::ConfigInit());
}

TEST_F(OptionsStandards, FailureIsShownAndStartGoesOn)
{
    // Without the table ConfigInit cannot read or write the row. It shows one message naming where
    // it failed and returns normally.
    Sql("DROP TABLE tblUserFormDaten");
    basStart::ConfigInit();
    ASSERT_EQ(meldungen_.size(), 1);
    EXPECT_TRUE(meldungen_.front().contains(QStringLiteral("in procedure ConfigInit of Modul basStart")));
}

} // namespace
