#include "statistics/Logdaten.h"

#include "jet/QtValue.h"
#include "jet/Condition.h"
#include "jet/Recordset.h"

#include <QRegularExpression>

#include <chrono>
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

// Hours 0 to 24 take every play with a readable time: its hour is then computed once, not twice.
const char* const kBereich =
    " WHERE L.Einsatz >= ?1 AND L.Einsatz < ?2 AND ((?3 <= 0 AND ?4 >= 24 AND strftime('%H', L.Einsatz) IS NOT NULL)"
    " OR (CAST(strftime('%H', L.Einsatz) AS INTEGER) >= ?3 AND CAST(strftime('%H', L.Einsatz) AS INTEGER) < ?4))";

std::string Tabelle(const QString& tabelle)
{
    // Only the three log names reach the SQL text.
    for (int w = 0; w < 3; ++w)
        if (tabelle == LogTabelle(w))
            return tabelle.toStdString();
    throw std::invalid_argument("unknown play log: " + tabelle.toStdString());
}

// What the queries read for a log. A planned log that no planning has written yet has no table:
// it reads as an empty log. The real plays' table belongs to every database; without it the read
// fails and the window shows why.
std::string Quelle(const jet::Connection& db, const QString& tabelle)
{
    const std::string name = Tabelle(tabelle);
    if (tabelle == LogTabelle(0))
        return name;
    jet::Connection c = db;
    jet::Recordset rs = c.OpenRecordset(
        "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE", {name},
        jet::LockType::ReadOnly);
    if (!rs.Eof())
        return name;
    return "(SELECT NULL AS TitLogID, NULL AS TitelID, NULL AS Einsatz WHERE 0)";
}

} // namespace

namespace {

// The plays of the range with their titles' data, unordered: the order is the caller's, which
// wraps it in a narrowing query or appends it. Unordered, the engine folds it into the query that
// wraps it, and reads the plays along the log's time index in the wanted order: the first row
// comes at once and nothing is sorted, however many plays the range holds. Every column is named,
// since the engine names a folded column by its table ("L.Einsatz") where the log is itself a
// query (one play's row).
std::string LogRumpf(const std::string& quelle)
{
    return "SELECT L.Einsatz AS Einsatz, L.TitLogID AS TitLogID, tblTitel.TagTitel AS TagTitel,"
           " tblInterpreten.Interpret AS Interpret, tblTitel.Vorrang AS Vorrang, tblTitel.Def2 AS Def2,"
           " tblTitel.Def3 AS Def3, tblTitel.Def4 AS Def4, tblTitel.Def5 AS Def5, tblID3Genres.Genre AS Genre,"
           " tblTitel.DauerInSeks AS DauerInSeks, tblTitel.VollerPfad AS VollerPfad, tblTitel.TagJahr AS TagJahr,"
           " tblTitel.BPM AS BPM, tblAlben.AlbumName AS AlbumName, tblTitel.\"Größe\" AS \"Größe\", L.TitelID AS TitelID FROM " +
           quelle + " AS L LEFT JOIN tblTitel ON L.TitelID = tblTitel.TitelID"
           " LEFT JOIN tblInterpreten ON tblTitel.InterpretID = tblInterpreten.InterpretID"
           " LEFT JOIN tblAlben ON tblTitel.AlbumID = tblAlben.AlbumID"
           " LEFT JOIN tblID3Genres ON tblTitel.GenreID = tblID3Genres.GenreID" + kBereich;
}

// What the chart reads of the same plays: the log alone. A title's priority and length come from
// the plays per title of the range, which hold every title that is still there; a play whose title
// is gone has neither, as in the log query.
std::string ChartRumpf(const std::string& quelle)
{
    return "SELECT L.Einsatz AS Einsatz, L.TitLogID AS TitLogID, L.TitelID AS TitelID FROM " + quelle + " AS L" + kBereich;
}

// Plays with the same start keep the order of their key.
const char* const kReihenfolge = " ORDER BY Einsatz, TitLogID";

} // namespace

std::string LogAbfrage(const QString& tabelle) { return LogRumpf(Tabelle(tabelle)) + kReihenfolge; }

std::vector<jet::Value> Parameter(const QDate& erster, const QDate& letzter, int von, int bis)
{
    return {jet::Value(erster.toString(Qt::ISODate).toStdString() + " 00:00:00"),
            jet::Value(letzter.addDays(1).toString(Qt::ISODate).toStdString() + " 00:00:00"), jet::Value(von),
            jet::Value(bis)};
}

