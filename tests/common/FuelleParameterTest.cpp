/*
 * Checks how FuelleParameter fills a template's @n placeholders with the values, counting from 1.
 * One table of cases runs through the parameterized suite. Two plain tests cover numbers written
 * in the default locale and a null value.
 */
#include "common/FuelleParameter.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

struct FillCase {
    const char* name;
    QString text;
    QStringList values;
    QString expected;
};

// gtest names each case and prints it on failure by its name only.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FuelleParameterCases : public ::testing::TestWithParam<FillCase> {};

TEST_P(FuelleParameterCases, FillsEachPlaceholderOnce)
{
    const auto& c = GetParam();
    EXPECT_EQ(FuelleParameter(c.text, c.values), c.expected);
}

// Eleven values still fill no "@11": the expected "a1|i" shows that @1 takes "a" and the "1" stays
// as text.
const QStringList kEleven = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};

INSTANTIATE_TEST_SUITE_P(
    Templates, FuelleParameterCases,
    ::testing::Values(
        FillCase{"RepeatedPlaceholder", "@2-@1-@2", {"x", "y"}, "y-x-y"},
        FillCase{"ElevenValuesTwoDigitPlaceholder", "@11|@9", kEleven, "a1|i"},
        FillCase{"PlaceholderWithoutValueStays", "@1 @3", {"x", "y"}, "x @3"},
        FillCase{"ValueWithoutPlaceholderIgnored", "plain", {"x"}, "plain"},
        FillCase{"InsertedTextNotScannedAgain", "@1 und @2", {"@2", "B"}, "@2 und B"},
        FillCase{"AtZeroAndTrailingAtStay", "@0 @", {"x"}, "@0 @"},
        FillCase{"QuotesGoInAsTheyAre", "SELECT * FROM @1", {"O'Brien"}, "SELECT * FROM O'Brien"},
        FillCase{"CarriageReturnForLineBreak", "a@1b@1c", {"\r"}, "a\rb\rc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FuelleParameter, NumbersUseTheUserLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FuelleParameter("@1 / @2", QVariantList{1.5, 12}), "1,5 / 12");
    // The default locale is process-wide, so it goes back to C before later tests run.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FuelleParameter("@1", QVariantList{1.5}), "1.5");
}

TEST(FuelleParameter, NullValueUsedByTheTemplateIsAnError)
{
    EXPECT_THROW(FuelleParameter("@1", QVariantList{QVariant()}), std::invalid_argument);
    // A null value fails only when the template asks for it.
    EXPECT_EQ(FuelleParameter("@2", QVariantList{QVariant(), "x"}), "x");
}

} // namespace
