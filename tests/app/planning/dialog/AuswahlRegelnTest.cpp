// The dialog's rules without a window: source keys, slider spans, the hour limits, the
// 240-hour shortening, the duration boxes and the run's figures.
#include "planning/AuswahlAutoRegeln.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <QLocale>

using namespace planung;

// Keys and ids round-trip for lists (negative) and searches (positive). A key without a number
// yields 0.
TEST(AuswahlRegeln, SourceKeysKeepListsAndSearchesOfTheSameNumberApart)
{
    const struct { std::int64_t id; const char* schluessel; } faelle[] = {
        {-3, "-3Sammel"}, {3, "3Such"}, {-12, "-12Sammel"}, {7, "7Such"}};
    for (const auto& f : faelle) {
        EXPECT_EQ(QuellenSchluessel(f.id), QString::fromLatin1(f.schluessel));
        EXPECT_EQ(QuellenID(QString::fromLatin1(f.schluessel)), f.id);
    }
    EXPECT_EQ(QuellenID(QStringLiteral("Such")), 0);
}

TEST(AuswahlRegeln, SpansAndHourLimits)
{
    // Spanne starts at the smaller of anchor and position, with their difference as its length:
    // 8→3 and 3→8 both give 3 with length 5, and 5→5 gives length 0.
    const struct { int anker, pos, start, laenge; } spannen[] = {{8, 3, 3, 5}, {3, 8, 3, 5}, {5, 5, 5, 0}, {1, 10, 1, 9}};
    for (const auto& s : spannen) {
        const Bereich b = Spanne(s.anker, s.pos);
        EXPECT_EQ(b.start, s.start) << s.anker << "->" << s.pos;
        EXPECT_EQ(b.laenge, s.laenge) << s.anker << "->" << s.pos;
    }
    // StundenBereich widens a zero length to one hour and pulls a start of 24 back to 23. Ranges
    // such as 0..24 and 8..18 are kept.
    const struct { int start, laenge, erwStart, erwLaenge; } stunden[] = {
        {24, 0, 23, 1}, {20, 0, 20, 1}, {0, 24, 0, 24}, {8, 10, 8, 10}, {23, 1, 23, 1}};
    for (const auto& s : stunden) {
        const Bereich b = StundenBereich({s.start, s.laenge});
        EXPECT_EQ(b.start, s.erwStart);
        EXPECT_EQ(b.laenge, s.erwLaenge);
    }
}

TEST(AuswahlRegeln, ShorteningKeepsThePlanWithin240Hours)
{
    const QDate erster(2024, 3, 10);
    // The last day is the latest for which days × hours stays within 240. At 7 hours that is 34
    // days (238 hours), since 35 would be 245. At 23 hours it is 10 days (230 hours) against 253.
    const struct { int proTag; int tage; } faelle[] = {{24, 10}, {10, 24}, {1, 240}, {7, 34}, {23, 10}};
    for (const auto& f : faelle) {
        const QDate letzter = GekuerzterLetzterTag(erster, f.proTag);
        EXPECT_EQ(erster.daysTo(letzter) + 1, f.tage) << f.proTag;
        EXPECT_LE(GeplanteStunden(erster, letzter, f.proTag), 240) << f.proTag;
    }
    // The first day plus 10 covers 11 days, and 11 × 24 = 264: the figure the dialog's question
    // shows.
    EXPECT_EQ(GeplanteStunden(erster, erster.addDays(10), 24), 264);
}

TEST(AuswahlRegeln, DurationBoxes)
{
    using P = DauerPruefung;
    // A value equal to the accepted one is Unveraendert whatever the other box holds. Otherwise
    // the shortest must be below a non-zero longest. The longest must exceed the shortest (60
    // fails, 61 passes) and may be 0 only when the shortest is 0.
    const struct { bool kuerzeste; int neu, angenommen, andere; P erwartet; } faelle[] = {
        {true, 60, 0, 0, P::Angenommen},      // shortest 60 without a longest
        {true, 60, 0, 300, P::Angenommen},
        {true, 300, 0, 300, P::Abgelehnt},    // not below the longest
        {true, 400, 0, 300, P::Abgelehnt},
        {true, 60, 60, 30, P::Unveraendert},  // unchanged: nothing checked, nothing rebuilt
        {false, 0, 300, 60, P::Abgelehnt},    // longest 0 while the shortest is 60
        {false, 60, 0, 60, P::Abgelehnt},
        {false, 61, 0, 60, P::Angenommen},
        {false, 0, 300, 0, P::Angenommen},
        {false, 300, 300, 600, P::Unveraendert},
    };
    for (const auto& f : faelle) {
        const P p = f.kuerzeste ? PruefeKuerzeste(f.neu, f.angenommen, f.andere) : PruefeLaengste(f.neu, f.angenommen, f.andere);
        EXPECT_EQ(p, f.erwartet) << f.kuerzeste << " " << f.neu << " " << f.angenommen << " " << f.andere;
    }
}

