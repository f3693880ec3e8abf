/*
 * Checks how SteuerString reads a control string of four '~'-separated groups of ';'-separated
 * items, which texts it refuses and with which PlanungsFehler number, and what ReglerSekSQL makes
 * of an accepted string. Each case is a literal string fed through Lies. FehlerNummer catches the
 * refusals and the tests compare their numbers. SQL results are compared by display text, value
 * list and the count of '?' placeholders.
 */
#include "planning/PlanungsFehler.h"
#include "planning/SteuerString.h"

#include <algorithm>
#include <gtest/gtest.h>

using planung::SteuerString;

namespace {

// Both defaults hold fifteen slider items (five lower ends, five upper ends, five switches), two
// zero flags, seven lock items and five number items. They differ only in the first zero flag (0
// against 1) and the first number item (0 against 33).
const char* const kKernStandard = "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10;5";
const char* const kPlayerStandard = "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~1;0~1;1;0;1;0;0;1~33;60;0;10;5";

// Returns -1 when Lies accepts the text and the message number otherwise, so one int column of a
// case table holds both outcomes.
int FehlerNummer(const std::string& text)
{
    try {
        SteuerString::Lies(text);
        return -1;
    } catch (const PlanungsFehler& f) {
        return f.Meldung().nummer;
    }
}

} // namespace

TEST(SteuerString, ReadsBothDefaultsAndWritesThemBackUnchanged)
{
    const auto kern = SteuerString::Lies(kKernStandard);
    const auto player = SteuerString::Lies(kPlayerStandard);
    for (const auto* s : {&kern, &player}) {
        EXPECT_TRUE(s->Bewertung(0).An());
        EXPECT_FALSE(s->Bewertung(1).An());
        EXPECT_EQ(s->Bewertung(3).unten, 1);
        EXPECT_EQ(s->Bewertung(3).oben, 10);
        EXPECT_TRUE(s->TitSperre());
        EXPECT_TRUE(s->IntSperre());
        EXPECT_FALSE(s->VTSperre());
        EXPECT_TRUE(s->KeinSoundFileSperre());
        EXPECT_FALSE(s->LaengenFilter());
        EXPECT_FALSE(s->BPMSperre());
        EXPECT_EQ(s->PlaylistenAn(), true);
        EXPECT_EQ(s->MinDauer(), 60);
        EXPECT_EQ(s->BPMDelta(), 10);
        EXPECT_EQ(s->BPMAddWert(), 5);
    }
    // The two defaults differ only in titles of priority 0 and the previous-day window.
    EXPECT_FALSE(kern.NullVorrangPasst());
    EXPECT_TRUE(player.NullVorrangPasst());
    EXPECT_EQ(kern.VTDelta(), 0);
    EXPECT_EQ(player.VTDelta(), 33);
    EXPECT_EQ(kern.Text(), kKernStandard);
    EXPECT_EQ(player.Text(), kPlayerStandard);
}

TEST(SteuerString, ItemsAreReadByTheirRulesAndKeptAsTyped)
{
    // "alle" writes 2 into the switches; the dialog's lock group ends with an empty seventh item;
    // number boxes hold what was typed.
    const std::string text = "1;1;1;1;1;10;10;10;10;10;2;2;2;2;2~1;0~1;0;1;1;1;1;~030;;12.5;7 bpm;2.5";
    const auto s = SteuerString::Lies(text);
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(s.Bewertung(r).An()) << r;
    // The empty seventh lock item reads as no value at all rather than as false.
    EXPECT_EQ(s.PlaylistenAn(), std::nullopt);
    EXPECT_EQ(s.VTDelta(), 30);
    // Eintrag keeps the typed text, so this item stays "030" while VTDelta reads the same item as
    // 30.
    EXPECT_EQ(s.Eintrag(3, 0), "030");
    EXPECT_EQ(s.MinDauer(), 0);          // empty box
    EXPECT_EQ(s.MaxDauer(), 12);         // 12.5 to the even neighbour
    EXPECT_EQ(s.BPMDelta(), 7);          // leading numeric part
    // 2.5 also goes to the even neighbour: 2, not 3.
    EXPECT_EQ(s.BPMAddWert(), 2);
    EXPECT_EQ(s.Text(), text);
    // An empty text is accepted and marked empty rather than refused for missing groups.
    EXPECT_TRUE(SteuerString::Lies("").Leer());
}

