#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/basTools.h"
#include "core/dialogs/frmBilder.h"

#include <QListWidget>
#include <QLocale>

namespace {

using testumgebung::MitHauptdatenbank;

// One file-name case: the raw `eingabe` and the `ergebnis` expected after cleaning.
struct NamensFall {
    const char* name;
    QString eingabe;
    QString ergebnis;
};

// Prints only the case name, so a failure shows the case rather than the raw bytes of its
// QStrings.
void PrintTo(const NamensFall& f, std::ostream* os) { *os << f.name; }

class Dateinamen : public ::testing::TestWithParam<NamensFall> {};

TEST_P(Dateinamen, RemovesTheNineForbiddenCharacters)
{
    EXPECT_EQ(basTools::BereinigeDateiname(GetParam().eingabe, 0), GetParam().ergebnis);
}

// The test names come from the `name` fields, so each name must be a valid identifier and unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(
    Names, Dateinamen,
    ::testing::Values(NamensFall{"SlashAndColon", QStringLiteral("AC/DC: Live"), QStringLiteral("ACDC Live")},
                      NamensFall{"AllNine", QStringLiteral("a\\b/c:d*e?f\"g<h>i|j"), QStringLiteral("abcdefghij")},
                      NamensFall{"CleanNameUnchanged", QStringLiteral("Björk - Jóga.mp3"),
                                 QStringLiteral("Björk - Jóga.mp3")}),
    [](const auto& info) { return std::string(info.param.name); });

// `zeile26` is the text stored as option 26, `ergebnis` is what HoleSFFormate should then return,
// and `meldung` says whether one system message is expected.
struct FormatFall {
    const char* name;
    const char* zeile26;
    const char* ergebnis;
    bool meldung;
};

void PrintTo(const FormatFall& f, std::ostream* os) { *os << f.name; }

// MitHauptdatenbank already derives from testing::Test, so only the parameter interface is mixed
// in.
class Formate : public MitHauptdatenbank, public ::testing::WithParamInterface<FormatFall> {};

TEST_P(Formate, EnabledExtensionsOfLine26)
{
    QStringList meldungen;
    // Messages go into the local list rather than a message box; MitBenutzerordner::TearDown
    // resets the target afterwards.
    Systemmeldung::SetzeZiel([&](const QString& text, QMessageBox::Icon) { meldungen << text; });
    basTools::SetzeOption(26, QString::fromUtf8(GetParam().zeile26));
    EXPECT_EQ(basTools::HoleSFFormate(), QString::fromUtf8(GetParam().ergebnis));
    EXPECT_EQ(meldungen.size(), GetParam().meldung ? 1 : 0);
}