TEST(AuswahlRegeln, RunFigures)
{
    // The maximum is days × hours per day × 3600 seconds: 2 × 10 × 3600 = 72000, and 1 × 24 × 3600
    // = 86400.
    EXPECT_EQ(FortschrittMaximum(QDate(2024, 3, 10), QDate(2024, 3, 11), 8, 18), 72000);
    EXPECT_EQ(FortschrittMaximum(QDate(2024, 3, 10), QDate(2024, 3, 10), 0, 24), 86400);
    // The next full hour lies strictly after the given time, so 14:00 exactly gives 15:00 and
    // 23:30 rolls over to midnight of the next day.
    const struct { const char* jetzt; const char* start; } stunden[] = {
        {"2024-03-10 14:20:00", "2024-03-10 15:00:00"},
        {"2024-03-10 14:00:00", "2024-03-10 15:00:00"},
        {"2024-03-10 23:30:00", "2024-03-11 00:00:00"}};
    for (const auto& s : stunden)
        EXPECT_EQ(ZeitText(NaechsteVolleStunde(*LiesZeit(s.jetzt))), s.start);
    // The name is the hours, then the given separator, then the ISO date and a closing bracket.
    EXPECT_EQ(StandardPlaylistName(3, QStringLiteral(" h ["), QDate(2024, 3, 10)), QStringLiteral("3 h [2024-03-10]"));
    // The run's seconds in the user's own number form, with the leading zero.
    const QLocale vorher;
    // Always two decimals with the locale's separator, so 12.345 gives "12,35" in German.
    const struct { QLocale::Language sprache; double s; const char* text; } sekunden[] = {
        {QLocale::German, 0.73, "0,73"}, {QLocale::German, 12.345, "12,35"}, {QLocale::German, 0, "0,00"},
        {QLocale::English, 0.25, "0.25"}, {QLocale::English, 3.5, "3.50"}};
    for (const auto& s : sekunden) {
        QLocale::setDefault(QLocale(s.sprache));
        EXPECT_EQ(Sekundentext(s.s), QString::fromLatin1(s.text)) << s.text;
    }
    QLocale::setDefault(vorher);
    // Empty text counts as 0 and leading zeros are accepted. "2.5" is cut at the dot to 2.
    // Anything above 32767 gives no value.
    const struct { const char* text; std::optional<int> zahl; } zahlen[] = {
        {"030", 30}, {"", 0}, {"32767", 32767}, {"32768", std::nullopt}, {"2.5", 2}, {"99999", std::nullopt}};
    for (const auto& z : zahlen)
        EXPECT_EQ(Zahl16(QString::fromLatin1(z.text)), z.zahl) << z.text;
}

// Counts rows of the language table that are of type String and have both language texts. Every
// message number from 0 to 39 must be among them.
TEST(AuswahlRegeln, EveryMessageTextHasBothLanguages)
{
    QFile f(QStringLiteral(QUILVAREN_SOURCE_DIR "/data/ZQSprachen/tblSprachen.frmAuswahlAuto.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QSet<int> da;
    for (const QString& zeile : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QStringList t = zeile.split(QLatin1Char('\t'));
        if (t.size() >= 8 && t.at(1) == QLatin1String("String") && !t.at(4).isEmpty() && !t.at(6).isEmpty())
            da.insert(t.at(3).toInt());
    }
    for (int n = 0; n <= 39; ++n)
        EXPECT_TRUE(da.contains(n)) << n;
}