TEST(SteuerString, RefusesWhatIsNoNumberOrOutOfRange)
{
    struct Fall {
        const char* was;
        const char* text;
        int nummer;
    } faelle[] = {
        {"letters in a number box", "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~abc;60;0;10;5", 0},
        {"SQL in a slider item", "1 OR 1=1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10;5", -1},
        {"slider end 0", "0;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10;5", 1},
        {"slider end 11", "1;1;1;1;1;11;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10;5", 1},
        {"upper end below lower", "5;1;1;1;1;4;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10;5", 1},
        {"rating switch 3", "1;1;1;1;1;10;10;10;10;10;3;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10;5", 1},
        {"zero flag 2", "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~2;0~1;1;0;1;0;0;1~0;60;0;10;5", 1},
        {"number above 16 bits", "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~32768;60;0;10;5", 1},
        {"three groups", "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1", 2},
        {"missing number item", "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;0;0;1~0;60;0;10", 2},
    };
    // As the table shows, 0 means an item holds no number, 1 a value out of range or an upper end
    // below the lower, 2 a missing group or item, and -1 acceptance.
    for (const auto& f : faelle)
        EXPECT_EQ(FehlerNummer(f.text), f.nummer) << f.was;
    // "1 OR 1=1" reads as 1 by its leading numeric part and never reaches SQL as text.
    EXPECT_EQ(SteuerString::Lies(faelle[1].text).Bewertung(0).unten, 1);
}

// anzeige shows the condition with its values written in, sql has a '?' in place of each value,
// and werte lists the values in placeholder order.
TEST(SteuerString, ReglerSekSQLConditions)
{
    struct Fall {
        const char* was;
        const char* text;
        const char* anzeige;
        std::vector<jet::Value> werte;
    } faelle[] = {
        {"worked example", "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~0;0~1;1;0;1;1;0;~0;60;300;10;5",
         " AND (Vorrang>=1 AND Vorrang<=10) AND (DauerInSeks >=60 AND DauerInSeks <=300)", {1, 10, 60, 300}},
        {"all sliders and the duration filter off", "3;1;1;1;1;7;10;10;10;10;0;0;0;0;0~0;0~1;1;0;1;0;0;~0;60;300;10;5",
         "", {}},
        {"full range with zero flag", "1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~1;0~1;1;0;1;0;0;~0;60;0;10;5", "", {}},
        {"range with zero flag", "2;1;1;1;1;8;10;10;10;10;1;0;0;0;0~1;0~1;1;0;1;0;0;~0;60;0;10;5",
         " AND ((Vorrang>=2 AND Vorrang<=8) OR Vorrang=0)", {2, 8}},
        {"one value without zero flag", "1;1;5;1;1;10;10;5;10;10;0;0;1;0;0~0;0~1;1;0;1;0;0;~0;60;0;10;5",
         " AND Def3=5", {5}},
        {"one value with zero flag", "1;1;5;1;1;10;10;5;10;10;0;0;1;0;0~0;1~1;1;0;1;0;0;~0;60;0;10;5",
         " AND (Def3=5 OR Def3=0)", {5}},
        {"shortest only", "1;1;1;1;1;10;10;10;10;10;0;0;0;0;0~0;0~1;1;0;1;1;0;~0;60;0;10;5",
         " AND DauerInSeks >=60", {60}},
        {"shortest 0 and longest 0", "1;1;1;1;1;10;10;10;10;10;0;0;0;0;0~0;0~1;1;0;1;1;0;~0;0;0;10;5",
         " AND DauerInSeks <=0", {0}},
        {"both durations empty", "1;1;1;1;1;10;10;10;10;10;0;0;0;0;0~0;0~1;1;0;1;1;0;~0;;;10;5", "", {}},
    };
    // A switched-off slider adds nothing whatever its ends. The full range 1..10 still gives a
    // condition without the zero flag but none with it. Equal ends give a single '=' test.
    for (const auto& f : faelle) {
        const auto b = planung::ReglerSekSQL(SteuerString::Lies(f.text));
        EXPECT_EQ(b.anzeige, f.anzeige) << f.was;
        EXPECT_EQ(b.werte, f.werte) << f.was;
        // Every value is a parameter of the statement.
        EXPECT_EQ(static_cast<std::size_t>(std::count(b.sql.begin(), b.sql.end(), '?')), f.werte.size()) << f.was;
    }
    // A default-constructed SteuerString gives an empty result instead of throwing.
    EXPECT_TRUE(planung::ReglerSekSQL(SteuerString()).Leer());
}
