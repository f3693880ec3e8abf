// The rating distribution: counting, the pie's slices, the drawn pixels and the window's errors.
#include "TestUmgebung.h"

#include "statistics/Bewertungsverteilung.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmListenAnalyse.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Sprachtexte.h"

#include "jet/BusyWait.h"
#include "jet/Error.h"
#include "jet/Keying.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLocale>
#include <QTimer>
#include <QImage>
#include <QPainter>

class VerteilungTest : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        // Column order fixes the rating index that the distribution uses: index 0 is Vorrang and
        // Def2 to Def5 are indexes 1 to 4, as the tests below read them back with Anzahl(0, …) and
        // Anzahl(2, 10).
        Sql("CREATE TABLE t (ID INTEGER PRIMARY KEY, Vorrang INTEGER, Def2 INTEGER, Def3 INTEGER, Def4 INTEGER,"
            " Def5 INTEGER)");
        // Each message box goes into meldungen and typen instead of being shown, and 0 is returned
        // as its answer, so no test blocks. TearDown removes this target before the base class
        // tears down.
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int type, const auto&, int) {
            meldungen << text;
            typen << type;
            return 0;
        });
    }
    void TearDown() override
    {
        basTools::SetzeMsgBoxZiel({});
        MitHauptdatenbank::TearDown();
    }
    // `anzahl` rows with the five ratings given as SQL values.
    void Zeilen(int anzahl, const std::string& werte)
    {
        // The recursive CTE yields x = 1 to anzahl, and every row gets the same spliced SQL
        // values, so NULL or 'x' reach the table unquoted. An anzahl of 0 or less still yields the
        // seed row, so one row is inserted.
        Sql("INSERT INTO t (Vorrang, Def2, Def3, Def4, Def5) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1"
            " FROM c WHERE x < " + std::to_string(anzahl) + ") SELECT " + werte + " FROM c");
    }
    jet::Recordset Liste()
    {
        jet::Recordset rs;
        // Ordered by ID, the recordset returns rows in insertion order, so a bad row added last is
        // read after the good ones.
        rs.Open(TitelDB(), "SELECT * FROM t ORDER BY ID", {}, jet::LockType::ReadOnly);
        return rs;
    }
    Bewertungsverteilung Gezaehlt(bool erwartet = true)
    {
        Bewertungsverteilung v;
        jet::Recordset rs = Liste();
        // The row count is given before counting. The distribution is returned even when Zaehle
        // fails, so a test can read LetzterFehler and FehlerFeld.
        v.SetzeZeilen(rs.RecordCount());
        EXPECT_EQ(v.Zaehle(rs), erwartet);
        return v;
    }
    QStringList meldungen;
    QList<int> typen;
};

// 40000 identical rows exceed the signed 16-bit maximum of 32767. Each rating then holds a single
// value, which must give exactly one slice marked voll.
TEST_F(VerteilungTest, OneValueEverywhereIsAFullCircleBeyondSixteenBits)
{
    Zeilen(40000, "7, 0, 10, 3, 3");
    const Bewertungsverteilung v = Gezaehlt();
    EXPECT_EQ(v.Anzahl(0, 7), 40000);
    EXPECT_EQ(v.Anzahl(1, 0), 40000);
    EXPECT_EQ(v.Anzahl(2, 10), 40000);
    for (int k = 0; k < 5; ++k) {
        const auto s = v.Stuecke(k);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_TRUE(s[0].voll);
    }
}

