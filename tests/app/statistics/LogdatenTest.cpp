// A play-log window's own read of a range: days, hours, counts per title, and the log choice.
#include "TestUmgebung.h"

#include "statistics/Logdaten.h"

#include <sqlite3.h>

class LogdatenTest : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        Sql("INSERT INTO tblTitel (TitelID, Dateiname, TagTitel, Vorrang, DauerInSeks) VALUES"
            " (1, 'a', 'Alpha', 10, 215), (2, 'b', 'Beta', NULL, 60);"
            "INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES"
            " (1, '2026-03-01 07:59:59'), (1, '2026-03-01 08:00:00'), (2, '2026-03-01 11:59:00'),"
            " (1, '2026-03-01 12:00:00'), (9, '2026-03-02 09:00:00'), (2, '2026-03-03 23:30:00'),"
            " (1, '2026-03-04 00:00:00')");
    }
    QStringList Zeiten(const Logdaten::Bereich& b)
    {
        QStringList z;
        for (const Abspielung& a : b.abspielungen)
            z << QString::number(a.einsatz.datum.day()) + QLatin1Char(' ') + a.einsatz.Zeit().toString(QStringLiteral("HH:mm"));
        return z;
    }
};

TEST_F(LogdatenTest, RangeOfDaysAndHours)
{
    struct Fall {
        int tag1, tag2, von, bis;
        const char* zeiten;
    } faelle[] = {
        {1, 3, 8, 12, "1 08:00|1 11:59|2 09:00"},
        {3, 3, 0, 24, "3 23:30"},   // "Heute" shows a play at 23:30
        {1, 1, 0, 24, "1 07:59|1 08:00|1 11:59|1 12:00"},
        {4, 4, 0, 1, "4 00:00"},
    };
    for (const Fall& f : faelle) {
        const auto b = Logdaten::Lies(TitelDB(), 0, QDate(2026, 3, f.tag1), QDate(2026, 3, f.tag2), f.von, f.bis);
        EXPECT_EQ(Zeiten(b).join(QLatin1Char('|')), QLatin1String(f.zeiten)) << f.tag1 << " " << f.von;
    }
}

TEST_F(LogdatenTest, CountsPerTitleAndTitleData)
{
    const auto b = Logdaten::Lies(TitelDB(), 0, QDate(2026, 3, 1), QDate(2026, 3, 4), 0, 24);
    ASSERT_EQ(b.abspielungen.size(), 7);
    EXPECT_EQ(b.anzahlen.value(1), 4);
    EXPECT_EQ(b.anzahlen.value(2), 2);
    EXPECT_FALSE(b.anzahlen.contains(9)) << "a play whose title is gone has no count";
    ASSERT_EQ(b.titel.size(), 2);
    EXPECT_EQ(b.titel[0].titelMitDaten, QStringLiteral("Alpha (4/10)"));
    EXPECT_EQ(b.titel[1].titelMitDaten, QStringLiteral("Beta (2/)"));
    EXPECT_EQ(b.abspielungen[1].vorrang, 10);
    EXPECT_EQ(b.abspielungen[1].dauer, 215);
    EXPECT_FALSE(b.abspielungen[2].vorrang.has_value());
    EXPECT_EQ(b.abspielungen[4].titelID, 9);
}

TEST_F(LogdatenTest, LogChoice)
{
    Sql("CREATE TABLE PlaylistLog (TitLogID INTEGER PRIMARY KEY AUTOINCREMENT, TitelID INTEGER, Einsatz DATETIME TEXT);"
        "INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (2, '2026-03-01 09:00:00')");
    const auto b = Logdaten::Lies(TitelDB(), 1, QDate(2026, 3, 1), QDate(2026, 3, 1), 0, 24);
    EXPECT_EQ(Zeiten(b).join(QLatin1Char('|')), QStringLiteral("1 09:00"));
    EXPECT_TRUE(Logdaten::Lies(TitelDB(), 2, QDate(2026, 3, 1), QDate(2026, 3, 1), 0, 24).abspielungen.isEmpty())
        << "no StundenLog: a planned log not yet written is empty";
    Sql("DROP TABLE PlaylistLog");
    EXPECT_TRUE(Logdaten::LiesAuszug(TitelDB(), 1, QDate(2026, 3, 1), QDate(2026, 3, 1), 0, 24, QString(), 0)
                    .bereich.abspielungen.isEmpty());
    Sql("ALTER TABLE tblTitelLog RENAME TO tblWeg");
    EXPECT_ANY_THROW(Logdaten::Lies(TitelDB(), 0, QDate(2026, 3, 1), QDate(2026, 3, 1), 0, 24)) << "the real plays must be there";
    EXPECT_ANY_THROW(Logdaten::Lies(TitelDB(), 7, QDate(2026, 3, 1), QDate(2026, 3, 1), 0, 24));
}