namespace {

// Row z's play as the log holds it: its time, its key and its title (0 when the title is gone).
Abspielung Spiel(jet::Recordset& rs, std::int64_t z, int einsatz, int log, int titel)
{
    Abspielung a;
    QDate tag;
    QTime zeit;
    if (jet::ToDateAndTime(rs.ValueAt(z, einsatz), tag, zeit))
        a.einsatz = Wanduhr(tag, zeit);
    a.logID = rs.ValueAt(z, log).AsInt();
    const jet::Value id = rs.ValueAt(z, titel);
    a.titelID = id.IsNull() ? 0 : id.AsInt();
    return a;
}

// The titles of the plays per title by key, for the plays of the log alone.
QHash<qint64, const Titel*> NachID(const QVector<Titel>& titel)
{
    QHash<qint64, const Titel*> nachID;
    nachID.reserve(titel.size());
    for (const Titel& t : titel)
        nachID.insert(t.titelID, &t);
    return nachID;
}

// Appends the plays of rows `ab` to the last read. With `nachID`, the rows are the log's alone and
// a title's priority and length come from it; without, from the rows' own columns.
void NimmSpiele(jet::Recordset& rs, std::int64_t ab, const QHash<qint64, const Titel*>* nachID, QVector<Abspielung>& liste)
{
    const int einsatz = rs.FieldIndex("Einsatz"), log = rs.FieldIndex("TitLogID"), spalte = rs.FieldIndex("TitelID"),
              vorrang = nachID ? -1 : rs.FieldIndex("Vorrang"), dauer = nachID ? -1 : rs.FieldIndex("DauerInSeks");
    const std::int64_t n = rs.RecordCount();
    for (std::int64_t z = ab; z <= n; ++z) {
        Abspielung a = Spiel(rs, z, einsatz, log, spalte);
        if (nachID) {
            if (const Titel* t = a.titelID == 0 ? nullptr : nachID->value(a.titelID)) {
                a.vorrang = t->vorrang;
                a.dauer = t->dauer;
            }
        } else {
            if (const jet::Value v = rs.ValueAt(z, vorrang); v.IsNumber())
                a.vorrang = static_cast<int>(v.AsInt());
            if (const jet::Value v = rs.ValueAt(z, dauer); v.IsNumber())
                a.dauer = v.AsInt();
        }
        liste.append(a);
    }
}

// The same short step as a grid's reading in the event loop's turn.
constexpr std::chrono::milliseconds kLeseschritt(25);

// Reads the rest of `rs`, opened in steps: in short steps with `zwischen` between them, or in one
// go without it; `neu` takes the rows from the given one on after each step.
void LiesGanz(jet::Recordset& rs, const Zwischenschritt& zwischen, const std::function<void(std::int64_t)>& neu = {})
{
    std::int64_t genommen = 0;
    const auto nimm = [&] {
        if (neu)
            neu(genommen + 1);
        genommen = rs.RecordCount();
    };
    if (!zwischen) {
        rs.FetchAll();
        nimm();
        return;
    }
    nimm();
    while (rs.Reading()) {
        if (!zwischen())
            throw Abgebrochen();
        rs.FetchMore(kLeseschritt);
        nimm();
    }
}

void Titelzahlen(const jet::Connection& db, const QString& tabelle, const std::vector<jet::Value>& p, Bereich& b)
{
    jet::Recordset t;
    t.Open(db,
           // Counted per title first, so that each title row is read once and in key order.
           "SELECT tblTitel.TitelID, C.CntTitel, tblTitel.TagTitel, tblTitel.Vorrang, tblTitel.DauerInSeks FROM"
           " (SELECT L.TitelID, COUNT(*) AS CntTitel FROM " +
               Quelle(db, tabelle) + " AS L" + kBereich +
               " GROUP BY L.TitelID) AS C INNER JOIN tblTitel ON C.TitelID = tblTitel.TitelID"
               " ORDER BY tblTitel.TagTitel, tblTitel.TitelID",
           p, jet::LockType::ReadOnly);
    const std::int64_t m = t.RecordCount();
    for (std::int64_t z = 1; z <= m; ++z) {
        const qint64 id = t.ValueAt(z, 0).AsInt();
        const qint32 c = static_cast<qint32>(t.ValueAt(z, 1).AsInt());
        b.anzahlen.insert(id, c);
        const jet::Value vorrang = t.ValueAt(z, 3), dauer = t.ValueAt(z, 4);
        b.titel.append({id, c, jet::ToQString(t.ValueAt(z, 2)) + QStringLiteral(" (%1/%2)").arg(c).arg(jet::ToQString(vorrang)),
                        vorrang.IsNumber() ? std::optional<int>(static_cast<int>(vorrang.AsInt())) : std::nullopt,
                        dauer.IsNumber() ? std::optional<qint64>(dauer.AsInt()) : std::nullopt});
    }
}

QString OhneWhere(const QString& bedingung)
{
    QString b = bedingung.trimmed();
    static const QRegularExpression where(QStringLiteral("^WHERE(\\s|\\(|$)"), QRegularExpression::CaseInsensitiveOption);
    if (where.match(b).hasMatch())
        b = b.mid(5).trimmed();
    return b;
}

} // namespace

