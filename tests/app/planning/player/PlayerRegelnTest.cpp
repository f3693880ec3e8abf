// The player's small rules: texts for the movie, the duration text, the window moves, the
// placement, the tray tip and the planned-playlist window.
#include "planning/PlayerHilfen.h"
#include "planning/PlayerSchleife.h"

#include <gtest/gtest.h>

using namespace planung;

// The info text joins its three fields with "|;|" and writes true as 1; the playlist text joins
// titles with "|~|", and the true flag adds the entry -1 with the end-of-list text; an empty
// source list gives an empty string.
TEST(PlayerRegeln, MovieTextForms)
{
    EXPECT_EQ(movie::InfoText(QStringLiteral("abc"), 0, true), QStringLiteral("abc|;|0|;|1"));
    EXPECT_EQ(movie::StatusText(movie::PlayerStatus::Pause), QStringLiteral("0;1;0;0"));
    const QVector<movie::PlayerTitel> drei = {{7, QStringLiteral("a")}, {8, QStringLiteral("b")}, {9, QStringLiteral("c")}};
    EXPECT_EQ(movie::PlaylistText(drei, true), QStringLiteral("7|;|a|~|8|;|b|~|9|;|c|~|-1|;|--- Ende der Playliste ---"));
    EXPECT_EQ(movie::QuellenText({}), QString());
}

TEST(PlayerRegeln, PlannedPlaylistWindowEndsWithTheMarkWhenFewerThanFiveAreLeft)
{
    struct Fall {
        std::int64_t von, letzter, bis;
        bool ende;
    };
    // Traced: 7..9 is three entries plus the end mark, four items; 7..11 is exactly five entries
    // and needs no mark; 7..20 is cut at 11; 0..0 is one entry plus the mark, two items.
    for (const Fall& f : {Fall{7, 9, 9, true}, Fall{7, 11, 11, false}, Fall{7, 20, 11, false}, Fall{0, 0, 0, true}}) {
        const PlaylistFenster p = PlaylistFensterAb(f.von, f.letzter);
        EXPECT_EQ(p.bis, f.bis) << f.von << ".." << f.letzter;
        EXPECT_EQ(p.ende, f.ende) << f.von << ".." << f.letzter;
        // Items sent: the entries plus the end mark.
        EXPECT_EQ(p.bis - f.von + 1 + (p.ende ? 1 : 0), f.letzter - f.von >= 4 ? 5 : f.letzter - f.von + 2);
    }
}

TEST(PlayerRegeln, DurationText)
{
    // 90061 s is one day (86400 s) plus 3661 s, which is 1 h 1 min 1 s, so the day count comes
    // before the bar.
    EXPECT_EQ(FormatiereDauer(90061), QStringLiteral("1|01:01:01"));
    EXPECT_EQ(FormatiereDauer(59), QStringLiteral("0|00:00:59"));
    EXPECT_EQ(FormatiereDauer(0), QStringLiteral("0|00:00:00"));
}

TEST(PlayerRegeln, SoundFileShareWarnsBelowAThird)
{
    // 1 of 3 is 33.33 %, just under the 33.34 threshold the test uses; 34 of 100 is 34 %, which is
    // at or above it.
    EXPECT_LT(AnteilMitSoundFile(1, 3), 33.34f);
    EXPECT_GE(AnteilMitSoundFile(34, 100), 33.34f);
}

TEST(PlayerRegeln, WindowMovesRoundHalvesToEvenInTheUsersDecimalForm)
{
    struct Fall {
        const char* argument;
        const char* dezimal;
        std::optional<QPoint> ziel;
    };
    const QPoint start(1000, 1000);
    // Each expected offset is three times the value after rounding half to even: 2.5 becomes 2
    // (+6), 3.5 becomes 4 (+12), -2.5 becomes -2 (-6), and 0.5 and -0.5 become 0. A part that is
    // not a number, or a missing second part, gives no target.
    for (const Fall& f : {Fall{"2.5;-1", ",", QPoint(1006, 997)}, Fall{"3.5;0", ".", QPoint(1012, 1000)},
                          Fall{"-2.5;1.5", ",", QPoint(994, 1006)}, Fall{"0.5;-0.5", ".", QPoint(1000, 1000)},
                          Fall{"2;x", ".", std::nullopt}, Fall{"1", ".", std::nullopt}}) {
        EXPECT_EQ(FensterBewegen(start, QString::fromLatin1(f.argument), QString::fromLatin1(f.dezimal)), f.ziel)
            << f.argument << " with " << f.dezimal;
    }
}

TEST(PlayerRegeln, TrayTipKeepsSixtyThreeCharacters)
{
    const QString lang(100, QLatin1Char('x'));
    const QString tipp = IconTipp(QStringLiteral("Quilvaren"), lang);
    // "Quilvaren - " takes 12 characters, so the 100 x's are cut to 51; a short text is kept
    // whole.
    EXPECT_EQ(tipp.size(), 63);
    EXPECT_TRUE(tipp.startsWith(QStringLiteral("Quilvaren - xxx")));
    EXPECT_EQ(IconTipp(QStringLiteral("Quilvaren"), QStringLiteral("Song")), QStringLiteral("Quilvaren - Song"));
}