TEST_F(LogdatenTest, SameStartKeepsTheLogOrderAndAnUnreadableTimeIsLeftOut)
{
    // Three plays at one moment, their titles' keys in the opposite order of the plays' keys, and
    // a play whose time lies in the day's text range but is no time at all.
    Sql("INSERT INTO tblTitel (TitelID, Dateiname, TagTitel, Vorrang, DauerInSeks) VALUES (3, 'c', 'Gamma', 5, 100);"
        "INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) VALUES"
        " (100, 3, '2026-03-05 10:00:00'), (101, 2, '2026-03-05 10:00:00'), (102, 1, '2026-03-05 10:00:00'),"
        " (103, 1, '2026-03-05 xx')");
    for (const auto& [von, bis] : {std::pair{0, 24}, std::pair{8, 12}}) {
        const auto b = Logdaten::Lies(TitelDB(), 0, QDate(2026, 3, 5), QDate(2026, 3, 5), von, bis);
        QStringList ids;
        for (const Abspielung& a : b.abspielungen)
            ids << QString::number(a.logID);
        EXPECT_EQ(ids.join(QLatin1Char(',')), QStringLiteral("100,101,102")) << von;
        EXPECT_EQ(b.anzahlen.value(1), 1) << von;
        ASSERT_EQ(b.titel.size(), 3);
        EXPECT_EQ(b.titel[0].titelMitDaten, QStringLiteral("Alpha (1/10)"));
        const auto a = Logdaten::LiesAuszug(TitelDB(), 0, QDate(2026, 3, 5), QDate(2026, 3, 5), von, bis,
                                            QStringLiteral("Vorrang > 0"), 0);
        QStringList gefiltert;
        for (std::int64_t z = 1; z <= a.zeilen.RecordCount(); ++z)
            gefiltert << QString::number(a.zeilen.ValueAt(z, a.zeilen.FieldIndex("TitLogID")).AsInt());
        EXPECT_EQ(gefiltert.join(QLatin1Char(',')), QStringLiteral("100,102")) << von;
    }
}

TEST_F(LogdatenTest, ChartReadWithoutRowsDrawsTheSamePlaysAndTheRowsFollowOnDemand)
{
    // Same start for two plays, a title that is gone and one without priority: the chart's own read
    // must give what the read of the whole rows gives, play by play.
    Sql("INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) VALUES (50, 2, '2026-03-01 08:00:00')");
    auto text = [](const QVector<Abspielung>& v) {
        QStringList s;
        for (const Abspielung& a : v)
            s << QStringLiteral("%1/%2/%3/%4/%5/%6")
                     .arg(a.logID)
                     .arg(a.titelID)
                     .arg(a.einsatz.datum.toString(Qt::ISODate))
                     .arg(a.einsatz.sekunde)
                     .arg(a.vorrang ? QString::number(*a.vorrang) : QStringLiteral("-"))
                     .arg(a.dauer ? QString::number(*a.dauer) : QStringLiteral("-"));
        return s.join(QLatin1Char(' '));
    };
    for (const qint64 titel : {0, 1, 2, 9}) {
        for (const auto& [von, bis] : {std::pair{0, 24}, std::pair{8, 12}}) {
            const auto ganz = Logdaten::LiesAuszug(TitelDB(), 0, QDate(2026, 3, 1), QDate(2026, 3, 4), von, bis,
                                                   QString(), titel);
            const auto chart = Logdaten::LiesAuszug(TitelDB(), 0, QDate(2026, 3, 1), QDate(2026, 3, 4), von, bis,
                                                    QString(), titel, nullptr, false);
            ASSERT_TRUE(ganz.zeilen.IsOpen());
            EXPECT_FALSE(chart.zeilen.IsOpen()) << "the rows are not read for the chart";
            EXPECT_FALSE(ganz.bereich.abspielungen.isEmpty() && titel != 9) << titel;
            EXPECT_EQ(text(chart.bereich.abspielungen), text(ganz.bereich.abspielungen)) << titel << " " << von;
            EXPECT_EQ(chart.bereich.anzahlen, ganz.bereich.anzahlen);

            jet::Recordset spaeter = Logdaten::LiesZeilen(TitelDB(), chart.abfrage);
            jet::Recordset jetzt = ganz.zeilen;
            EXPECT_EQ(spaeter.GetString(), jetzt.GetString()) << titel << " " << von;
            // One play's row, as the hover label and the click read it: the row among those rows,
            // and none for a play they do not hold (another title's, or one outside the hours).
            for (const qint64 log : {1, 2, 3, 5, 50}) {
                jet::Recordset eine = Logdaten::LiesZeile(TitelDB(), chart.abfrage, log);
                jet::Recordset alle = ganz.zeilen.Clone();
                const bool da = alle.Find("TitLogID = " + std::to_string(log), 0, jet::SearchDirection::Forward,
                                          jet::FindStart::First);
                ASSERT_EQ(eine.RecordCount(), da ? 1 : 0) << titel << " " << von << " " << log;
                if (da) {
                    std::string zeile;
                    for (int f = 0; f < alle.FieldCount(); ++f)
                        zeile += alle.Fields(f).GetValue().AsText() + "|";
                    std::string gelesen;
                    for (int f = 0; f < eine.FieldCount(); ++f)
                        gelesen += eine.Fields(f).GetValue().AsText() + "|";
                    EXPECT_EQ(gelesen, zeile) << log;
                }
            }
            jet::Recordset leer = Logdaten::LiesZeilen(TitelDB(), chart.abfrage, true);
            EXPECT_EQ(leer.RecordCount(), 0);
            EXPECT_EQ(leer.FieldCount(), jetzt.FieldCount());
        }
    }
    // A condition may name a column only the rows have: the rows are read at once.
    const auto bedingt = Logdaten::LiesAuszug(TitelDB(), 0, QDate(2026, 3, 1), QDate(2026, 3, 4), 0, 24,
                                              QStringLiteral("TagTitel = 'Beta'"), 0, nullptr, false);
    ASSERT_TRUE(bedingt.zeilen.IsOpen());
    EXPECT_EQ(bedingt.bereich.abspielungen.size(), 3);
}

