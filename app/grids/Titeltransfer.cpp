/*
 * Moves titles into and out of lists in the database, and carries title keys through a copy text.
 * Every statement that takes a list of keys runs in blocks of bound parameters. The writing
 * functions, except LeereListe, wrap all their blocks in one transaction, so a failure rolls back
 * every block. A single stored callback, called by ZeigeSammelListe, lets this code ask the user
 * interface to show a list.
 */
#include "grids/Titeltransfer.h"

#include "jet/Recordset.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <string>

namespace grids {

namespace {

// The largest key a copy text may carry, which is the largest 32-bit signed integer.
constexpr qint64 kGroessterSchluessel = 2147483647;
constexpr int kProBlock = 400;   // bound values per statement stay well under SQLite's 999

// Comma-separated placeholders: (3, "?") gives "?,?,?" and (2, "(?, ?)") gives "(?, ?),(?, ?)".
std::string Platzhalter(int n, const char* einer)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ',';
        s += einer;
    }
    return s;
}

// Runs `teil` for consecutive blocks of `titel`.
template <typename F>
void InBloecken(const QVector<qint64>& titel, F teil)
{
    // 1000 titles give blocks of 400, 400 and 200; no titles mean no call at all.
    for (qsizetype i = 0; i < titel.size(); i += kProBlock) {
        const qsizetype n = std::min<qsizetype>(kProBlock, titel.size() - i);
        teil(titel.mid(i, n));
    }
}

std::vector<jet::Value> Werte(const QVector<qint64>& titel)
{
    std::vector<jet::Value> v;
    v.reserve(titel.size());
    for (qint64 t : titel)
        v.emplace_back(static_cast<long long>(t));
    return v;
}

// Rows are read by position from 1 to RecordCount, first column only; null keys are skipped.
QSet<qint64> Schluessel(jet::Connection& db, const std::string& sql, const std::vector<jet::Value>& params)
{
    QSet<qint64> s;
    jet::Recordset rs = db.OpenRecordset(sql, params);
    for (std::int64_t p = 1; p <= rs.RecordCount(); ++p) {
        const jet::Value v = rs.ValueAt(p, 0);
        if (!v.IsNull())
            s.insert(v.AsInt());
    }
    return s;
}

template <typename F>
void InTransaktion(jet::Connection& db, F arbeit)
{
    db.BeginTrans();
    try {
        arbeit();
        db.CommitTrans();
    } catch (...) {
        try {
            db.RollbackTrans();
        } catch (...) {
        }
        throw;
    }
}

// A function-local static, so the callback exists before its first use and is the same one for
// setting and calling.
SammelListeZeiger& Zeiger()
{
    static SammelListeZeiger z;
    return z;
}

} // namespace

QString TitelKopieText(const QVector<qint64>& titel)
{
    QStringList teile;
    teile.reserve(titel.size());
    for (qint64 t : titel)
        teile << QString::number(t);
    return kTitelMarke + teile.join(QLatin1Char(';'));
}

TitelKopie LiesTitelKopie(const QString& text)
{
    TitelKopie k;
    // A text without the marker gives an invalid, empty copy.
    if (!text.startsWith(kTitelMarke))
        return k;
    const QStringList teile = text.mid(kTitelMarke.size()).split(QLatin1Char(';'));
    QSet<qint64> da;
    for (const QString& t : teile) {
        bool zahl = false;
        const qint64 n = t.toLongLong(&zahl);
        // Digits only: no sign, blank or other spelling of a number.
        if (!zahl || t.isEmpty() || !std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }) ||
            n < 1 || n > kGroessterSchluessel)
            return {};
        // Duplicates are dropped while first order is kept: "5;3;5" gives 5, 3.
        if (!da.contains(n)) {
            da.insert(n);
            k.titel << n;
        }
    }
    k.gueltig = !k.titel.isEmpty();
    return k;
}

