// The grid's rules apart from any widget: edit gates, commit checks, sort keys, wheel rows and
// the display formats.
#include "grids/Gitterregeln.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace grids;

namespace {

// Each data field is mapped to its column kind, then asked whether editing may start with the
// given key. For BPM, digits, '.' and 8 (backspace) pass but a letter does not, although the
// commit check later refuses "12.5".
TEST(Gitterregeln, EditGatesPerColumnKindAndStartKey)
{
    struct Fall {
        const char* feld;
        int taste;
        bool darf;
    };
    const Fall faelle[] = {
        {"TitelID", '1', false},   {"LCNR", '1', false},      {"IntLAb", 0, false},     {"Größe", '5', false},
        {"BPM", 0, false},         {"BPM", '1', true},        {"BPM", 'a', false},      {"BPM", 8, true},
        {"BPM", '.', true},        {"Vorrang", '9', true},    {"TagJahr", 0, false},    {"DauerInSeks", '-', false},
        {"Interpret", 0, true},    {"Genre", 'x', true},      {"TagTitel", 0, true},    {"TagKommentar", 'q', true},
        {"titelid", '1', true},    // data fields compare exactly: another spelling is free text
        // Keys change only through their name columns and the lookup resolution.
        {"InterpretID", '9', false}, {"KomponistID", '1', false}, {"AlbumID", 0, false},    {"GenreID", 'a', false},
        {"TitelGruppenID", '1', false}, {"IntGruppenID", '1', false}, {"KompGruppenID", 0, false},
        {"TitLogID", '1', false},
        // The edit stamps are written by every change itself.
        {"GeändertAm", '1', false}, {"GeändertAm", 0, false}, {"GeändertVon", 'a', false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DarfBearbeiten(ArtDerSpalte(QString::fromUtf8(f.feld)), f.taste), f.darf)
            << f.feld << " key " << f.taste;
}

// The year is fixed at 2026 so the check never depends on the clock. TagJahr accepts "2026" but
// not "2027", and needs four digits: "0999" passes, "203" and "19999" do not. BPM is 0 to 999, and
// Vorrang accepts 10 but not 11.
TEST(Gitterregeln, CommitChecksAcceptAndRefuse)
{
    const int jahr = 2026;
    struct Fall {
        const char* feld;
        const char* text;
        bool gut;
    };
    const Fall faelle[] = {
        {"BPM", "999", true},       {"BPM", "1000", false},    {"BPM", "0", true},        {"BPM", "12.5", false},
        {"BPM", "", false},         {"BPM", "-3", false},      {"BPM", "12abc", false},   {"Vorrang", "10", true},
        {"Vorrang", "11", false},   {"Def5", "0", true},       {"Def3", "7.5", false},    {"Def2", " 4 ", true},
        {"TagJahr", "203", false},  {"TagJahr", "2027", false}, {"TagJahr", "2026", true}, {"TagJahr", "0999", true},
        {"TagJahr", "19a9", false}, {"TagJahr", "19999", false}, {"DauerInSeks", "245", true},
        {"DauerInSeks", "4:05", false}, {"TagTitel", "", true}, {"TagTitel", "1000", true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DarfUebernehmen(QString::fromUtf8(f.feld), QString::fromUtf8(f.text), jahr), f.gut)
            << f.feld << " '" << f.text << "'";
    // The stored value is trimmed and made a number for BPM, while TagJahr stays text with its
    // leading zero.
    EXPECT_EQ(GespeicherterWert(QStringLiteral("BPM"), QStringLiteral(" 120")).toLongLong(), 120);
    EXPECT_EQ(GespeicherterWert(QStringLiteral("TagJahr"), QStringLiteral("0999")).toString(), QStringLiteral("0999"));
}

// With 2026 as the reference year, a two-digit year above it goes to the previous century: "24"
// becomes 2024, "27" becomes 1927. The result is always "yyyy-MM-dd HH:mm:ss", and impossible
// dates such as 29.02.2023 give none.
TEST(Gitterregeln, DatesAsTheUserTypesThem)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    struct Fall {
        const QLocale* locale;
        const char* text;
        const char* wert;   // nullptr: no date
    } const faelle[] = {
        {&de, "5.3.2024", "2024-03-05 00:00:00"},     {&de, "05.03.24", "2024-03-05 00:00:00"},
        {&de, "05.03.27", "1927-03-05 00:00:00"},     {&de, "05.03.2024 9:05", "2024-03-05 09:05:00"},
        {&de, "2024-03-05 23:59:59", "2024-03-05 23:59:59"}, {&de, "29.02.2023", nullptr},
        {&de, "3/5/2024", nullptr},                   {&de, "05.03.2024 24:00", nullptr},
        {&de, "05.03.2024 12:00 x", nullptr},         {&de, "2024-03-05T10:00:00", nullptr},
        {&de, "", nullptr},                           {&de, "abc", nullptr},
        {&en, "3/5/24", "2024-03-05 00:00:00"},       {&en, "3/5/2024 2:30 PM", "2024-03-05 14:30:00"},
        {&en, "3/5/2024 2:30:15 PM", "2024-03-05 14:30:15"}, {&en, "13/5/2024", nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const auto wert = Datumswert(QString::fromUtf8(f.text), *f.locale, 2026);
        // ASSERT, so a missing value is never dereferenced.
        ASSERT_EQ(wert.has_value(), f.wert != nullptr);
        if (f.wert) {
            EXPECT_EQ(wert->toStdString(), f.wert);
        }
    }
}

TEST(Gitterregeln, HeadingClicksBuildTheSortText)
{
    const QVector<QString> felder = {QStringLiteral("TagTitel"), QStringLiteral("BPM"), QStringLiteral("Interpret"),
                                     QStringLiteral("TagJahr")};
    struct Klick {
        int spalte;
        bool strg;
        const char* text;
    };
    const Klick folge[] = {
        {0, false, "TagTitel"},
        {0, false, "TagTitel DESC"},
        {1, true, "TagTitel DESC, BPM"},
        {1, true, "TagTitel DESC, BPM DESC"},
        {3, true, "TagTitel DESC, BPM DESC, TagJahr"},
        {0, false, "TagTitel"},        // the first key's column again: turned, the others go
        {2, false, "Interpret"},       // a plain click on a third column replaces every key
        {2, false, "Interpret DESC"},
        {2, false, "Interpret"},
    };
    // One Sortierfolge runs through every click, so each expected text depends on the keys that
    // came before.
    Sortierfolge s;
    for (const Klick& k : folge) {
        s.Klick(k.spalte, k.strg);
        EXPECT_EQ(s.Text(felder), QString::fromUtf8(k.text));
    }

    Sortierfolge erst;
    erst.Klick(3, true);   // a first click with Ctrl sorts by that one column
    EXPECT_EQ(erst.Text(felder), QStringLiteral("TagJahr"));
    // Moving column 3 to position 0 moves its key with it. Text then names felder[0], TagTitel,
    // because the field list is passed unchanged.
    erst.SpalteVerschoben(3, 0);   // the key follows its column
    EXPECT_EQ(erst.Text(felder), QStringLiteral("TagTitel"));
}

TEST(Gitterregeln, RowsPerWheelNotch)
{
    struct Fall {
        const char* option;
        int sichtbar;
        qint64 datensaetze;
        int zeilen;
    };
    // The third part is the row count, capped at the record count (500 gives 120) and rounded (7.6
    // gives 8); zero or empty gives 0. With the first flag true, a notch scrolls 18 of 20 visible
    // rows, or 1 when only 2 are visible.
    const Fall faelle[] = {
        {"", 20, 1000, 6},
        {"Falsch;Wahr;6", 20, 1000, 6},
        {"Wahr;Falsch;6", 20, 1000, 18},
        {"True;False;6", 2, 1000, 1},
        {"Falsch;Wahr;500", 20, 120, 120},
        {"Faux;Vrai;8", 20, 1000, 8},     // a word no locale here knows: rows
        {"Falsch;Wahr;7.6", 20, 1000, 8},
        {"Falsch;Wahr;0", 20, 1000, 0},
        {"Falsch;Wahr;", 20, 1000, 0},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ZeilenProRaste(QString::fromUtf8(f.option), f.sichtbar, f.datensaetze), f.zeilen) << f.option;
}

TEST(Gitterregeln, WheelDeltasAddUpToWholeNotches)
{
    // Wheel deltas add up in steps of 120 and the rest is kept. 40 + 40 + 40 gives one notch; -60
    // followed by +100 leaves 40, and +80 then reaches 120 for one notch.
    Radsumme r;
    EXPECT_EQ(r.Dazu(120), 1);
    EXPECT_EQ(r.Dazu(40), 0);
    EXPECT_EQ(r.Dazu(40), 0);
    EXPECT_EQ(r.Dazu(40), 1);
    EXPECT_EQ(r.Dazu(-240), -2);
    EXPECT_EQ(r.Dazu(-60), 0);
    EXPECT_EQ(r.Dazu(100), 0);   // -60 + 100: a turn back cancels the part notch
    EXPECT_EQ(r.Dazu(80), 1);
}

TEST(Gitterregeln, DisplayFormats)
{
    const struct {
        QVariant wert;
        const char* text;
    } minSek[] = {{0, "0:00"}, {5, "0:05"}, {60, "1:00"}, {245, "4:05"}, {3600, "60:00"}, {3725, "62:05"}, {QVariant(), ""}};
    for (const auto& f : minSek)
        EXPECT_EQ(MinSek(f.wert), QString::fromUtf8(f.text)) << f.text;

    // setDefault affects the whole process, so the previous default is saved here and restored at
    // the end.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Bytes are divided by 1,000,000 and shown with four decimals: 999999 rounds to 1.0000, and
    // 1234567890123 gives 1234567.8901 with no group separator.
    EXPECT_EQ(MegaByte(999999), QStringLiteral("1.0000"));
    EXPECT_EQ(MegaByte(0), QStringLiteral("0.0000"));
    EXPECT_EQ(MegaByte(2500000), QStringLiteral("2.5000"));
    EXPECT_EQ(MegaByte(QVariant::fromValue<qint64>(1234567890123)), QStringLiteral("1234567.8901"));
    EXPECT_EQ(MegaByte(QVariant()), QString());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(MegaByte(2500000), QStringLiteral("2,5000"));
    QLocale::setDefault(vorher);

    // The folder part keeps its trailing separator, accepts '/' or '\', and is empty when the path
    // has no separator.
    EXPECT_EQ(Ordnerteil(QStringLiteral("/home/a/Musik/a.mp3")), QStringLiteral("/home/a/Musik/"));
    EXPECT_EQ(Ordnerteil(QStringLiteral("C:\\Musik\\a.mp3")), QStringLiteral("C:\\Musik\\"));
    EXPECT_EQ(Ordnerteil(QStringLiteral("a.mp3")), QString());
}

} // namespace