Bereich Lies(const jet::Connection& db, int wahl, const QDate& erster, const QDate& letzter, int von, int bis)
{
    const QString tabelle = LogTabelle(wahl);
    const std::vector<jet::Value> p = Parameter(erster, letzter, von, bis);
    Bereich b;
    jet::Recordset rs;
    rs.Open(db, LogRumpf(Quelle(db, tabelle)) + kReihenfolge, p, jet::LockType::ReadOnly);
    NimmSpiele(rs, 1, nullptr, b.abspielungen);
    rs.Close();
    Titelzahlen(db, tabelle, p, b);
    return b;
}

Bereich LiesTitel(const jet::Connection& db, int wahl, const QDate& erster, const QDate& letzter, int von, int bis)
{
    Bereich b;
    Titelzahlen(db, LogTabelle(wahl), Parameter(erster, letzter, von, bis), b);
    return b;
}

namespace {

// `rumpf`: an unordered query (LogRumpf, ChartRumpf); the narrowing wraps it without an order of
// its own, so that the engine folds the two into one.
std::string GefilterteAbfrageAus(const std::string& rumpf, const QString& bedingung, bool titel)
{
    const QString b = OhneWhere(bedingung);
    if (b.isEmpty() && !titel)
        return rumpf + kReihenfolge;
    std::string sql = "SELECT * FROM (" + rumpf + ") WHERE ";
    if (!b.isEmpty())
        sql += "(" + jet::TranslateCondition(b.toStdString()) + ")";
    if (titel)
        sql += std::string(b.isEmpty() ? "" : " AND ") + "TitelID = ?";
    return sql + kReihenfolge;
}

} // namespace

std::string GefilterteAbfrage(const QString& tabelle, const QString& bedingung, bool titel)
{
    return GefilterteAbfrageAus(LogRumpf(Tabelle(tabelle)), bedingung, titel);
}

namespace {

// The rows of a narrowed log query with the first of them read, the rest to come in steps.
jet::Recordset OeffneZeilen(const jet::Connection& db, const Zeilenabfrage& abfrage, bool ohneZeilen)
{
    const std::string sql = GefilterteAbfrageAus(LogRumpf(abfrage.quelle), abfrage.bedingung, abfrage.titel);
    std::vector<jet::Value> p = abfrage.parameter;
    // An empty range: the same columns, no row.
    if (ohneZeilen)
        p[1] = p[0];
    // A typed condition runs as one statement that only reads.
    return jet::OpenCondition(db, sql, p, jet::LockType::ReadOnly, {}, 1);
}

} // namespace

Auszug LiesAuszug(const jet::Connection& db, int wahl, const QDate& erster, const QDate& letzter, int von, int bis,
                  const QString& bedingung, qint64 titelID, const Bereich* titel, bool mitZeilen,
                  const Zwischenschritt& zwischen)
{
    const QString tabelle = LogTabelle(wahl);
    const std::vector<jet::Value> bereich = Parameter(erster, letzter, von, bis);
    Auszug a;
    if (titel) {
        Tabelle(tabelle);   // the same refusal of an unknown log as the count's
        a.bereich.anzahlen = titel->anzahlen;
        a.bereich.titel = titel->titel;
    } else {
        Titelzahlen(db, tabelle, bereich, a.bereich);
    }
    std::vector<jet::Value> p = bereich;
    if (titelID > 0)
        p.emplace_back(static_cast<long long>(titelID));
    const std::string quelle = Quelle(db, tabelle);
    a.abfrage = {quelle, bedingung, titelID > 0, p};
    QVector<Abspielung>& spiele = a.bereich.abspielungen;
    if (mitZeilen || !OhneWhere(bedingung).isEmpty()) {
        // A condition may name any column of the rows: the plays are those of the rows.
        a.zeilen = OeffneZeilen(db, a.abfrage, false);
        LiesGanz(a.zeilen, zwischen, [&](std::int64_t ab) { NimmSpiele(a.zeilen, ab, nullptr, spiele); });
    } else {
        const QHash<qint64, const Titel*> nachID = NachID(a.bereich.titel);
        jet::Recordset rs;
        rs.OpenInSteps(db, GefilterteAbfrageAus(ChartRumpf(quelle), QString(), titelID > 0), p, jet::LockType::ReadOnly);
        LiesGanz(rs, zwischen, [&](std::int64_t ab) { NimmSpiele(rs, ab, &nachID, spiele); });
    }
    return a;
}

jet::Recordset LiesZeilen(const jet::Connection& db, const Zeilenabfrage& abfrage, bool ohneZeilen,
                          const Zwischenschritt& zwischen)
{
    jet::Recordset rs = OeffneZeilen(db, abfrage, ohneZeilen);
    LiesGanz(rs, zwischen);
    return rs;
}

jet::Recordset LiesZeile(const jet::Connection& db, const Zeilenabfrage& abfrage, qint64 logID)
{
    // The log narrowed to the one play by its key (a number written here, not a text given).
    Zeilenabfrage eine = abfrage;
    eine.quelle = "(SELECT * FROM " + abfrage.quelle + " WHERE TitLogID = " + std::to_string(logID) + ")";
    return LiesZeilen(db, eine);
}

} // namespace Logdaten
