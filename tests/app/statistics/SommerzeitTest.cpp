// The play-log chart around the changes to and from summer time: plays every minute from 01:00
// to 04:00 on the change days of 2025 and 2026, read, drawn and hit-tested under UTC and under
// Europe/Berlin. Every box is checked against bare SQL over the stored clock texts.
#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "statistics/Logdaten.h"
#include "statistics/clsAbspieleAnzeigen.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QFont>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>

namespace {

// These are the EU change days: in spring the clock skips from 02:00 to 03:00, and in autumn it
// repeats the hour from 02:00 to 03:00.
const QDate kWechsel[] = {QDate(2025, 3, 30), QDate(2025, 10, 26), QDate(2026, 3, 29), QDate(2026, 10, 25)};

// One value of a bare query with text parameters.
std::string Wert(const std::string& sql, const std::vector<std::string>& p)
{
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(DB().TitelDB.Handle(), sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
    for (std::size_t i = 0; i < p.size(); ++i)
        sqlite3_bind_text(s, static_cast<int>(i + 1), p[i].c_str(), -1, SQLITE_TRANSIENT);
    std::string w;
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
        w = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return w;
}

// Whole days are taken off with integer division, so 90061 seconds gives the next day at 01:01:01.
// No time zone is involved, so a skipped or doubled hour gets the same text the log stores.
std::string Text(const QDate& tag, qint64 sekunde)
{
    // The clock text of a day plus seconds, computed on the calendar alone.
    const QDate d = tag.addDays(sekunde / 86400);
    const qint64 s = sekunde % 86400;
    return QStringLiteral("%1 %2:%3:%4")
        .arg(d.toString(Qt::ISODate))
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .toStdString();
}

class Sommerzeit : public testumgebung::MitHauptdatenbank, public ::testing::WithParamInterface<const char*> {
protected:
    // TZ is set and tzset() is called before the base SetUp, so the C library and Qt read local
    // time in the zone under test.
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            alteZone_ = tz;
        setenv("TZ", GetParam(), 1);
        tzset();
        MitHauptdatenbank::SetUp();
        // Each change day gets 181 plays, one a minute from 01:00 to 04:00 inclusive, so TitLogID
        // rises with time. The title cycles as 1 + (n % 5) % 3, giving 1, 2, 3, 1, 2. strftime
        // without 'localtime' works in UTC, so the skipped hour is still written and the doubled
        // hour is written once.
        Sql("INSERT INTO tblTitel (TitelID, Dateiname, TagTitel, Vorrang, DauerInSeks) VALUES"
            " (1, 'a', 'Alpha', 3, 90), (2, 'b', 'Beta', 7, 90), (3, 'c', 'Gamma', 10, 90);"
            "INSERT INTO tblTitelLog (TitelID, Einsatz)"
            " WITH RECURSIVE m(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM m WHERE n < 180)"
            " SELECT 1 + (n % 5) % 3, t.d || ' ' || strftime('%H:%M:%S', '2000-01-01 01:00:00', '+' || n || ' minutes')"
            " FROM m, (SELECT '2025-03-30' AS d UNION ALL SELECT '2025-10-26' UNION ALL SELECT '2026-03-29'"
            " UNION ALL SELECT '2026-10-25') AS t ORDER BY t.d, n");
    }
    void TearDown() override
    {
        MitHauptdatenbank::TearDown();
        // Restore the caller's zone, or remove TZ if none was set, so later tests are not
        // affected.
        if (alteZone_)
            setenv("TZ", alteZone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> alteZone_;
};

// Qt must see the zone the test set: a missing zone file would silently give UTC.
void PruefeZone(const char* zone)
{
    // Berlin is UTC+2 in July and UTC+1 in January, and UTC has no offset at all.
    const int sommer = QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc();
    const int winter = QDateTime(QDate(2026, 1, 1), QTime(12, 0)).offsetFromUtc();
    if (std::string(zone) == "UTC") {
        ASSERT_EQ(sommer, 0);
        ASSERT_EQ(winter, 0);
    } else {
        ASSERT_EQ(sommer, 7200) << "the zone " << zone << " is not in force; is tzdata installed?";
        ASSERT_EQ(winter, 3600) << "the zone " << zone << " is not in force; is tzdata installed?";
    }
}

TEST_P(Sommerzeit, BoxesAndHitTestFollowTheStoredClockTimes)
{
    PruefeZone(GetParam());
    struct Bereich {
        QDate erster, letzter;
        int von, bis;
    };
    // Each change day is shown with its neighbours over hours 0 to 5. A week ending on a change
    // day and the doubled hour on its own are added.
    std::vector<Bereich> bereiche;
    for (const QDate& w : kWechsel)
        bereiche.push_back({w.addDays(-1), w.addDays(1), 0, 5});
    bereiche.push_back({QDate(2026, 3, 23), QDate(2026, 3, 29), 1, 5});   // the week up to the change
    bereiche.push_back({QDate(2025, 10, 26), QDate(2025, 10, 26), 2, 4});  // the doubled hour only

    QFont schrift(QStringLiteral("DejaVu Sans"));
    schrift.setPixelSize(12);
    for (const Bereich& b : bereiche) {
        SCOPED_TRACE(b.erster.toString(Qt::ISODate).toStdString() + " " + std::to_string(b.von));
        const Logdaten::Bereich daten = Logdaten::Lies(TitelDB(), 0, b.erster, b.letzter, b.von, b.bis);
        clsAbspieleAnzeigen d;
        d.SetzeFlaeche(QSize(1400, 1000), schrift);
        d.NeuerBereich(b.erster, b.letzter, b.von, b.bis);
        d.SetzeDaten(daten.abspielungen, daten.anzahlen);
        d.Anzeigen();
        qint32 anzahl = 0;
        const auto kaesten = d.Kaesten(&anzahl);
        const std::string ab = Text(b.erster, 0), bis = Text(b.letzter.addDays(1), 0);
        // The range is half-open up to midnight after the last day, and hours are filtered on the
        // stored text. This is the bare-SQL reference every count is checked against.
        const std::string imBereich = " FROM tblTitelLog WHERE Einsatz >= ? AND Einsatz < ?"
                                      " AND CAST(strftime('%H', Einsatz) AS INTEGER) >= " + std::to_string(b.von) +
                                      " AND CAST(strftime('%H', Einsatz) AS INTEGER) < " + std::to_string(b.bis);
        EXPECT_EQ(std::to_string(anzahl), Wert("SELECT COUNT(*)" + imBereich, {ab, bis}));
        EXPECT_EQ(std::to_string(d.RecCount()), Wert("SELECT COUNT(*)" + imBereich, {ab, bis}));

        const double hps = d.Stundenhoehe() / 3600;
        std::map<int, int> proTag;
        int falsch = 0;
        for (const auto& k : kaesten) {
            // The box's day from its column, its time range from its top and bottom.
            const int tag = static_cast<int>(std::floor((k.rechteck.center().x() - d.LinkerRand()) / d.Tagesbreite()));
            ++proTag[tag];
            const QDate datum = b.erster.addDays(tag);
            const qint64 anfang = b.von * 3600 + std::llround(k.rechteck.top() / hps);
            const qint64 ende = b.von * 3600 + std::llround(k.rechteck.bottom() / hps);
            const std::string von = Text(datum, anfang), bisT = Text(datum, ende);
            const std::string drin = " FROM tblTitelLog WHERE Einsatz >= ? AND Einsatz < ?";
            const std::string n = Wert("SELECT COUNT(*)" + drin, {von, bisT});
            const std::string id = Wert("SELECT MIN(TitLogID)" + drin, {von, bisT});
            // Its height: up to the next play of the range, at most the title's 90 seconds.
            const std::string naechster =
                Wert("SELECT MIN(Einsatz)" + imBereich + " AND Einsatz > ?", {ab, bis, von});
            const std::string spanne =
                naechster.empty() ? "90"
                                  : Wert("SELECT MIN(90, CAST(strftime('%s', ?) AS INTEGER) - CAST(strftime('%s', ?) AS INTEGER))",
                                         {naechster, von});
            // LogIDAnPixel takes pixels, so the centre is divided by kTwips to convert it from
            // twips.
            const qint64 unterPunkt = d.LogIDAnPixel(k.rechteck.center() / clsAbspieleAnzeigen::kTwips);
            // The last hour's boxes end at the strip.
            const double laenge = std::min(std::stod(spanne), static_cast<double>(b.bis * 3600 - anfang));
            // A box is right when exactly one play falls inside it, that play is the box's own,
            // the hit test at its centre finds it, and its height matches to within half a second.
            const bool gut = n == "1" && id == std::to_string(k.logID) && std::to_string(unterPunkt) == id &&
                             std::abs(k.rechteck.height() / hps - laenge) < 0.5;
            // Only the first five bad boxes are reported, to keep the output readable; falsch
            // still counts all of them.
            if (!gut && ++falsch <= 5)
                ADD_FAILURE() << "box of play " << k.logID << " from " << von << " to " << bisT << ": " << n
                              << " plays, the first " << id << ", under its centre " << unterPunkt << ", "
                              << k.rechteck.height() / hps << " s where the next play comes after " << spanne << " s";
        }
        EXPECT_EQ(falsch, 0);
        for (int t = 0; t < b.erster.daysTo(b.letzter) + 1; ++t)
            EXPECT_EQ(std::to_string(proTag[t]),
                      Wert("SELECT COUNT(*)" + imBereich, {Text(b.erster.addDays(t), 0), Text(b.erster.addDays(t + 1), 0)}))
                << "day " << t;
    }
}

// Test names in gtest may hold only letters, digits and underscores, so the '/' in "Europe/Berlin"
// becomes '_'.
INSTANTIATE_TEST_SUITE_P(Zonen, Sommerzeit, ::testing::Values("UTC", "Europe/Berlin"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '/')
                                     c = '_';
                             return n;
                         });

} // namespace
