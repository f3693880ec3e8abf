#include "statistics/Logdaten.h"

#include "jet/QtValue.h"
#include "jet/Recordset.h"

#include <stdexcept>

namespace Logdaten {

QString LogTabelle(int wahl)
{
    switch (wahl) {
    case 0:
        return QStringLiteral("tblTitelLog");
    case 1:
        return QStringLiteral("PlaylistLog");
    case 2:
        return QStringLiteral("StundenLog");
    default:
        return {};
    }
}

namespace {

const char* const kBereich =
    " WHERE L.Einsatz >= ? AND L.Einsatz < ? AND CAST(strftime('%H', L.Einsatz) AS INTEGER) >= ?"
    " AND CAST(strftime('%H', L.Einsatz) AS INTEGER) < ?";

std::string Tabelle(const QString& tabelle)
{
    // Only the three log names reach the SQL text.
    for (int w = 0; w < 3; ++w)
        if (tabelle == LogTabelle(w))
            return tabelle.toStdString();
    throw std::invalid_argument("unknown play log: " + tabelle.toStdString());
}

} // namespace

std::string LogAbfrage(const QString& tabelle)
{
    return "SELECT L.Einsatz, L.TitLogID, tblTitel.TagTitel, tblInterpreten.Interpret, tblTitel.Vorrang, tblTitel.Def2,"
           " tblTitel.Def3, tblTitel.Def4, tblTitel.Def5, tblID3Genres.Genre, tblTitel.DauerInSeks, tblTitel.VollerPfad,"
           " tblTitel.TagJahr, tblTitel.BPM, tblAlben.AlbumName, tblTitel.\"Größe\", L.TitelID FROM " +
           Tabelle(tabelle) +
           " AS L LEFT JOIN tblTitel ON L.TitelID = tblTitel.TitelID"
           " LEFT JOIN tblInterpreten ON tblTitel.InterpretID = tblInterpreten.InterpretID"
           " LEFT JOIN tblAlben ON tblTitel.AlbumID = tblAlben.AlbumID"
           " LEFT JOIN tblID3Genres ON tblTitel.GenreID = tblID3Genres.GenreID" +
           kBereich + " ORDER BY L.Einsatz";
}

std::vector<jet::Value> Parameter(const QDate& erster, const QDate& letzter, int von, int bis)
{
    return {jet::Value(erster.toString(Qt::ISODate).toStdString() + " 00:00:00"),
            jet::Value(letzter.addDays(1).toString(Qt::ISODate).toStdString() + " 00:00:00"), jet::Value(von),
            jet::Value(bis)};
}

Bereich Lies(const jet::Connection& db, int wahl, const QDate& erster, const QDate& letzter, int von, int bis)
{
    const QString tabelle = LogTabelle(wahl);
    const std::vector<jet::Value> p = Parameter(erster, letzter, von, bis);
    Bereich b;
    jet::Recordset rs;
    rs.Open(db, LogAbfrage(tabelle), p, jet::LockType::ReadOnly);
    const int einsatz = rs.FieldIndex("Einsatz"), log = rs.FieldIndex("TitLogID"), titel = rs.FieldIndex("TitelID"),
              vorrang = rs.FieldIndex("Vorrang"), dauer = rs.FieldIndex("DauerInSeks");
    const std::int64_t n = rs.RecordCount();
    b.abspielungen.reserve(static_cast<int>(n));
    for (std::int64_t z = 1; z <= n; ++z) {
        Abspielung a;
        a.einsatz = jet::ToDateTime(rs.ValueAt(z, einsatz));
        a.logID = rs.ValueAt(z, log).AsInt();
        a.titelID = rs.ValueAt(z, titel).IsNull() ? 0 : rs.ValueAt(z, titel).AsInt();
        if (const jet::Value v = rs.ValueAt(z, vorrang); v.IsNumber())
            a.vorrang = static_cast<int>(v.AsInt());
        if (const jet::Value v = rs.ValueAt(z, dauer); v.IsNumber())
            a.dauer = v.AsInt();
        b.abspielungen.append(a);
    }
    rs.Close();
    jet::Recordset t;
    t.Open(db,
           "SELECT tblTitel.TitelID, COUNT(*) AS CntTitel, tblTitel.TagTitel, tblTitel.Vorrang FROM " +
               Tabelle(tabelle) + " AS L INNER JOIN tblTitel ON L.TitelID = tblTitel.TitelID" + kBereich +
               " GROUP BY tblTitel.TitelID, tblTitel.TagTitel, tblTitel.Vorrang ORDER BY tblTitel.TagTitel",
           p, jet::LockType::ReadOnly);
    const std::int64_t m = t.RecordCount();
    for (std::int64_t z = 1; z <= m; ++z) {
        const qint64 id = t.ValueAt(z, 0).AsInt();
        const qint32 c = static_cast<qint32>(t.ValueAt(z, 1).AsInt());
        b.anzahlen.insert(id, c);
        b.titel.append({id, c,
                        jet::ToQString(t.ValueAt(z, 2)) + QStringLiteral(" (%1/%2)").arg(c).arg(jet::ToQString(t.ValueAt(z, 3)))});
    }
    return b;
}

} // namespace Logdaten
