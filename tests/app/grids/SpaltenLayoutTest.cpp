// The stored column layout: the plain form read, the versioned form written and read back, and
// layouts that are broken, short, from another locale or with extra columns applied to a grid.
#include "grids/SpaltenLayout.h"

#include <gtest/gtest.h>

using namespace grids;

namespace {

// Builds a column whose caption is its field name, by default 1500 wide and visible, which is how
// the default layout in the second test is made.
Spalte S(const char* feld, double breite = 1500, bool sichtbar = true)
{
    Spalte s;
    s.dataField = QString::fromUtf8(feld);
    s.caption = s.dataField;
    s.width = breite;
    s.visible = sichtbar;
    return s;
}

// Writes each column as its field name, with "(h)" added when it is hidden, so one list comparison
// checks both order and visibility; a hidden TagTitel gives "TagTitel(h)".
QStringList Felder(const QVector<Spalte>& spalten)
{
    QStringList f;
    for (const Spalte& s : spalten)
        f << s.dataField + (s.visible ? QString() : QStringLiteral("(h)"));
    return f;
}

TEST(SpaltenLayout, PlainFormReadsAndVersionedFormRoundTrips)
{
    // Three columns, the second hidden and 1500 twips wide, as the program stored them before.
    const QString alt = QStringLiteral("0;1;0;Titel;TagTitel;2;0;;1;2000;0|"
                                       "1;0;1;BPM;BPM;1;1;0;0;1500;1|"
                                       "2;1;0;Jahr;TagJahr;2;0;;-1;1739,906;0");
    // In the plain form, '|' separates the columns and each column has eleven fields separated by
    // ';', with no version header in front.
    const QVector<Spalte> gelesen = LiesLayout(alt);
    ASSERT_EQ(gelesen.size(), 3);
    EXPECT_EQ(gelesen[1].alignment, 1);
    EXPECT_FALSE(gelesen[1].allowSizing);
    EXPECT_TRUE(gelesen[1].button);
    EXPECT_EQ(gelesen[1].dataField, QStringLiteral("BPM"));
    EXPECT_TRUE(gelesen[1].locked);
    EXPECT_EQ(gelesen[1].numberFormat, QStringLiteral("0"));
    EXPECT_FALSE(gelesen[1].visible);
    EXPECT_DOUBLE_EQ(gelesen[1].width, 1500);
    EXPECT_TRUE(gelesen[1].wrapText);
    EXPECT_FALSE(gelesen[2].visible);                     // -1 is not 1
    EXPECT_NEAR(gelesen[2].width, 1739.906, 1e-9);        // a German decimal comma

    // The written form starts with the "#2" header as its first '|' part, so the first column is
    // part 1 and the second column is part 2.
    const QString neu = SchreibeLayout(gelesen);
    EXPECT_TRUE(neu.startsWith(QStringLiteral("#2|")));
    // The hidden BPM column is written back field for field, and its width of 1500 is written
    // without a fraction.
    EXPECT_EQ(neu.split(QLatin1Char('|')).value(2), QStringLiteral("1;0;1;BPM;BPM;1;1;0;0;1500;1"));
    EXPECT_TRUE(neu.contains(QStringLiteral(";1739.906;")));   // numbers without locale
    // Reading the written form again must give back the same caption, visibility and width for all
    // three columns.
    const QVector<Spalte> zurueck = LiesLayout(neu);
    ASSERT_EQ(zurueck.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(zurueck[i].caption, gelesen[i].caption);
        EXPECT_EQ(zurueck[i].visible, gelesen[i].visible);
        EXPECT_DOUBLE_EQ(zurueck[i].width, gelesen[i].width);
    }

    // Separators, backslashes and line breaks in texts survive the versioned form.
    Spalte frech = S("TagKommentar");
    // These texts contain both separators, a backslash and CR LF, so the written form has to
    // escape them for the columns to split back as they were.
    frech.caption = QStringLiteral("a;b|c\\d\r\ne");
    frech.numberFormat = QStringLiteral("0;0|");
    const QVector<Spalte> frechZurueck = LiesLayout(SchreibeLayout({frech, S("BPM")}));
    ASSERT_EQ(frechZurueck.size(), 2);
    EXPECT_EQ(frechZurueck[0].caption, frech.caption);
    EXPECT_EQ(frechZurueck[0].numberFormat, frech.numberFormat);
    EXPECT_EQ(frechZurueck[1].dataField, QStringLiteral("BPM"));
    // A line break is escaped in the written form, so a stored layout stays on one line.
    EXPECT_FALSE(SchreibeLayout({frech}).contains(QLatin1Char('\n')));
    // No columns gives an empty string, not a bare header.
    EXPECT_EQ(SchreibeLayout({}), QString());
}

TEST(SpaltenLayout, AnyStoredTextLeavesAGridThatOpens)
{
    // The grid's default layout is four visible columns, each 1500 wide. Every case below has to
    // give back exactly these four fields.
    const QVector<Spalte> vorgabe = {S("TitelID"), S("TagTitel"), S("Interpret"), S("BPM")};
    struct Fall {
        const char* name;
        QString text;
        QStringList felder;
        double breiteTagTitel;
    };
    // Stored columns come first, in their stored order. Unknown fields are dropped, and a repeated
    // field keeps only its first entry; in the "extra" case the second Interpret, which is hidden,
    // is ignored. Default columns that were not stored follow in default order. A width that
    // cannot be read or is too large keeps 1500. A stored TagTitel width replaces it, as 2222,
    // 3000 and 2500 show.
    const Fall faelle[] = {
        {"empty", QString(), {"TitelID", "TagTitel", "Interpret", "BPM"}, 1500},
        {"garbage", QStringLiteral("kaputt"), {"TitelID", "TagTitel", "Interpret", "BPM"}, 1500},
        {"short: one column stored, the rest by default at the end",
         QStringLiteral("0;1;0;T;BPM;2;0;;1;900;0"), {"BPM", "TitelID", "TagTitel", "Interpret"}, 1500},
        {"fewer than eleven fields in a column",
         QStringLiteral("0;1;0;T;BPM;2|0;1;0;X;TagTitel;2;0;;1;2222;0"), {"TagTitel", "TitelID", "Interpret", "BPM"}, 2222},
        {"extra and unknown columns",
         QStringLiteral("0;1;0;a;Interpret;2;0;;1;1;0|0;1;0;b;Gibtsnicht;2;0;;1;1;0|0;1;0;c;Interpret;2;0;;0;1;0|"
                        "0;1;0;d;TagTitel;2;0;;0;3000;0|0;1;0;e;TitelID;2;0;;1;1;0|0;1;0;f;BPM;2;0;;1;1;0|"
                        "0;1;0;g;Mehr;2;0;;1;1;0"),
         {"Interpret", "TagTitel(h)", "TitelID", "BPM"}, 3000},
        {"numbers that are not numbers keep the defaults",
         QStringLiteral("x;y;z;T;TagTitel;q;w;;v;breit;u"), {"TagTitel", "TitelID", "Interpret", "BPM"}, 1500},
        {"a width written in another locale with grouping",
         QStringLiteral("0;1;0;T;TagTitel;2;0;;1;1.739,906;0"), {"TagTitel", "TitelID", "Interpret", "BPM"}, 1500},
        {"a width far beyond any screen",
         QStringLiteral("0;1;0;T;TagTitel;2;0;;1;1739906;0"), {"TagTitel", "TitelID", "Interpret", "BPM"}, 1500},
        {"versioned with a broken escape at the end",
         QStringLiteral("#2|0;1;0;T\\;x;TagTitel;2;0;;1;2500;0|0;1;0;B;BPM;2;0;;1;1;0\\"),
         {"TagTitel", "BPM", "TitelID", "Interpret"}, 2500},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case is applied to the same defaults, so no case depends on the cases before it.
        const QVector<Spalte> spalten = WendeLayoutAn(vorgabe, f.text);
        EXPECT_EQ(Felder(spalten), f.felder);
        for (const Spalte& s : spalten) {
            // Only TagTitel's width is checked; the field order comes from Felder.
            if (s.dataField == QLatin1String("TagTitel")) {
                EXPECT_DOUBLE_EQ(s.width, f.breiteTagTitel);
            }
        }
    }
}

} // namespace