TEST_F(VerteilungTest, SlicesFollowClockwiseAndTheLastNeverEndsAtOrBelowZero)
{
    // Ten values once each: 360 minus ten times 36 reaches 0.
    Zeilen(1, "0, 0, 0, 0, 0");
    for (int w = 1; w <= 9; ++w)
        Zeilen(1, std::to_string(w) + ", 2, 2, 2, 2");
    const Bewertungsverteilung v = Gezaehlt();
    const auto s = v.Stuecke(0);
    ASSERT_EQ(s.size(), 10u);
    EXPECT_DOUBLE_EQ(s[0].bis, 360.0);
    // Value 0 takes 360 / 10 = 36 degrees, from 324 to 360, because slices are laid from 360
    // downwards.
    EXPECT_NEAR(s[0].von, 324.0, 1e-9);
    // Slice i holds value i and ends exactly where the slice before it begins, so values ascend as
    // angles fall.
    for (size_t i = 1; i < s.size(); ++i) {
        EXPECT_EQ(s[i].wert, static_cast<int>(i));
        EXPECT_DOUBLE_EQ(s[i].bis, s[i - 1].von);
    }
    // Repeated subtraction lands the last start near zero. It must stay above 0 and be no more
    // than 1e-6.
    EXPECT_GT(s.back().von, 0.0);
    EXPECT_LE(s.back().von, 0.000001);
    // Rating 1: value 0 once, value 2 nine times.
    const auto d = v.Stuecke(1);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].wert, 0);
    EXPECT_EQ(d[1].wert, 2);
}

TEST_F(VerteilungTest, BadRatingsStopTheCount)
{
    struct Fall {
        const char* werte;
        Bewertungsverteilung::Fehler fehler;
        const char* feld;
    } faelle[] = {
        {"1, 1, NULL, 1, 1", Bewertungsverteilung::Fehler::Null, "Def3"},
        {"1, 1, 1, 1, 11", Bewertungsverteilung::Fehler::Bereich, "Def5"},
        {"-1, 1, 1, 1, 1", Bewertungsverteilung::Fehler::Bereich, "Vorrang"},
        {"1, 'x', 1, 1, 1", Bewertungsverteilung::Fehler::KeineZahl, "Def2"},
    };
    for (const Fall& f : faelle) {
        Sql("DELETE FROM t");
        // Three valid rows come before the bad one, so the check at the end of the loop sees
        // counts of 3 kept after the failure.
        Zeilen(3, "2, 2, 2, 2, 2");
        Zeilen(1, f.werte);
        Bewertungsverteilung v = Gezaehlt(false);
        EXPECT_EQ(v.LetzterFehler(), f.fehler) << f.werte;
        EXPECT_EQ(v.FehlerFeld(), QLatin1String(f.feld)) << f.werte;
        EXPECT_EQ(v.Anzahl(0, 2), 3) << "counts made so far stay";
    }
}

TEST_F(VerteilungTest, PixelsOfThePie)
{
    // Half value 1 (white), half value 10 (red): from 3 o'clock clockwise white comes first, so
    // the lower half is white and the upper half red.
    Zeilen(5, "1, 0, 0, 0, 0");
    Zeilen(5, "10, 0, 0, 0, 0");
    const Bewertungsverteilung v = Gezaehlt();
    QImage bild(334, 200, QImage::Format_RGB32);
    QPainter p(&bild);
    v.Zeichne(p, bild.width(), bild.height(), 0, QLocale::c());
    // The pie's centre is 100 px from the right edge and 100 px from the top: x = 234, y = 100.
    // Points 40 px below and above it lie in the two halves.
    const int mx = 334 - 100;
    const int my = 100;
    EXPECT_EQ(bild.pixelColor(mx, my + 40), QColor(255, 255, 255));
    EXPECT_EQ(bild.pixelColor(mx, my - 40), QColor(255, 0, 0));
    // Value 0 alone: a full circle in the background colour with a black outline (radius 100 - 20).
    v.Zeichne(p, bild.width(), bild.height(), 1, QLocale::c());
    p.end();
    EXPECT_EQ(bild.pixelColor(mx, my), QColor(180, 200, 220));
    bool schwarz = false;
    // The outline at radius 80 is searched over rows 178 to 182, because its exact pixel depends
    // on rounding.
    for (int y = my + 78; y <= my + 82; ++y)
        schwarz |= bild.pixelColor(mx, y) == QColor(Qt::black);
    EXPECT_TRUE(schwarz);
    // The row squares: value 0's square at (S, 150 twips), S = (3000 - 800) / 11 twips.
    const int s = (200 * 15 - 800) / 11 / 15;
    EXPECT_EQ(bild.pixelColor(s + 2, 10 + 2), QColor(180, 200, 220));
    EXPECT_EQ(bild.pixelColor(s, 10 + s / 2), QColor(Qt::black));
}

