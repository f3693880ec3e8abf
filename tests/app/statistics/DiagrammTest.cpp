// The play-log chart: hour lines by hour height, boxes, rendered pixels, the hit test and passes.
#include "TestUmgebung.h"

#include "statistics/clsAbspieleAnzeigen.h"

#include <stdexcept>

namespace {

QFont Schrift()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    return f;
}

Wanduhr Zeit(int tag, int stunde, int minute, int sekunde = 0)
{
    return Wanduhr(QDate(2026, 3, tag), QTime(stunde, minute, sekunde));
}

class DiagrammTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.SetzeFlaeche(QSize(600, 400), Schrift());
        d.NeuerBereich(QDate(2026, 3, 1), QDate(2026, 3, 3), 8, 12);
    }
    struct App {
        App() { testumgebung::SichereApp(); }
    } app_;   // before the chart, which measures fonts
    clsAbspieleAnzeigen d;
};

} // namespace

TEST(Stundenlinien, ThresholdsOfTheHourHeight)
{
    struct Fall {
        double hh;
        int halbe, gepunktete;   // per hour
    } faelle[] = {{800, 0, 0}, {801, 1, 0}, {1200, 1, 0}, {1201, 1, 2}, {2000, 1, 0}, {2001, 1, 5}};
    for (const Fall& f : faelle) {
        int halbe = 0, punkte = 0, voll = 0;
        for (const auto& l : clsAbspieleAnzeigen::Stundenlinien(8, 10, f.hh)) {
            voll += l.stil == Qt::SolidLine;
            halbe += l.stil == Qt::DashLine;
            punkte += l.stil == Qt::DotLine;
        }
        EXPECT_EQ(voll, 3) << f.hh;
        EXPECT_EQ(halbe, 3 * f.halbe) << f.hh;
        EXPECT_EQ(punkte, 3 * f.gepunktete) << f.hh;
    }
}

TEST_F(DiagrammTest, GeometryInTwips)
{
    EXPECT_DOUBLE_EQ(d.Stundenhoehe(), (400 * 15 - d.Fussleiste()) / 4);
    EXPECT_DOUBLE_EQ(d.Tagesbreite(), (600 * 15 - d.LinkerRand()) / 3);
    EXPECT_DOUBLE_EQ(d.Kastenbreite(), 0.7 * d.Tagesbreite());
    const double nullnull = 1.5 * QFontMetricsF(Schrift()).horizontalAdvance(QStringLiteral("00")) * 15;
    EXPECT_EQ(d.MaxTage(), static_cast<int>((600 * 15 - d.LinkerRand()) / nullnull) - 1);
}

TEST_F(DiagrammTest, BoxesAreCutAndWidenedByCount)
{
    const double hps = d.Stundenhoehe() / 3600;
    d.SetzeDaten({{1, 10, Zeit(1, 8, 0), 5, 600},      // followed at 8:05: cut there
                  {2, 20, Zeit(1, 8, 5), 10, 120},     // next at 11:50: its own length
                  {3, 99, Zeit(1, 9, 0), 3, 60},       // title without a count: no box, but counted
                  {4, 20, Zeit(2, 11, 50), std::nullopt, 3600},   // runs past 12: cut at the strip
                  {5, 10, Zeit(3, 9, 0), 1, 215}},     // the last play: full length
                 {{10, 2}, {20, 4}});
    qint32 anzahl = 0;
    const auto k = d.Kaesten(&anzahl);
    EXPECT_EQ(anzahl, 5);
    ASSERT_EQ(k.size(), 4);
    EXPECT_NEAR(k[0].rechteck.height(), 300 * hps, 1e-6);
    EXPECT_NEAR(k[1].rechteck.height(), 120 * hps, 1e-6);
    EXPECT_NEAR(k[2].rechteck.bottom(), 400 * 15 - d.Fussleiste(), 1e-6);
    EXPECT_EQ(k[2].vorrang, 0);
    EXPECT_NEAR(k[3].rechteck.height(), 215 * hps, 1e-6);
    EXPECT_NEAR(k[3].rechteck.left(), d.LinkerRand() + d.Einzug() + 2 * d.Tagesbreite() + d.Tagesbreite() / 8, 1e-6);
    // The most played title fills the box width; one played half as often is narrower by a quarter day.
    EXPECT_NEAR(k[1].rechteck.width(), d.Kastenbreite(), 1e-6);
    EXPECT_NEAR(k[0].rechteck.width(), d.Kastenbreite() - d.Tagesbreite() / 4, 1e-6);
    EXPECT_NEAR(k[0].rechteck.center().x(), k[1].rechteck.center().x(), 1e-6);
}

TEST_F(DiagrammTest, PixelsOfARenderedChart)
{
    d.SetzeDaten({{1, 10, Zeit(2, 9, 0), 10, 3600}, {2, 11, Zeit(3, 9, 0), std::nullopt, 3600}},
                 {{10, 1}, {11, 1}});
    d.Anzeigen();
    const QImage& b = d.Bild();
    ASSERT_EQ(b.size(), QSize(600, 400));
    auto px = [](double twips) { return static_cast<int>(twips / 15); };
    const int tagMitte = px(d.LinkerRand() + 1.5 * d.Tagesbreite());
    const int y = px(d.Stundenhoehe() * 1.3);
    EXPECT_EQ(b.pixelColor(tagMitte, y), QColor(255, 0, 0)) << "priority 10 fills with the tenth colour";
    // A Null priority draws only the outline: the background shows inside.
    const QColor innen = b.pixelColor(tagMitte + px(d.Tagesbreite()), y);
    EXPECT_NE(innen, QColor(255, 0, 0));
    EXPECT_NE(innen, QColor(Qt::black));
    // The left margin and the bottom strip are merged with yellow: red and green at full.
    const QColor rand = b.pixelColor(1, 50);
    EXPECT_EQ(rand.red(), 255);
    EXPECT_EQ(rand.green(), 255);
    const QColor fuss = b.pixelColor(300, 399);
    EXPECT_EQ(fuss.red(), 255);
    EXPECT_EQ(fuss.green(), 255);
}

