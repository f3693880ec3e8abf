// The condition box: the condition text it builds for each column type, and what it reports.
#include "CrossqueryFixture.h"
#include "SQLAbfrageTB.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using crossquery::SQLAbfrageTB;

namespace {

// One table row of the condition test: art goes to SetzeFeldArt, op is the operator combo's index,
// wert the typed value and erwartet the exact text GibSQLStr must give.
struct BoxFall {
    const char* name;
    int art;
    int op;
    QString wert;
    int uo;             // -1: connector hidden (last box)
    QString erwartet;
};
// Lets googletest print a case by its name in failure messages.
void PrintTo(const BoxFall& f, std::ostream* os) { *os << f.name; }

// Cases run under the German locale, and TearDown puts the C locale back so no later test inherits
// it.
class BoxFaelle : public ::testing::TestWithParam<BoxFall> {
protected:
    void SetUp() override
    {
        cqtest::SorgeFuerApplication();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Sets the box up as the row does and as the user fills it.
void Fuelle(SQLAbfrageTB& box, const QString& feld, int art, int op, const QString& wert, int uo)
{
    box.SetzeKeinUndOder(uo < 0);
    box.init();
    box.SetzeFeldname(feld);
    box.SetzeFeldArt(art);
    cqtest::Waehle(box.cmbOp(), op);
    box.setText(wert);
    // Index 0 is never chosen here, so uo 0 and uo -1 both leave no connector word after the tab.
    if (uo > 0)
        box.SetzeUOLidx(uo);
}

TEST_P(BoxFaelle, BuildsTheCondition)
{
    const BoxFall& f = GetParam();
    SQLAbfrageTB box;
    // Picks the column that fits the type in the fixture's field table: 7 is the date
    // LetzteAenderung, 200 and above is text, and anything else, such as 3 or 5, is the number
    // Größe.
    const QString feld = f.art == 7 ? QStringLiteral("LetzteAenderung") : f.art >= 200 ? QStringLiteral("TagTitel")
                                                                                       : QStringLiteral("Größe");
    Fuelle(box, feld, f.art, f.op, f.wert, f.uo);
    EXPECT_EQ(box.GibSQLStr(), f.erwartet);
}

// The rows show the mapping: op 1 is LIKE or =, 2 NOT LIKE, 3 <, 4 <=, 5 >, 6 >=, and uo 1 adds
// AND after the tab while 2 adds OR. In LIKE a * becomes % and a ? becomes _, but < keeps the
// star, and apostrophes are doubled. ' 1 5.5x3' gives 15.5 because blanks drop out and reading
// stops at the x. An empty number, an empty date or op 0 give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Condition, BoxFaelle,
    ::testing::Values(
        BoxFall{"TextEqualsIsLikeWithWildcards", 202, 1, "Rock*", 1, " TagTitel LIKE 'Rock%' \tAND"},
        BoxFall{"TextNotEqualDoublesApostrophes", 202, 2, "Rock'n'Roll", -1, " TagTitel NOT LIKE 'Rock''n''Roll' \t"},
        BoxFall{"QuestionMarkIsOneCharacterInLike", 202, 1, "R?ck", 0, " TagTitel LIKE 'R_ck' \t"},
        BoxFall{"LessThanKeepsTheStarAsTyped", 202, 3, "M*", 0, " TagTitel < 'M*' \t"},
        BoxFall{"TextWithEmptyValueStillCompares", 202, 1, "", 2, " TagTitel LIKE '' \tOR"},
        BoxFall{"TypedPlaceholderStaysText", 202, 1, "@4@1", 1, " TagTitel LIKE '@4@1' \tAND"},
        BoxFall{"NumberGreaterThan", 3, 5, "1000", 2, " Größe > 1000 \tOR"},
        BoxFall{"NumberReadsItsLeadingDigits", 3, 1, " 1 5.5x3", 0, " Größe = 15.5 \t"},
        BoxFall{"NumberWithoutDigitsIsZero", 3, 4, "abc", 0, " Größe <= 0 \t"},
        BoxFall{"EmptyNumberGivesNothing", 3, 1, "", 1, ""},
        BoxFall{"NoOperatorGivesNothing", 202, 0, "Rock", 1, ""},
        BoxFall{"DateInTheUsersForm", 7, 6, "01.01.2004", 0, " LetzteAenderung >= #2004-01-01 00:00:00# \t"},
        BoxFall{"LargeNumberKeepsItsExponentWithoutPlus", 5, 5, "1e20", 0, " Größe > 1e20 \t"},
        BoxFall{"EmptyDateGivesNothing", 7, 1, "", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct DatumFall {
    const char* name;
    QLocale locale;
    QString text;
    QString erwartet;   // empty: no date
};
void PrintTo(const DatumFall& f, std::ostream* os) { *os << f.name; }

// Unlike BoxFaelle, SetUp sets no locale; each case sets its own, and TearDown returns to C.
class DatumFaelle : public ::testing::TestWithParam<DatumFall> {
protected:
    void SetUp() override { cqtest::SorgeFuerApplication(); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(DatumFaelle, ReadsTheUsersDateForms)
{
    const DatumFall& f = GetParam();
    QLocale::setDefault(f.locale);
    SQLAbfrageTB box;
    // Type 7 makes D a date column, and uo -1 hides the connector, so the text ends at the tab.
    Fuelle(box, QStringLiteral("D"), 7, 1, f.text, -1);
    const QString sql = box.GibSQLStr();
    if (f.erwartet.isEmpty()) {
        // Refused: nothing stands in for it (the dialog counts nothing while a field is refused);
        // the field says why.
        EXPECT_EQ(sql, QStringLiteral(" D = #%1# \t").arg(f.text));
        EXPECT_EQ(box.Abgelehnt(), SQLAbfrageTB::KeinDatum);
        EXPECT_EQ(box.text(), f.text);
    } else {
        // An accepted date is written as yyyy-MM-dd HH:mm:ss, whatever the locale it was typed in.
        EXPECT_EQ(sql, QStringLiteral(" D = #%1# \t").arg(f.erwartet));
        EXPECT_EQ(box.Abgelehnt(), SQLAbfrageTB::Gut);
    }
}

const QLocale kDe(QLocale::German, QLocale::Germany);
const QLocale kEn(QLocale::English, QLocale::UnitedStates);

// Each locale reads its own short, two-digit-year, timed and long forms, and English also reads
// ISO. The other locale's form is refused: 2/13/2004 under German and 13.02.2004 under English.
INSTANTIATE_TEST_SUITE_P(
    Locales, DatumFaelle,
    ::testing::Values(DatumFall{"DeShort", kDe, "1.2.2004", "2004-02-01 00:00:00"},
                      DatumFall{"DeTwoDigitYear", kDe, "01.02.04", "2004-02-01 00:00:00"},
                      DatumFall{"DeWithTime", kDe, "01.02.2004 13:05", "2004-02-01 13:05:00"},
                      DatumFall{"DeLong", kDe, "Sonntag, 1. Februar 2004", "2004-02-01 00:00:00"},
                      DatumFall{"DeUsFormIsNoDate", kDe, "2/13/2004", ""},
                      DatumFall{"EnShort", kEn, "2/1/2004", "2004-02-01 00:00:00"},
                      DatumFall{"EnWithTime", kEn, "2/1/2004 1:05 PM", "2004-02-01 13:05:00"},
                      DatumFall{"EnLong", kEn, "Sunday, February 1, 2004", "2004-02-01 00:00:00"},
                      DatumFall{"IsoEverywhere", kEn, "2004-02-01 08:30:00", "2004-02-01 08:30:00"},
                      DatumFall{"EnGermanFormIsNoDate", kEn, "13.02.2004", "" }),
    [](const auto& info) { return std::string(info.param.name); });

class Box : public ::testing::Test {
protected:
    void SetUp() override { cqtest::SorgeFuerApplication(); }
};

// OPClick and UndOderClick fire only when the choice changes, and NeuerWert only when focus leaves
// with a new value; operator 0 hides the value and the connector and empties the value.
TEST_F(Box, ReportsChangesOnceAndClearsWithTheEmptyOperator)
{
    SQLAbfrageTB box;
    box.init();
    box.SetzeFeldname(QStringLiteral("TagTitel"));
    box.SetzeFeldArt(202);
    QSignalSpy op(&box, &SQLAbfrageTB::OPClick), uo(&box, &SQLAbfrageTB::UndOderClick),
        wert(&box, &SQLAbfrageTB::NeuerWert);

    cqtest::Waehle(box.cmbOp(), 1);
    cqtest::Waehle(box.cmbOp(), 1);   // the same operator again: nothing
    ASSERT_EQ(op.size(), 1);
    EXPECT_FALSE(box.txtWert()->isHidden());
    EXPECT_FALSE(box.cmbUndOder()->isHidden());

    box.setText(QStringLiteral("abc"));
    // FocusOut is sent straight to the line edit, where the box takes the value over.
    QFocusEvent weg(QEvent::FocusOut);
    QApplication::sendEvent(box.txtWert(), &weg);
    QApplication::sendEvent(box.txtWert(), &weg);   // nothing changed since: no second report
    ASSERT_EQ(wert.size(), 1);
    EXPECT_EQ(wert.at(0).at(0).toString(), QStringLiteral(" TagTitel LIKE 'abc' \t"));

    cqtest::Waehle(box.cmbUndOder(), 2);
    cqtest::Waehle(box.cmbUndOder(), 2);
    ASSERT_EQ(uo.size(), 1);
    EXPECT_EQ(box.GibSQLStr(), QStringLiteral(" TagTitel LIKE 'abc' \tOR"));

    cqtest::Waehle(box.cmbOp(), 0);
    EXPECT_EQ(op.size(), 2);
    EXPECT_TRUE(box.txtWert()->isHidden());
    EXPECT_TRUE(box.cmbUndOder()->isHidden());
    EXPECT_EQ(box.text(), QString());
    // GibWerte gives the operator index, the value and the connector index as text, the same
    // triple SetzeWerte takes.
    EXPECT_EQ(box.GibWerte(), (QStringList{"0", "", "0"}));
}

TEST_F(Box, SetzeWerteRestoresWithoutEventsAndCountsTheNextChoice)
{
    SQLAbfrageTB box;
    box.init();
    box.SetzeFeldname(QStringLiteral("Größe"));
    box.SetzeFeldArt(3);
    QSignalSpy op(&box, &SQLAbfrageTB::OPClick), uo(&box, &SQLAbfrageTB::UndOderClick);
    // Restoring sends no signals and also resets what the box counts as its last reported state,
    // as the next lines show.
    box.SetzeWerte({"5", "10", "1"});
    EXPECT_EQ(op.size() + uo.size(), 0);
    EXPECT_EQ(box.GibSQLStr(), QStringLiteral(" Größe > 10 \tAND"));
    cqtest::Waehle(box.cmbOp(), 5);   // the same operator counts as a change after SetzeWerte
    EXPECT_EQ(op.size(), 1);
    // The value as restored is remembered: leaving it untouched reports nothing, a new one does.
    QSignalSpy wert(&box, &SQLAbfrageTB::NeuerWert);
    QFocusEvent weg(QEvent::FocusOut);
    QApplication::sendEvent(box.txtWert(), &weg);
    EXPECT_EQ(wert.size(), 0);
    box.setText(QStringLiteral("11"));
    QApplication::sendEvent(box.txtWert(), &weg);
    EXPECT_EQ(wert.size(), 1);

    box.SetzeWerte({"0", "", "0"});
    // All-zero values hide even the operator combo, not only the value and the connector.
    EXPECT_TRUE(box.cmbOp()->isHidden());
    EXPECT_TRUE(box.txtWert()->isHidden());
    EXPECT_TRUE(box.cmbUndOder()->isHidden());
    box.SetzeWerte({"9", "x", "7"});   // damaged saved data: no operator, no condition
    EXPECT_EQ(box.GibSQLStr(), QString());
}

TEST_F(Box, ValueTakesNoSeparatorsAndNumbersOnlyDigits)
{
    SQLAbfrageTB box;
    box.init();
    box.SetzeFeldname(QStringLiteral("TagTitel"));
    box.SetzeFeldArt(202);
    cqtest::Waehle(box.cmbOp(), 1);
    box.txtWert()->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc"));
    box.txtWert()->paste();
    // Tab, CR and LF each become one blank, so 'a', tab, 'b', CR, LF, 'c' turns into 'a b  c' with
    // two blanks.
    EXPECT_EQ(box.text(), QStringLiteral("a b  c"));

    box.init();
    box.SetzeFeldArt(3);
    cqtest::Waehle(box.cmbOp(), 1);
    // init readies the same box for a number column, whose value keeps only digits and the point,
    // so '-1,5.2x' becomes '15.2'.
    QTest::keyClicks(box.txtWert(), QStringLiteral("-1,5.2x"));
    EXPECT_EQ(box.text(), QStringLiteral("15.2"));
}

} // namespace
