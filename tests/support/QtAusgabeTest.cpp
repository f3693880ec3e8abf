// A failed comparison of Qt values says what they held.
#include "QtAusgabe.h"

#include <QJsonObject>
#include <QStandardItemModel>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// EXPECT_NONFATAL_FAILURE passes only when the inner comparison fails with a message containing
// the given text, so one failing comparison is checked twice to see both the left and the right
// index printed.
TEST(QtAusgabe, AFailedComparisonOfModelIndexesShowsRowColumnAndData)
{
    QStandardItemModel m(3, 2);
    m.setData(m.index(1, 0), QStringLiteral("Abba"));
    m.setData(m.index(2, 1), 7);
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(m.index(1, 0), m.index(2, 1)), "QModelIndex(row 1, column 0, data \"Abba\")");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(m.index(1, 0), m.index(2, 1)), "QModelIndex(row 2, column 1, data 7)");
    // Cell (0,1) was never set, so its data prints as "none"; a default QModelIndex takes the
    // invalid branch instead.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(m.index(0, 1), QModelIndex()), "QModelIndex(row 0, column 1, data none)");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(m.index(0, 1), QModelIndex()), "QModelIndex(invalid)");
}

TEST(QtAusgabe, AFailedComparisonOfJsonValuesShowsThemAsCompactJson)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QJsonValue(false), QJsonValue(QJsonObject{{"pause", true}, {"zeit", 1.5}})),
                            "{\"pause\":true,\"zeit\":1.5}");
    const struct {
        QJsonValue wert;
        const char* text;
    } faelle[] = {
        {QJsonValue(true), "true"},
        {QJsonValue(QStringLiteral("a \"b\"")), "\"a \\\"b\\\"\""},
        {QJsonValue(QJsonArray{1, QJsonValue()}), "[1,null]"},
        {QJsonValue(), "null"},
        {QJsonValue(QJsonValue::Undefined), "undefined"},
    };
    // PrintToString goes through the QJsonValue overload: the string's quotes come out escaped as
    // JSON escapes them, and Undefined is printed before any array wrapping.
    for (const auto& f : faelle)
        EXPECT_EQ(::testing::PrintToString(f.wert), f.text);
}

} // namespace