void EntferneAusListe(jet::Connection& db, qint64 listenID, const QVector<qint64>& titel)
{
    InTransaktion(db, [&] {
        InBloecken(titel, [&](const QVector<qint64>& block) {
            // Each statement binds the list key plus at most 400 title keys.
            std::vector<jet::Value> p{jet::Value(static_cast<long long>(listenID))};
            for (jet::Value& v : Werte(block))
                p.push_back(std::move(v));
            db.Execute("DELETE FROM tblListenTitel WHERE ListenID = ? AND TitelID IN (" +
                           Platzhalter(static_cast<int>(block.size()), "?") + ")",
                       p);
        });
    });
}

void LeereListe(jet::Connection& db, qint64 listenID)
{
    db.Execute("DELETE FROM tblListenTitel WHERE ListenID = ?", {jet::Value(static_cast<long long>(listenID))});
}

qint64 ListenTitelAnzahl(jet::Connection& db, qint64 listenID)
{
    jet::Recordset rs = db.OpenRecordset("SELECT count(*) AS n FROM tblListenTitel WHERE ListenID = ?",
                                         {jet::Value(static_cast<long long>(listenID))});
    return rs.Eof() ? 0 : rs.GetValue("n").AsInt();
}

Eintragung TrageInListeEin(jet::Connection& db, qint64 listenID, const QVector<qint64>& titel, bool ersetzen)
{
    Eintragung e;
    const jet::Value liste(static_cast<long long>(listenID));
    InTransaktion(db, [&] {
        QSet<qint64> gibt;
        InBloecken(titel, [&](const QVector<qint64>& block) {
            // Which of the given titles exist is collected first, in blocks, before anything
            // changes.
            gibt.unite(Schluessel(db, "SELECT TitelID FROM tblTitel WHERE TitelID IN (" +
                                          Platzhalter(static_cast<int>(block.size()), "?") + ")",
                                  Werte(block)));
        });
        // Emptying runs inside the same transaction, so a later failure restores the old list.
        if (ersetzen)
            LeereListe(db, listenID);
        QSet<qint64> drin = ersetzen ? QSet<qint64>()
                                     : Schluessel(db, "SELECT TitelID FROM tblListenTitel WHERE ListenID = ?", {liste});
        QVector<qint64> neu;
        for (qint64 t : titel) {
            if (!gibt.contains(t)) {
                // This is counted per occurrence, as is vorhanden, so a missing title given twice
                // counts twice.
                ++e.fehlend;
                continue;
            }
            e.vorhanden << t;
            // drin also collects the keys taken in this call, so a title given twice is inserted
            // only once.
            if (!drin.contains(t)) {
                drin.insert(t);
                neu << t;
            }
        }
        // Each row binds two values, so 200 rows keep each insert at 400 values.
        for (qsizetype i = 0; i < neu.size(); i += kProBlock / 2) {
            const QVector<qint64> block = neu.mid(i, std::min<qsizetype>(kProBlock / 2, neu.size() - i));
            std::vector<jet::Value> p;
            p.reserve(block.size() * 2);
            for (qint64 t : block) {
                p.push_back(liste);
                p.emplace_back(static_cast<long long>(t));
            }
            db.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES " +
                           Platzhalter(static_cast<int>(block.size()), "(?, ?)"),
                       p);
        }
        e.neu = static_cast<int>(neu.size());
    });
    return e;
}

qint64 LoescheTitel(jet::Connection& db, const QVector<qint64>& titel)
{
    qint64 geloescht = 0;
    InTransaktion(db, [&] {
        InBloecken(titel, [&](const QVector<qint64>& block) {
            const std::string in = "(" + Platzhalter(static_cast<int>(block.size()), "?") + ")";
            // List entries are deleted first, before the titles they name.
            db.Execute("DELETE FROM tblListenTitel WHERE TitelID IN " + in, Werte(block));
            // Adds what Execute returns for the title delete in each block.
            geloescht += db.Execute("DELETE FROM tblTitel WHERE TitelID IN " + in, Werte(block));
        });
    });
    return geloescht;
}

void SetzeZeigeSammelListe(SammelListeZeiger zeiger) { Zeiger() = std::move(zeiger); }

void ZeigeSammelListe(qint64 ListenID)
{
    // Without a callback set, asking to show a list does nothing.
    if (Zeiger())
        Zeiger()(ListenID);
}

} // namespace grids
