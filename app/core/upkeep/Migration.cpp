#include "core/upkeep/Migration.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Datenbankdatei.h"
#include "core/upkeep/Komprimierung.h"
#include "core/db/Ordner.h"
#include "core/db/Zugangsdaten.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/texts/Systemmeldung.h"

#include "jet/Compaction.h"
#include "jet/Error.h"
#include "jet/FileRegistry.h"
#include "jet/Keying.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Migration {

namespace {

using Datenbankdatei::Zitiert;

std::function<void(const std::string&)>& SchrittFehler()
{
    static std::function<void(const std::string&)> f;
    return f;
}

void Schritt(const std::string& name)
{
    if (SchrittFehler())
        SchrittFehler()(name);
}

std::string Lieferdatei() { return Ordner::ImLieferordner(QStringLiteral("_ZQUpdt.mdb")).toStdString(); }
std::string Arbeitsdatei() { return Ordner::ImBenutzerordner(QStringLiteral("_ZQUpdt.mdb")).toStdString(); }
std::string Hauptdatei() { return Ordner::ImBenutzerordner(QStringLiteral("ZQ.mdb")).toStdString(); }
std::string Altdatei() { return Ordner::ImBenutzerordner(QStringLiteral("_ZQ_old.mdb")).toStdString(); }

// The shipped file carries the key the database has now, or the key of a freshly shipped one.
std::string Lieferschluessel()
{
    const std::string jetzt = basGlobal::DBPasswort.toStdString();
    try {
        Datenbankdatei::Oeffne(Lieferdatei(), jetzt, true);
        return jetzt;
    } catch (const jet::JetError& e) {
        if (e.Number() != jet::errNotADatabase)
            throw;
    }
    return Zugangsdaten::Lade(Ordner::ImBenutzerordner(QStringLiteral("credentials.ini"))).DBPasswortAlt.toStdString();
}

bool Gleich(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

void SyncOrdner(const std::string& datei)
{
    const std::string ordner = std::filesystem::path(datei).parent_path().string();
    const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The work copy and its journal go together: a journal left beside a new copy by a killed run
// would be rolled back into it and damage it.
void EntferneArbeitsdatei()
{
    std::error_code ec;
    for (const char* endung : {"", "-journal"})
        std::filesystem::remove(Arbeitsdatei() + endung, ec);
    // The super-journal of a transaction that spanned the copy and the attached database.
    const std::filesystem::path arbeit(Arbeitsdatei());
    const std::string vorsilbe = arbeit.filename().string() + "-mj";
    for (const auto& e : std::filesystem::directory_iterator(arbeit.parent_path(), ec))
        if (e.path().filename().string().rfind(vorsilbe, 0) == 0)
            std::filesystem::remove(e.path(), ec);
}

// The previous database stays as "_ZQ_old.mdb": a second name for the same file (no connection
// holds it now), so the rename that follows leaves it whole; a copy where links are not possible.
void BehalteAlte()
{
    std::error_code ec;
    std::filesystem::remove(Altdatei(), ec);
    std::filesystem::create_hard_link(Hauptdatei(), Altdatei(), ec);
    if (ec)
        jet::BackupDatabase(Hauptdatei(), basGlobal::DBPasswort.toStdString(), Altdatei());
    SyncOrdner(Altdatei());
}

// Compaction only pays where the copy left free pages (the shipped rows it deleted).
bool HatFreiraum(sqlite3* db)
{
    const long long frei = Datenbankdatei::Zahl(db, "PRAGMA freelist_count");
    return frei > 0 && frei * 10 > Datenbankdatei::Zahl(db, "PRAGMA page_count");
}

struct Fortschrittsdaten {
    const Rueckmeldung* rueck;
    bool abgebrochen = false;
};

int Fortschritt(void* p)
{
    auto* d = static_cast<Fortschrittsdaten*>(p);
    if (d->rueck->abbrechen && d->rueck->abbrechen()) {
        d->abgebrochen = true;
        return 1;
    }
    return 0;
}

} // namespace

long long Ergebnis::NichtUebernommeneZeilen() const
{
    long long n = 0;
    for (const auto& t : tabellen)
        n += t.nichtUebernommen;
    return n;
}

long long Ergebnis::NichtUebernommeneSpalten() const
{
    long long n = 0;
    for (const auto& t : tabellen)
        n += static_cast<long long>(t.fehlendeSpalten.size());
    return n;
}

bool PruefeUpdate()
{
    if (!QFileInfo::exists(QString::fromStdString(Lieferdatei())))
        return false;
    // A shipped file that cannot be read must not keep the program from starting: it waits for
    // nothing, and the start goes on with the database as it is.
    try {
        const std::string schluessel = basGlobal::DBPasswort.toStdString();
        return Datenbankdatei::SchemaVersion(Lieferdatei(), Lieferschluessel()) >
               Datenbankdatei::SchemaVersion(Hauptdatei(), schluessel);
    } catch (...) {
        return false;
    }
}

Tabellenbericht KopiereTabDaten(sqlite3* neu, const std::string& tabelleNeu, const std::string& tabelleAlt,
                                const Rueckmeldung& rueck)
{
    Tabellenbericht b;
    b.tabelle = tabelleNeu;
    const std::vector<std::string> spaltenNeu = Datenbankdatei::Spalten(neu, "main", tabelleNeu);
    std::string ziel, quelle;
    for (const std::string& alt : Datenbankdatei::Spalten(neu, "alt", tabelleAlt)) {
        auto it = std::find_if(spaltenNeu.begin(), spaltenNeu.end(), [&](const std::string& s) { return Gleich(s, alt); });
        if (it == spaltenNeu.end()) {
            b.fehlendeSpalten.push_back(alt);
            continue;
        }
        ziel += (ziel.empty() ? "" : ", ") + Zitiert(*it);
        quelle += (quelle.empty() ? "" : ", ") + Zitiert(alt);
    }
    const std::string altName = "alt." + Zitiert(tabelleAlt);
    const std::string neuName = "main." + Zitiert(tabelleNeu);
    b.zeilen = Datenbankdatei::Zahl(neu, "SELECT count(*) FROM " + altName);
    if (rueck.fortschritt)
        rueck.fortschritt(0, b.zeilen);

    Fortschrittsdaten daten{&rueck};
    sqlite3_progress_handler(neu, 20000, &Fortschritt, &daten);
    try {
        // Deferred: only the copy is written, so the old database attached beside it takes no
        // write lock and the commit needs no super-journal.
        Datenbankdatei::Fuehre(neu, "BEGIN");
        try {
            Datenbankdatei::Fuehre(neu, "DELETE FROM " + neuName);
            long long uebernommen = 0;
            if (!ziel.empty()) {
                // Rows the new table refuses (a new unique index, a new NOT NULL) are left out and
                // counted; keys are copied as they are, which the references between tables need.
                Datenbankdatei::Fuehre(neu, "INSERT OR IGNORE INTO " + neuName + " (" + ziel + ") SELECT " + quelle +
                                                " FROM " + altName);
                uebernommen = sqlite3_changes(neu);
            }
            b.nichtUebernommen = b.zeilen - uebernommen;
            Datenbankdatei::Fuehre(neu, "COMMIT");
        } catch (...) {
            sqlite3_exec(neu, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (...) {
        sqlite3_progress_handler(neu, 0, nullptr, nullptr);
        if (daten.abgebrochen)
            throw jet::JetError(1001, "cancelled");
        throw;
    }
    sqlite3_progress_handler(neu, 0, nullptr, nullptr);
    if (rueck.fortschritt)
        rueck.fortschritt(b.zeilen, b.zeilen);
    return b;
}

void SetzeSchrittFehler(std::function<void(const std::string&)> fehler) { SchrittFehler() = std::move(fehler); }

Ergebnis Updaten(const Rueckmeldung& rueck)
{
    Ergebnis e;
    const std::string schluessel = basGlobal::DBPasswort.toStdString();
    jet::Connection& titel = DB().TitelDB;
    bool getauscht = false;
    bool komprimieren = false;
    try {
        const std::string lieferSchluessel = Lieferschluessel();
        titel.Close();
        // Another connection on the file would go on writing into the previous database.
        if (jet::FileRegistry::Holders(Hauptdatei()) > 0)
            throw jet::JetError(jet::errDatabaseInUse, "database in use");
        EntferneArbeitsdatei();   // a copy left by a failed or killed run is only work
        Schritt("Kopie");
        jet::CompactDatabase(Lieferdatei(), lieferSchluessel, Arbeitsdatei(), schluessel);
        {
            Datenbankdatei::Handle neu = Datenbankdatei::Oeffne(Arbeitsdatei(), schluessel, false);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(neu.get(), "ATTACH DATABASE ? AS alt KEY ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, Hauptdatei().c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, schluessel.c_str(), static_cast<int>(schluessel.size()), SQLITE_TRANSIENT);
            const int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE)
                jet::ThrowEngineError(neu.get(), rc, "attaching the database");
            const std::vector<std::string> alte = Datenbankdatei::Tabellen(neu.get(), "alt");
            int fertig = 0;
            for (const std::string& t : Datenbankdatei::Tabellen(neu.get(), "main")) {
                auto it = std::find_if(alte.begin(), alte.end(), [&](const std::string& a) { return Gleich(a, t); });
                if (it == alte.end() || Gleich(t, "tblTips"))
                    continue;
                Schritt("Tabelle " + t);
                e.tabellen.push_back(KopiereTabDaten(neu.get(), t, *it, rueck));
                if (rueck.tabelleFertig)
                    rueck.tabelleFertig(++fertig);
            }
            Datenbankdatei::Fuehre(neu.get(), "DETACH DATABASE alt");
            komprimieren = HatFreiraum(neu.get());
        }
        Datenbankdatei::Pruefe(Arbeitsdatei(), schluessel);
        Schritt("AltSichern");
        BehalteAlte();
        Schritt("Tauschen");
        std::filesystem::rename(Arbeitsdatei(), Hauptdatei());
        getauscht = true;
        SyncOrdner(Hauptdatei());
        EntferneArbeitsdatei();   // a journal of the copy's last transaction, should one be left
    } catch (...) {
        try {
            throw;
        } catch (const jet::JetError& f) {
            e.abgebrochen = f.Number() == 1001;
            e.fehler = Systemmeldung::Beschreibung(f);
        } catch (const std::exception& f) {
            e.fehler = Systemmeldung::Beschreibung(f);
        } catch (...) {
            e.fehler = QStringLiteral("unknown error");
        }
        if (!getauscht)
            EntferneArbeitsdatei();
        try {
            if (!titel.IsOpen())
                titel.Open();
        } catch (...) {
        }
        return e;
    }
    // The new database stands under its name; what follows is upkeep a later start would redo.
    try {
        Schritt("Oeffnen");
        titel.Open();
        if (komprimieren)
            Komprimierung::KomprimiereDB(false);
        Schritt("Einstellungen");
        titel.Execute("DELETE FROM tblUserFormDaten WHERE (Formular <>'frmMain' AND Formular <>'frmLöschPW')");
        basTools::SetzeOption(0, QDateTime::currentDateTime());
    } catch (const std::exception& f) {
        e.fehler = Systemmeldung::Beschreibung(f);
        try {
            if (!titel.IsOpen())
                titel.Open();
        } catch (...) {
        }
        return e;
    }
    e.erfolg = true;
    return e;
}

} // namespace Migration
