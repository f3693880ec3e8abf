// The query row: how it brackets its boxes' conditions, its events, and its saved form.
#include "CrossqueryFixture.h"
#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

using crossquery::SQLAbfrageZeile;

namespace {

class Zeile : public ::testing::Test {
protected:
    // Fields and tooltip texts are set before init. Each signal is then logged as "Name:argument",
    // so tests can compare the order of events as well as their values.
    void SetUp() override
    {
        cqtest::SorgeFuerApplication();
        z.SetzeSuchFelder(cqtest::Felder());
        z.SetzeToolTipTexte({"a", "b", "c", "d"});
        z.init();
        QObject::connect(&z, &SQLAbfrageZeile::NeueWerte, [this](const QString& s) { log << "NeueWerte:" + s; });
        QObject::connect(&z, &SQLAbfrageZeile::NeueZeile, [this](int k) { log << QStringLiteral("NeueZeile:%1").arg(k); });
        QObject::connect(&z, &SQLAbfrageZeile::NeueBreite, [this] { log << QStringLiteral("NeueBreite"); });
    }
    // Field "Größe"; each box: operator ">" and the value, connector uo (index 1 AND, 2 OR).
    void Box(int i, const QString& wert, int uo)
    {
        // Operator index 5 is chosen first. After setText, a focus-out on the value field is sent,
        // as when a user leaves it. The connector is chosen last, and only when uo is non-zero.
        auto* b = z.SQLTB(i);
        cqtest::Waehle(b->cmbOp(), 5);
        b->setText(wert);
        QFocusEvent weg(QEvent::FocusOut);
        QApplication::sendEvent(b->txtWert(), &weg);
        if (uo)
            cqtest::Waehle(b->cmbUndOder(), uo);
    }
    SQLAbfrageZeile z;
    QStringList log;
};

struct KlammerFall {
    const char* name;
    QStringList werte;   // the boxes' values; "" leaves the box's value empty
    QList<int> uo;       // connectors of box 0 and 1
    QString erwartet;
};
void PrintTo(const KlammerFall& f, std::ostream* os) { *os << f.name; }

class Klammern : public Zeile, public ::testing::WithParamInterface<KlammerFall> {};

TEST_P(Klammern, JoinsTheBoxes)
{
    const KlammerFall& f = GetParam();
    cqtest::WaehleText(z.FWSp()->cmbFeldWahl(), QStringLiteral("Größe"));
    // QList::value returns 0 past the end, so boxes beyond the connector list choose no connector.
    for (int i = 0; i < f.werte.size(); ++i)
        Box(i, f.werte[i], f.uo.value(i));
    // One box gives " Größe > 1 " with a space on each side. An AND after an OR brackets the OR
    // pair; an OR after an AND brackets the later pair; OR OR stays flat.
    EXPECT_EQ(z.GibSQLString(), f.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Row, Klammern,
    ::testing::Values(
        KlammerFall{"NoCondition", {""}, {}, ""},
        KlammerFall{"One", {"1"}, {}, " Größe > 1 "},
        KlammerFall{"SecondBoxWithoutOperatorDropsTheConnector", {"1"}, {1}, " Größe > 1 "},
        KlammerFall{"Two", {"1", "2"}, {1}, " ( Größe > 1  AND  Größe > 2 ) "},
        KlammerFall{"OrThenAnd", {"1", "2", "3"}, {2, 1}, " (( Größe > 1  OR  Größe > 2 ) AND  Größe > 3 )"},
        KlammerFall{"AndThenOr", {"1", "2", "3"}, {1, 2}, " ( Größe > 1  AND ( Größe > 2  OR  Größe > 3 ))"},
        KlammerFall{"OrOr", {"1", "2", "3"}, {2, 2}, " ( Größe > 1  OR  Größe > 2  OR  Größe > 3 )"},
        KlammerFall{"EmptyMiddleBoxLeftOutWithItsConnector", {"1", "", "3"}, {1, 2},
                    " ( Größe > 1  AND  Größe > 3 ) "}),
    [](const auto& info) { return std::string(info.param.name); });

// Box 0 keeps its values but takes box 1's OR connector (2). Box 1 takes box 2's operator, value
// and connector. Box 2 is hidden and reset to operator 0, empty value, connector 0.
TEST_F(Zeile, ClearingTheFirstConnectorWithThreeBoxesMovesTheThirdIntoTheSecond)
{
    cqtest::WaehleText(z.FWSp()->cmbFeldWahl(), QStringLiteral("Größe"));
    Box(0, "1", 1);
    Box(1, "2", 2);
    Box(2, "3", 0);
    // Clearing the log leaves only the events caused by the connector change, NeueBreite before
    // NeueWerte.
    log.clear();
    cqtest::Waehle(z.SQLTB(0)->cmbUndOder(), 0);
    EXPECT_EQ(z.SQLTB(0)->GibWerte(), (QStringList{"5", "1", "2"}));
    EXPECT_EQ(z.SQLTB(1)->GibWerte(), (QStringList{"5", "3", "0"}));
    EXPECT_TRUE(z.SQLTB(2)->isHidden());
    EXPECT_EQ(z.SQLTB(2)->GibWerte(), (QStringList{"0", "", "0"}));
    EXPECT_EQ(log, (QStringList{"NeueBreite", "NeueWerte: ( Größe > 1  OR  Größe > 3 ) "}));
}

TEST_F(Zeile, SwitchingAConnectorEmptiesTheNextBox)
{
    cqtest::WaehleText(z.FWSp()->cmbFeldWahl(), QStringLiteral("Größe"));
    Box(0, "1", 1);
    Box(1, "2", 0);
    // Switching box 0 from AND (1) to OR (2) keeps box 1 visible but empties it, so the condition
    // falls back to box 0 alone.
    cqtest::Waehle(z.SQLTB(0)->cmbUndOder(), 2);
    EXPECT_FALSE(z.SQLTB(1)->isHidden());
    EXPECT_EQ(z.SQLTB(1)->GibWerte(), (QStringList{"0", "", "0"}));
    EXPECT_EQ(z.GibSQLString(), QStringLiteral(" Größe > 1 "));
}

TEST_F(Zeile, RowConnectorReportsTheRowThenItsCondition)
{
    cqtest::WaehleText(z.FWSp()->cmbFeldWahl(), QStringLiteral("Größe"));
    Box(0, "1", 0);
    log.clear();
    // Choosing a row connector emits NeueZeile with its index, then NeueWerte with the unchanged
    // condition.
    cqtest::Waehle(z.FWSp()->cmbUndOder(), 1);
    EXPECT_EQ(log, (QStringList{"NeueZeile:1", "NeueWerte: Größe > 1 "}));

    log.clear();
    cqtest::Waehle(z.FWSp()->cmbFeldWahl(), 0);   // no field: row link none first, then all boxes go
    // The row connector is reset while the condition is still present. Only after that do the
    // boxes hide, giving NeueBreite and an empty NeueWerte.
    EXPECT_EQ(log, (QStringList{"NeueZeile:0", "NeueWerte: Größe > 1 ", "NeueBreite", "NeueWerte:"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(z.SQLTB(i)->isHidden());
}

TEST_F(Zeile, SavedFormRoundTripsAndAnUnknownFieldIsSkipped)
{
    // Groups are split by \r and values by \t. The first group is the field index and row
    // connector; each later group is one box's operator index, value and connector. Loading emits
    // no signals. Groups "0\t\t0" leave their boxes hidden.
    ASSERT_TRUE(z.SetzeAlleWerte(QStringLiteral("1\t0\r1\t*\t0\r0\t\t0\r0\t\t0")));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(z.FWSp()->GibWerte(), (QStringList{"1", "0"}));
    EXPECT_FALSE(z.SQLTB(0)->isHidden());
    EXPECT_TRUE(z.SQLTB(1)->isHidden());
    EXPECT_TRUE(z.SQLTB(2)->isHidden());
    EXPECT_EQ(z.SQLTB(0)->GibWerte(), (QStringList{"1", "*", "0"}));
    EXPECT_TRUE(z.SQLTB(2)->KeinUndOder());
    // Field 1 reads as TagTitel, and the stored "*" turns into "%".
    EXPECT_EQ(z.GibSQLString(), QStringLiteral(" TagTitel LIKE '%' "));

    // Field 0 with row connector 2 and three boxes linked by OR then AND; GibZeilentext gives back
    // exactly the loaded text.
    const QString drei = QStringLiteral("0\t2\r1\tRock*\t2\r2\tPop\t1\r1\tx\t0");
    ASSERT_TRUE(z.SetzeAlleWerte(drei));
    EXPECT_EQ(z.GibZeilentext(), drei);
    // The copy gets the same fields and init before KopiereVonZeile, so both rows build the same
    // condition.
    SQLAbfrageZeile kopie;
    kopie.SetzeSuchFelder(cqtest::Felder());
    kopie.init();
    kopie.KopiereVonZeile(z);
    EXPECT_EQ(kopie.GibSQLString(), z.GibSQLString());

    // Field 99 is not in the table: the row stays as it was; a fifth group is ignored.
    EXPECT_FALSE(z.SetzeAlleWerte(QStringLiteral("99\t0\r1\tx\t0")));
    EXPECT_EQ(z.GibZeilentext(), drei);
    // The extra fifth group is dropped, so the row text is unchanged.
    EXPECT_TRUE(z.SetzeAlleWerte(drei + QStringLiteral("\r1\ty\t0")));
    EXPECT_EQ(z.GibZeilentext(), drei);
}

} // namespace
