/*
 * Carries out the writes on collection lists and saved searches through one jet::Connection, which
 * is held by reference. Every value is bound through the two converters below. Steps that touch
 * several rows run through InTransaktion, which begins a transaction, runs the step and commits
 * when it returns; on any exception it rolls back and rethrows. A new row's key is read with
 * LastInsertId straight after its own insert, inside the same transaction where there is one.
 */
#include "lists/ListenDaten.h"

#include "core/basGlobal.h"
#include "grids/Titeltransfer.h"

#include "jet/QtValue.h"
#include "jet/Recordset.h"

#include <QDateTime>

namespace listen {

namespace {

// QString::toStdString yields UTF-8, so names and stamps reach the database as UTF-8 text.
jet::Value Text(const QString& s) { return jet::Value(s.toStdString()); }
// Widens the key to long long, the integer type jet::Value is built from here.
jet::Value Zahl(qint64 n) { return jet::Value(static_cast<long long>(n)); }

} // namespace

ListenDaten::ListenDaten(jet::Connection& db) : db_(db) {}

// The stamp is the local current time, turned into text by jet::IsoText.
QString ListenDaten::Jetzt() { return jet::IsoText(QDateTime::currentDateTime()); }

template <typename F>
void ListenDaten::InTransaktion(F&& schritt)
{
    db_.BeginTrans();
    try {
        schritt();
    } catch (...) {
        // catch (...) takes every exception type, so no failure inside the step leaves the
        // transaction open; the same exception then goes on to the caller.
        db_.RollbackTrans();
        throw;
    }
    db_.CommitTrans();
}

qint64 ListenDaten::NeueListe()
{
    db_.Execute("INSERT INTO tblListen (ListenTitel, ZuletztBearbeitetAm, ZuletztBearbeitetVon) VALUES (?, ?, ?)",
                {Text(kLeereListe), Text(Jetzt()), Text(basGlobal::DBBenutzer)});
    return db_.LastInsertId();
}

qint64 ListenDaten::NeueListeAusAuswahl(const QString& name)
{
    db_.Execute("INSERT INTO tblListen (ListenTitel, ZuletztBearbeitetVon) VALUES (?, ?)",
                {Text(name), Text(basGlobal::DBBenutzer)});
    return db_.LastInsertId();
}

qint64 ListenDaten::KopiereListe(qint64 quelle, const QString& name)
{
    // The value stays -1 only until the insert. If any step throws, the exception leaves this
    // method, so -1 is never returned.
    qint64 neu = -1;
    InTransaktion([&] {
        db_.Execute("INSERT INTO tblListen (ListenTitel, ZuletztBearbeitetAm, ZuletztBearbeitetVon) VALUES (?, ?, ?)",
                    {Text(name), Text(Jetzt()), Text(basGlobal::DBBenutzer)});
        neu = db_.LastInsertId();
        // One INSERT ... SELECT copies the title rows. A source list without titles, or an unknown
        // quelle, gives an empty copy.
        db_.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) SELECT ?, TitelID FROM tblListenTitel WHERE ListenID = ?",
                    {Zahl(neu), Zahl(quelle)});
    });
    return neu;
}

std::optional<qint64> ListenDaten::KopiereSuche(qint64 suche)
{
    // Execute returns the count of inserted rows, so 0 means no search had that CrossqueryID. A
    // NULL name becomes the suffix alone through IFNULL.
    const std::int64_t n = db_.Execute(
        "INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) SELECT IFNULL(SuchName, '') || ?, SuchDaten, "
        "SuchKategorie FROM tblCrossquery WHERE CrossqueryID = ?",
        {Text(kKopie), Zahl(suche)});
    if (n == 0)
        return std::nullopt;
    return db_.LastInsertId();
}

void ListenDaten::BenenneListeUm(qint64 liste, const QString& name)
{
    db_.Execute("UPDATE tblListen SET ListenTitel = ?, ZuletztBearbeitetAm = ?, ZuletztBearbeitetVon = ? WHERE ListenID = ?",
                {Text(name), Text(Jetzt()), Text(basGlobal::DBBenutzer), Zahl(liste)});
}

void ListenDaten::BenenneSucheUm(qint64 suche, const QString& name)
{
    db_.Execute("UPDATE tblCrossquery SET SuchName = ? WHERE CrossqueryID = ?", {Text(name), Zahl(suche)});
}

void ListenDaten::LoescheListe(qint64 liste)
{
    InTransaktion([&] {
        // Both deletes share the transaction, so a failure of either keeps the list row and its
        // title rows.
        db_.Execute("DELETE FROM tblListen WHERE ListenID = ?", {Zahl(liste)});
        db_.Execute("DELETE FROM tblListenTitel WHERE ListenID = ?", {Zahl(liste)});
    });
}

void ListenDaten::LoescheAlleListen()
{
    InTransaktion([&] {
        db_.Execute("DELETE FROM tblListen");
        db_.Execute("DELETE FROM tblListenTitel");
    });
}

void ListenDaten::LoescheSuche(qint64 suche) { db_.Execute("DELETE FROM tblCrossquery WHERE CrossqueryID = ?", {Zahl(suche)}); }

void ListenDaten::LoescheAlleSuchen() { db_.Execute("DELETE FROM tblCrossquery"); }

qint64 ListenDaten::FuelleListe(const QString& name, const QVector<qint64>& titel)
{
    qint64 liste = -1;
    InTransaktion([&] {
        // When several lists have that name, the ORDER BY picks the one with the smallest
        // ListenID. The lookup, the insert and the filling share one transaction, so a failed fill
        // also drops a list made here.
        jet::Recordset rs = db_.OpenRecordset(
            "SELECT ListenID FROM tblListen WHERE ListenTitel = ? ORDER BY ListenTitel, ListenID LIMIT 1", {Text(name)});
        if (!rs.Eof()) {
            liste = rs.Fields(0).GetValue().AsInt();
        } else {
            db_.Execute("INSERT INTO tblListen (ListenTitel) VALUES (?)", {Text(name)});
            liste = db_.LastInsertId();
        }
        grids::TrageInListeEin(db_, liste, titel, true);
    });
    return liste;
}

std::optional<QString> ListenDaten::ListenTitel(qint64 liste)
{
    jet::Recordset rs = db_.OpenRecordset("SELECT ListenTitel FROM tblListen WHERE ListenID = ?", {Zahl(liste)});
    if (rs.Eof())
        return std::nullopt;
    return jet::ToQString(rs.Fields(0).GetValue());
}

std::optional<qint64> ListenDaten::ListeGenauNamens(const QString& name)
{
    // The column compares without letter case: the exact match is picked among those found.
    jet::Recordset rs = db_.OpenRecordset("SELECT ListenID, ListenTitel FROM tblListen WHERE ListenTitel = ? ORDER BY ListenTitel, ListenID",
                                          {Text(name)});
    // Each row the case-blind comparison found is checked again with QString ==, which counts
    // letter case; the first exact one in name and key order wins.
    for (; !rs.Eof(); rs.MoveNext())
        if (jet::ToQString(rs.Fields(1).GetValue()) == name)
            return rs.Fields(0).GetValue().AsInt();
    return std::nullopt;
}

} // namespace listen
