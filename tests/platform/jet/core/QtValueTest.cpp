/*
 * Checks the conversion between Qt's QVariant and jet::Value in both directions. FromVariant is
 * checked against a table of variants and their stored values; ToVariant and ToDateTime are
 * checked with single calls, including a list of date strings that ToDateTime must refuse. The
 * second test binds a local QDateTime through FromVariant, reads it back through a query and
 * ToVariant, and expects the same time to the whole second.
 */
#include "TestSupport.h"

#include "jet/QtValue.h"
#include "jet/Recordset.h"

using namespace jettest;

TEST(QtValue, ConvertsBothWays)
{
    // Local time, since a DateTime field read back through ToVariant is compared with this value.
    const QDateTime when(QDate(2026, 12, 12), QTime(17, 5, 9), Qt::LocalTime);
    struct Case {
        const char* what;
        QVariant in;
        jet::Value stored;
    };
    // An invalid variant and a null QString both become Null, while an empty string stays empty
    // text. true is stored as 1. A date is stored at midnight, and a bare time is stored on the
    // fixed day 1899-12-30 in the same YYYY-MM-DD HH:MM:SS form.
    const Case cases[] = {
        {"invalid", QVariant(), jet::Value()},
        {"null string", QVariant(QString()), jet::Value()},
        {"bool", QVariant(true), jet::Value(1)},
        {"int", QVariant(42), jet::Value(42)},
        {"qlonglong", QVariant(qlonglong(1) << 40), jet::Value(static_cast<long long>(1) << 40)},
        {"double", QVariant(2.5), jet::Value(2.5)},
        {"text", QVariant(QStringLiteral("Ärzte – „Zappa“")), jet::Value("Ärzte – „Zappa“")},
        {"empty text", QVariant(QStringLiteral("")), jet::Value("")},
        {"date and time", QVariant(when), jet::Value("2026-12-12 17:05:09")},
        {"date", QVariant(QDate(2026, 2, 28)), jet::Value("2026-02-28 00:00:00")},
        {"time", QVariant(QTime(8, 0, 1)), jet::Value("1899-12-30 08:00:01")},
        {"bytes", QVariant(QByteArray("\0\1x", 3)), jet::Value(jet::Blob{{0, 1, 'x'}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jet::FromVariant(c.in), c.stored) << c.what;

    EXPECT_FALSE(jet::ToVariant(jet::Value()).isValid());
    EXPECT_EQ(jet::ToVariant(jet::Value(7)).toLongLong(), 7);
    EXPECT_EQ(jet::ToVariant(jet::Value("Größe")).toString(), QStringLiteral("Größe"));
    // With the DateTime field type, text is parsed into a QDateTime; text that does not parse
    // comes back as the plain string, not as an invalid value.
    EXPECT_EQ(jet::ToVariant(jet::Value("2026-12-12 17:05:09"), jet::FieldType::DateTime).toDateTime(), when);
    EXPECT_EQ(jet::ToVariant(jet::Value("kein Datum"), jet::FieldType::DateTime).toString(), QStringLiteral("kein Datum"));
    EXPECT_EQ(jet::ToVariant(jet::Value(1), jet::FieldType::Boolean).typeId(), QMetaType::Bool);
    EXPECT_FALSE(jet::ToDateTime(jet::Value("2026-12-12")).isValid());
    EXPECT_EQ(jet::ToDateTime(jet::Value("2026-02-28 23:59:07")), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 7), Qt::LocalTime));
    // ToDateTime takes only the exact full form. It refuses out-of-range months, days, hours and
    // minutes, a non-leap 29 February, a 'T' separator, extra or missing characters, a letter in
    // the year, a negative second, year 0000 and empty text.
    for (const char* kein : {"2026-13-01 00:00:00", "2026-02-29 00:00:00", "2026-12-12 24:00:00", "2026-12-12 12:60:00",
                             "2026-12-12T17:05:09", "2026-12-12 17:05:09x", " 2026-12-12 17:05:0", "20a6-12-12 17:05:09",
                             "2026-12-12 17:05:-9", "0000-01-01 00:00:00", ""})
        EXPECT_FALSE(jet::ToDateTime(jet::Value(kein)).isValid()) << kein;
    // An integer is not read as a date, even one whose digits spell a date.
    EXPECT_FALSE(jet::ToDateTime(jet::Value(20261212)).isValid());
    EXPECT_EQ(jet::ToQString(jet::Value()), QString());
    EXPECT_EQ(jet::ToUtf8(QStringLiteral("ä")), "ä");
}

TEST(QtValue, DateTimeIsBoundAsIsoTextAndReadBack)
{
    TempDir dir;
    MakeDatabase(dir.File("q.db"), "", "CREATE TABLE log(id INTEGER PRIMARY KEY, Einsatz DATETIME)");
    jet::Connection c;
    c.Open("Data Source=" + dir.File("q.db"));
    const QDateTime when(QDate(2026, 12, 31), QTime(23, 59, 58, 700), Qt::LocalTime);
    c.Execute("INSERT INTO log(Einsatz) VALUES(?)", {jet::FromVariant(when)});

    // Stored and bound values are both the same fixed-width text, so the text comparison >= orders
    // them as times do.
    jet::Recordset rs = c.OpenRecordset("SELECT Einsatz FROM log WHERE Einsatz >= ?", {jet::FromVariant(when.addSecs(-1))});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["Einsatz"].GetValue().AsText(), "2026-12-31 23:59:58");
    const QVariant back = jet::ToVariant(rs["Einsatz"].GetValue(), rs["Einsatz"].Type());
    // The 700 ms were dropped when the value was stored, so what comes back is `when` less 700 ms.
    EXPECT_EQ(back.toDateTime(), when.addMSecs(-700));   // whole seconds
}