// Positions count from the left: with "0;0;0;0;1;0;0" only the fifth item is on and gives
// IFF;AIFF, and with "x;1" the "x" counts as off, so only the second item's MPG remains.
INSTANTIATE_TEST_SUITE_P(Line26, Formate,
                         ::testing::Values(FormatFall{"Default", "1;1;1;1;0;0;1", "MP3;MPG;WAV;OGG;WMA", false},
                                           FormatFall{"OnlyFifthGivesTwo", "0;0;0;0;1;0;0", "IFF;AIFF", false},
                                           FormatFall{"Empty", "", "", false},
                                           FormatFall{"NotANumberIsOff", "x;1", "MPG", false},
                                           FormatFall{"EightItemsAreAnError", "1;1;1;1;1;1;1;1", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MitHauptdatenbank, CategoryNamesAndGenreList)
{
    // Runs before option 6 is set, so it checks the fresh database.
    EXPECT_TRUE(basTools::HoleKatNamen().isEmpty()) << "an empty line has no names";
    // The names are separated by carriage returns.
    basTools::SetzeOption(6, QStringLiteral("Vorrang\rTempo\rLaune\rAlter\rKlang"));
    EXPECT_EQ(basTools::HoleKatNamen(),
              (QStringList{"Vorrang", "Tempo", "Laune", "Alter", "Klang"}));

    // Genre 13 has a row named Pop; genre 300 has no row in tblID3Genres, so the list is expected
    // to show the bare number.
    Sql("INSERT INTO tblID3Genres VALUES (13, 'Pop'); "
        "INSERT INTO tblTitel (VollerPfad, GenreID) VALUES ('/a', 13), ('/b', 13), ('/c', 300)");
    QListWidget liste;
    // A stale entry that FuelleGenreListe must remove; otherwise the count would be 3.
    liste.addItem(QStringLiteral("alt"));
    basTools::FuelleGenreListe(&liste);
    ASSERT_EQ(liste.count(), 2);
    EXPECT_EQ(liste.item(0)->text(), "300");
    EXPECT_EQ(liste.item(0)->data(Qt::UserRole).toLongLong(), 300);
    EXPECT_EQ(liste.item(1)->text(), "Pop");
    EXPECT_EQ(liste.item(1)->data(Qt::UserRole).toLongLong(), 13);
}

TEST(LocaleInfo, DecimalSeparatorOfTheUserLocale)
{
    // The default locale is process-wide, so it is reset to C at the end of the test.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(basTools::HoleLocaleInfo(14, true), ",");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(basTools::HoleLocaleInfo(14, true), ".");
    // An unknown code yields an empty string.
    EXPECT_EQ(basTools::HoleLocaleInfo(9999, true), "");
    QLocale::setDefault(QLocale::c());
}

TEST(Fensterhilfen, CaptionHeightByScaleModeAndResourcePictures)
{
    // Widgets need the QApplication to exist first.
    testumgebung::SichereApp();
    QWidget fenster;
    const double pixel = basTools::HoleTitelleistenHoehe(&fenster, 3);
    EXPECT_GT(pixel, 0);
    // Mode 1 must be exactly 15 times mode 3; modes 7 and -1 are out of range and give 0.
    EXPECT_EQ(basTools::HoleTitelleistenHoehe(&fenster, 1), pixel * 15);
    EXPECT_EQ(basTools::HoleTitelleistenHoehe(&fenster, 7), 0);
    EXPECT_EQ(basTools::HoleTitelleistenHoehe(&fenster, -1), 0);

    const frmBilder& bilder = frmBilder::Instanz();
    for (const char* key : {"Arbeitsplatz", "OrdnerAuf", "OrdnerZu", "CD-Rom", "Festplatte", "Diskette", "Netzlaufwerk"})
        EXPECT_FALSE(bilder.iml16x16Icons().value(QString::fromLatin1(key)).isNull()) << key;
    EXPECT_EQ(bilder.imgOrangerBalken().height(), 5);
    QWidget dialog;
    bilder.MachBalkenKachel(&dialog);
    EXPECT_TRUE(dialog.autoFillBackground());
    // `anzahl` is passed by reference to MachZQKachel.
    int anzahl = 1;
    QWidget leer;
    leer.resize(0, 0);
    // A 0×0 widget gets no tile, so its background stays unfilled.
    bilder.MachZQKachel(&leer, anzahl);
    EXPECT_FALSE(leer.autoFillBackground());
}

// `anzahlVorher` goes in by reference, and `anzahl` is its expected value afterwards; `kacheln` is
// the expected number of tiles.
struct KachelFall {
    const char* name;
    QSize ziel;
    int anzahlVorher;
    int anzahl;
    std::size_t kacheln;
};

void PrintTo(const KachelFall& f, std::ostream* os) { *os << f.name; }

class Kacheln : public ::testing::TestWithParam<KachelFall> {};

TEST_P(Kacheln, ColumnsByProportionAndAlwaysEnding)
{
    const KachelFall& f = GetParam();
    int anzahl = f.anzahlVorher;
    // The picture is 400×300. For example, an 800×600 target has the same proportion, so it gives
    // one column and one tile. An 800×300 target gives two columns and two tiles. A 400×900 target
    // gives one column and 900/300 = 3 rows. A zero width or height returns at once, leaves
    // `anzahl` as it was and gives no tiles.
    const auto kacheln = frmBilder::ZQKacheln(f.ziel, QSize(400, 300), anzahl);
    EXPECT_EQ(anzahl, f.anzahl);
    EXPECT_EQ(kacheln.size(), f.kacheln);
}

INSTANTIATE_TEST_SUITE_P(Tiles, Kacheln,
                         ::testing::Values(KachelFall{"SameProportionOneColumn", QSize(800, 600), 1, 1, 1},
                                           KachelFall{"WiderTwoColumns", QSize(800, 300), 1, 2, 2},
                                           KachelFall{"TallerOneColumnManyRows", QSize(400, 900), 1, 1, 3},
                                           KachelFall{"ZeroWidthReturnsAtOnce", QSize(0, 500), 1, 1, 0},
                                           KachelFall{"ZeroHeightReturnsAtOnce", QSize(500, 0), 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