TEST_F(VerteilungTest, WindowCountsItsCloneAndShowsOneErrorForANullRating)
{
    StatistikModul::Registriere();
    EXPECT_TRUE(Fensterregister::HatFenster(QStringLiteral("frmListenAnalyse")));
    Zeilen(4, "3, 4, 5, 6, 7");
    jet::Recordset rs = Liste();
    // The opener's cursor is moved to the end, to check afterwards that the window left it there.
    rs.MoveLast();
    {
        frmListenAnalyse f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.SetzeUeberschrift(QStringLiteral("4 Songs"));
        f.SetzeListenRS(rs);
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("4 Songs"));
        EXPECT_EQ(f.Auswahlliste()->count(), 5);
        EXPECT_EQ(f.Bewertung(), 0);
        // Def5 (index 4) is 7 in all four rows.
        EXPECT_EQ(f.WerteArr()[4][7], 4);
        EXPECT_TRUE(meldungen.isEmpty());
    }
    EXPECT_EQ(rs.AbsolutePosition(), 4) << "the opener's cursor stays";
    // NULL in Vorrang must produce exactly one message naming the field, with type 4, and leave
    // Bewertung at -1.
    Zeilen(1, "NULL, 1, 1, 1, 1");
    frmListenAnalyse f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.SetzeListenRS(Liste());
    f.show();
    f.repaint();
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].contains(QLatin1String("Vorrang"))) << meldungen[0].toStdString();
    EXPECT_EQ(typen[0], 4);
    EXPECT_EQ(f.Bewertung(), -1);
    Fensterregister::LeereRegister();
}

TEST_F(VerteilungTest, AHeldDatabaseIsToldByTheSentenceOfItsCauseWithinTheBound)
{
    Zeilen(3, "3, 4, 5, 6, 7");
    jet::Recordset rs = Liste();
    // A 50 ms busy timeout, with pauses only added up, keeps the wait short and measurable.
    TitelDB().SetBusyTimeout(50);
    int gewartet = 0;
    jet::SetBusyPause([&](int ms) { gewartet += ms; });   // counted, not slept
    sqlite3* andere = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Pfad(QStringLiteral("ZQ.mdb")).toUtf8().constData(), &andere, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    // A second connection holds an exclusive transaction on the same file, so every read by the
    // window finds the database busy.
    ASSERT_EQ(sqlite3_exec(andere, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const QLocale::Language sprache : {QLocale::German, QLocale::English}) {
        SCOPED_TRACE(QLocale::languageToString(sprache).toStdString());
        // The message must start with the error's sentence in each default language.
        QLocale::setDefault(QLocale(sprache));
        meldungen.clear();
        gewartet = 0;
        // Opened as the list window's "Info" opens it: one event of the event loop.
        QEventLoop schleife;
        // The window is built inside a zero-delay timer, so it runs as one event of the nested
        // loop. quit then ends exec.
        QTimer::singleShot(0, &schleife, [&] {
            frmListenAnalyse f;
            f.setAttribute(Qt::WA_DeleteOnClose, false);
            f.SetzeUeberschrift(QStringLiteral("3 Songs"));
            f.SetzeListenRS(rs);
            f.show();
            schleife.quit();
        });
        schleife.exec();
        ASSERT_EQ(meldungen.size(), 1);
        const QString satz = Sprachtexte::Text(QStringLiteral("jet"), jet::errDatabaseInUse);
        ASSERT_FALSE(satz.isEmpty());
        EXPECT_TRUE(meldungen[0].startsWith(satz)) << meldungen[0].toStdString();
        EXPECT_LE(gewartet, jet::kBusyTimeoutMs);
    }
    // The lock is released and the pause hook and default locale are restored, so later tests
    // start unaffected.
    sqlite3_close_v2(andere);
    jet::SetBusyPause({});
    QLocale::setDefault(QLocale::system());
}