// However many plays a range holds, its rows come along the log's time index in the order they
// are shown, so that the first row comes at once and the engine sorts nothing: the log query, the
// query narrowed by a condition (the play-log window's "Auswahl") and the one narrowed to a title.
// The plan is the engine's own answer to EXPLAIN QUERY PLAN.
TEST_F(LogdatenTest, RangesAreReadAlongTheTimeIndexWithoutASort)
{
    const QString log = Logdaten::LogTabelle(0);
    const struct {
        const char* name;
        std::string sql;
    } faelle[] = {
        {"log query", Logdaten::LogAbfrage(log)},
        {"condition", Logdaten::GefilterteAbfrage(log, QStringLiteral("Vorrang >= 0"), false)},
        {"condition and title", Logdaten::GefilterteAbfrage(log, QStringLiteral("WHERE TagTitel Like \"A*\""), true)},
        {"title", Logdaten::GefilterteAbfrage(log, QString(), true)},
    };
    for (const auto& f : faelle) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(TitelDB().Handle(), ("EXPLAIN QUERY PLAN " + f.sql).c_str(), -1, &st, nullptr), SQLITE_OK)
            << f.name << ": " << sqlite3_errmsg(TitelDB().Handle());
        QStringList plan;
        while (sqlite3_step(st) == SQLITE_ROW)
            plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        const QString text = plan.join(QLatin1Char('\n'));
        EXPECT_FALSE(text.contains(QLatin1String("TEMP B-TREE"))) << f.name << ":\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("USING INDEX tblTitelLog_Einsatz"))) << f.name << ":\n" << text.toStdString();
    }
    // And the rows are those of the range, in the order of their start and then their key.
    Sql("INSERT INTO tblTitelLog (TitLogID, TitelID, Einsatz) VALUES (60, 1, '2026-03-01 08:00:00'), (40, 1, '2026-03-01 08:00:00')");
    jet::Recordset rs = Logdaten::LiesZeilen(TitelDB(), {"tblTitelLog", QStringLiteral("Vorrang >= 0 OR TitelID = 9"), false,
                                                          Logdaten::Parameter(QDate(2026, 3, 1), QDate(2026, 3, 2), 0, 24)});
    QStringList reihe;
    for (std::int64_t z = 1; z <= rs.RecordCount(); ++z)
        reihe << QString::number(rs.ValueAt(z, rs.FieldIndex("TitLogID")).AsInt());
    EXPECT_EQ(reihe.join(QLatin1Char(',')), QStringLiteral("1,2,40,60,4,5"));
}