TEST_F(DiagrammTest, TodaysColumnIsMergedWithBlue)
{
    const QDate heute = QDate::currentDate();
    d.NeuerBereich(heute.addDays(-1), heute.addDays(1), 8, 12);
    d.Anzeigen();
    const int y = static_cast<int>(d.Stundenhoehe() * 0.5 / 15);
    const int heuteX = static_cast<int>((d.LinkerRand() + 1.5 * d.Tagesbreite()) / 15);
    const int gesternX = static_cast<int>((d.LinkerRand() + 0.5 * d.Tagesbreite()) / 15);
    EXPECT_EQ(d.Bild().pixelColor(heuteX, y).blue(), 255);
    EXPECT_LT(d.Bild().pixelColor(gesternX, y).blue(), 255);
    d.NeuerBereich(heute.addDays(-5), heute.addDays(-3), 8, 12);
    d.Anzeigen();
    EXPECT_LT(d.Bild().pixelColor(heuteX, y).blue(), 255);
}

TEST_F(DiagrammTest, TodaysColumnStandsOutAtNoonToo)
{
    // Over the light hours of the day as over the night the user must see which column is today.
    const QDate heute = QDate::currentDate();
    for (int stunde : {2, 12}) {
        d.NeuerBereich(heute.addDays(-1), heute, stunde, stunde + 1);
        d.Anzeigen();
        const int y = static_cast<int>(d.Stundenhoehe() * 0.3 / 15);
        const QColor heuteFarbe = d.Bild().pixelColor(static_cast<int>((d.LinkerRand() + 1.5 * d.Tagesbreite()) / 15), y);
        const QColor gestern = d.Bild().pixelColor(static_cast<int>((d.LinkerRand() + 0.5 * d.Tagesbreite()) / 15), y);
        EXPECT_GE(heuteFarbe.blue() - gestern.blue(), 40) << stunde;
    }
}

TEST_F(DiagrammTest, HitTestFindsTheRunningPlay)
{
    d.SetzeDaten({{1, 10, Zeit(2, 9, 0), 5, 600}, {2, 10, Zeit(2, 9, 5), 5, 60}, {3, 10, Zeit(2, 9, 30), 5, std::nullopt}},
                 {{10, 3}});
    const double links = d.LinkerRand() + d.Tagesbreite() + d.Einzug();
    const double hps = d.Stundenhoehe() / 3600;
    // A point exactly on the column's edge is inside, measured from the first hour of that day.
    EXPECT_EQ(d.HoleZeitAnPunkt(links, 3600 * hps), Zeit(2, 9, 0));
    EXPECT_EQ(d.HoleZeitAnPunkt(links + d.Kastenbreite(), 0), Zeit(2, 8, 0));
    EXPECT_FALSE(d.HoleZeitAnPunkt(links - 1, 0));
    EXPECT_FALSE(d.HoleZeitAnPunkt(d.LinkerRand() / 2, 0));
    EXPECT_FALSE(d.HoleZeitAnPunkt(links, 400 * 15 - d.Fussleiste() + 1));
    struct Fall {
        Wanduhr t;
        qint64 id;
    } faelle[] = {{Zeit(2, 8, 59), 0}, {Zeit(2, 9, 0), 1}, {Zeit(2, 9, 4, 59), 1}, {Zeit(2, 9, 5), 2},
                  {Zeit(2, 9, 6), 2}, {Zeit(2, 9, 6, 1), 0}, {Zeit(2, 9, 40), 0}};
    for (const Fall& f : faelle)
        EXPECT_EQ(d.HoleLogIDZurZeit(f.t), f.id) << f.t.Text().toStdString();
}

TEST_F(DiagrammTest, AFailedPassDoesNotStopTheNext)
{
    bool werfen = true;
    d.SetzePruefschritt([&] {
        EXPECT_TRUE(d.BeimZeichnen());
        d.Anzeigen();   // a call during a pass returns at once
        if (werfen)
            throw std::runtime_error("kaputt");
    });
    d.SetzeDaten({{1, 10, Zeit(2, 9, 0), 10, 3600}}, {{10, 1}});
    EXPECT_THROW(d.Anzeigen(), std::runtime_error);
    EXPECT_FALSE(d.BeimZeichnen());
    werfen = false;
    d.Anzeigen();
    EXPECT_EQ(d.RecCount(), 1);
    EXPECT_EQ(d.Bild().pixelColor(static_cast<int>((d.LinkerRand() + 1.5 * d.Tagesbreite()) / 15),
                                  static_cast<int>(d.Stundenhoehe() * 1.5 / 15)),
              QColor(255, 0, 0));
}

TEST_F(DiagrammTest, FilterTextChangesOnlyOnANewText)
{
    EXPECT_TRUE(d.SetzeSQLFilter(QStringLiteral("TitelID=3")));
    EXPECT_FALSE(d.SetzeSQLFilter(QStringLiteral("TitelID=3")));
    EXPECT_TRUE(d.SetzeSQLFilter(QString()));
    EXPECT_TRUE(d.SQLFilter().isEmpty());
}
