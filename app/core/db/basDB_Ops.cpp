#include "core/db/basDB_Ops.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/db/Zugangsdaten.h"
#include "core/basGlobal.h"

#include "common/FuelleParameter.h"

#include "QuilvarenCredentials.h"

#include "jet/Connection.h"
#include "jet/Error.h"
#include "jet/Recordset.h"
#include "vaultsmith/clsCreateDB.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <string_view>

namespace basDB_Ops {

namespace {

const QString kModul = QStringLiteral("basDB_Ops");

Verschluesseler& AktuellerVerschluesseler()
{
    static Verschluesseler v = StandardVerschluesseler;
    return v;
}

// Every value is set as a property of its own, so no password or folder can change the meaning
// of a connection text.
void Verbinde(jet::Connection& c, const QString& datei, const QString& schluessel, const QString& benutzer,
              bool nurLesen)
{
    c.SetProvider("Microsoft.Jet.OLEDB.4.0");
    c.SetProperty("Data Source", datei.toStdString());
    c.SetProperty("Jet OLEDB:System database", Ordner::ImBenutzerordner(QStringLiteral("velmor.mdw")).toStdString());
    c.SetProperty("Jet OLEDB:Database Password", schluessel.toStdString());
    c.SetProperty("User ID", benutzer.toStdString());
    c.SetProperty("Password", basGlobal::DBBenutzerPW.toStdString());
    if (nurLesen)
        c.SetProperty("Mode", "Read");
}

QString Hauptdatenbank() { return Ordner::ImBenutzerordner(QStringLiteral("ZQ.mdb")); }

// A missing file is told by name before the engine reports it less clearly.
bool DateienDa(std::initializer_list<QString> dateien, const QString& prozedur)
{
    for (const QString& d : dateien) {
        if (!QFileInfo::exists(d)) {
            try {
                throw jet::JetError(jet::errFileNotFound, "file not found");
            } catch (...) {
                Systemmeldung::Zeige(OeffnungsFehlertext(d, prozedur));
            }
            return false;
        }
    }
    return true;
}

} // namespace

void SetzeVerschluesseler(Verschluesseler v)
{
    AktuellerVerschluesseler() = v ? std::move(v) : Verschluesseler(StandardVerschluesseler);
}

bool StandardVerschluesseler(jet::Connection& verbindung, const std::string& neuerSchluessel)
{
    if (verbindung.IsOpen())
        verbindung.Close();
    vaultsmith::clsCreateDB schema;
    // The library tells why it failed only through its message; the start names the cause.
    std::string meldung;
    schema.SetErrorMessageHandler([&](const std::string& text) { meldung = text; });
    schema.ShowErrorMsg(true);
    schema.DBConnection(verbindung);
    if (schema.EncryptDB(neuerSchluessel))
        return true;
    // "Error <number> (<description>) in procedure ...": the number and description go on.
    const std::size_t auf = meldung.find(" (");
    const std::size_t zu = meldung.rfind(") in procedure");
    if (meldung.rfind("Error ", 0) == 0 && auf != std::string::npos && zu != std::string::npos && zu > auf) {
        int nummer = jet::errGeneric;
        try {
            nummer = std::stoi(meldung.substr(6, auf - 6));
        } catch (...) {
        }
        throw jet::JetError(nummer, meldung.substr(auf + 2, zu - auf - 2));
    }
    return false;
}

namespace {

// Whether the error being handled says that the file is damaged: the platform shares its number
// with a wrong key and tells it only in its (English) text.
bool Beschaedigt()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return std::string_view(e.what()).find("damaged") != std::string_view::npos;
    } catch (...) {
        return false;
    }
}

} // namespace

QString OeffnungsFehlertext(const QString& datei, const QString& prozedur)
{
    const int nummer = Systemmeldung::AktuelleFehlernummer();
    const QString beschreibung = Systemmeldung::AktuelleFehlerbeschreibung();
    int text = 24;
    QString ersatz = QStringLiteral("The database @1 cannot be opened: @2");
    switch (nummer) {
    case jet::errFileNotFound: text = 20; ersatz = QStringLiteral("The database @1 is missing."); break;
    case jet::errNotADatabase:
        // The engine tells a damaged file apart where it can (a page that fails its check).
        if (Beschaedigt()) {
            text = 26;
            ersatz = QStringLiteral("The database @1 is damaged.");
        } else {
            text = 21;
            ersatz = QStringLiteral("The database @1 cannot be opened with the stored key: wrong password or not a database.");
        }
        break;
    case jet::errReadOnly:
        text = 27;
        ersatz = QStringLiteral("The folder @3 is read-only: the database @1 cannot be changed.");
        break;
    case jet::errDatabaseInUse: text = 22; ersatz = QStringLiteral("The database @1 is in use by another program."); break;
    case jet::errDiskFull: text = 23; ersatz = QStringLiteral("There is no space left on the disk for the database @1."); break;
    default: break;
    }
    const QString ursache = FuelleParameter(Sprachtexte::Text(kModul, text, ersatz),
                                            QStringList{datei, beschreibung, QFileInfo(datei).absolutePath()});
    return ursache + QStringLiteral("\n\n") + Systemmeldung::Fehlertext(nummer, beschreibung, prozedur, kModul);
}

bool SichereDB()
{
    namespace cred = quilvaren::credentials;
    basGlobal::DBBenutzer = QString::fromUtf8(cred::kDBBenutzer);
    basGlobal::DBAdmin = QString::fromUtf8(cred::kDBAdmin);
    const QString ini = Ordner::ImBenutzerordner(QStringLiteral("credentials.ini"));
    QString neuerSchluessel;
    try {
        const Zugangsdaten z = Zugangsdaten::Lade(ini);
        basGlobal::DBBenutzerPW = z.DBBenutzerPW;
        basGlobal::DBPasswort = z.DBPasswortAlt;
        neuerSchluessel = z.DBPasswort;
    } catch (...) {
        Systemmeldung::Zeige(OeffnungsFehlertext(ini, QStringLiteral("SichereDB")));
        return false;
    }
    const QString workgroup = Ordner::ImBenutzerordner(QStringLiteral("velmor.mdw"));
    if (!DateienDa({Hauptdatenbank(), workgroup}, QStringLiteral("SichereDB")))
        return false;

    // Secured at an earlier start (the usual case): the main connection opens with the current
    // key at once, and OeffneDB keeps it, so each start keys the file once.
    {
        jet::Connection& titel = DB().TitelDB;
        try {
            Verbinde(titel, Hauptdatenbank(), neuerSchluessel, basGlobal::DBBenutzer, false);
            titel.Open();
            titel.OpenRecordset("SELECT COUNT(*) FROM tblUserFormDaten");
            basGlobal::DBPasswort = neuerSchluessel;
            return true;
        } catch (...) {
            try {
                if (titel.IsOpen())
                    titel.Close();
            } catch (...) {
            }
        }
    }

    // Shipped with the previous key: open as the administrative user and re-key it once.
    jet::Connection alt;
    Verbinde(alt, Hauptdatenbank(), basGlobal::DBPasswort, basGlobal::DBAdmin, false);
    bool altOffen = false;
    try {
        alt.Open();
        altOffen = true;
    } catch (...) {
    }
    if (altOffen) {
        bool ok = false;
        try {
            ok = AktuellerVerschluesseler()(alt, neuerSchluessel.toStdString());
        } catch (...) {
            Systemmeldung::Zeige(OeffnungsFehlertext(Hauptdatenbank(), QStringLiteral("SichereDB")));
            return false;
        }
        if (!ok) {
            try {
                // The program's own failure, told in the user's language.
                throw std::runtime_error(Sprachtexte::Text(kModul, 28, QStringLiteral("The database could not be given its new key."))
                                             .toStdString());
            } catch (...) {
                Systemmeldung::Zeige(OeffnungsFehlertext(Hauptdatenbank(), QStringLiteral("SichereDB")));
            }
            return false;
        }
    }
    basGlobal::DBPasswort = neuerSchluessel;

    jet::Connection test;
    Verbinde(test, Hauptdatenbank(), basGlobal::DBPasswort, basGlobal::DBBenutzer, false);
    try {
        test.Open();
        // The key is checked at open; a read proves the user may see the data.
        test.OpenRecordset("SELECT COUNT(*) FROM tblUserFormDaten");
        test.Close();
        return true;
    } catch (...) {
        Systemmeldung::Zeige(OeffnungsFehlertext(Hauptdatenbank(), QStringLiteral("SichereDB")));
        return false;
    }
}

namespace {

bool Entwicklermodus()
{
    return basGlobal::EntwicklerModus || QFileInfo::exists(Ordner::ImBenutzerordner(QStringLiteral("Quilvaren.vbg")));
}

} // namespace

bool SprachdatenbankSchreibbar()
{
    return Entwicklermodus() && Sprachdatenbank() != Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb"));
}

QString Sprachdatenbank()
{
    const QString geliefert = Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb"));
    if (!Entwicklermodus())
        return geliefert;
    const QString kopie = Ordner::ImBenutzerordner(QStringLiteral("_ZQSprachen.mdb"));
    if (!QFileInfo::exists(kopie) && QFileInfo::exists(geliefert)) {
        // The shipped file is not open yet; copied under a temporary name and renamed, so a
        // half-made copy is never taken for the database.
        const QString neu = kopie + QStringLiteral(".neu");
        QFile::remove(neu);
        if (QFile::copy(geliefert, neu)) {
            QFile::setPermissions(neu, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (!QFile::rename(neu, kopie))
                QFile::remove(neu);
        }
    }
    return QFileInfo::exists(kopie) ? kopie : geliefert;
}

bool OeffneDB()
{
    if (!SichereDB())
        return false;
    DataEnvironment& db = DB();
    try {
        if (!db.TitelDB.IsOpen()) {
            Verbinde(db.TitelDB, Hauptdatenbank(), basGlobal::DBPasswort, basGlobal::DBBenutzer, false);
            db.TitelDB.Open();
        }
    } catch (...) {
        Systemmeldung::Zeige(OeffnungsFehlertext(Hauptdatenbank(), QStringLiteral("OeffneDB")));
        return false;
    }
    const QString sprachen = Sprachdatenbank();
    if (!DateienDa({sprachen}, QStringLiteral("OeffneDB")))
        return false;
    try {
        Verbinde(db.ZQSprachen, sprachen, QString(), basGlobal::DBBenutzer, !SprachdatenbankSchreibbar());
        db.ZQSprachen.Open();
    } catch (...) {
        Systemmeldung::Zeige(OeffnungsFehlertext(sprachen, QStringLiteral("OeffneDB")));
        return false;
    }
    return db.TitelDB.IsOpen() && db.ZQSprachen.IsOpen();
}

bool TabelleExistiert(const QString& tabelle)
{
    jet::Recordset rs = DB().TitelDB.OpenRecordset(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE "
        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
        {tabelle.toStdString()}, jet::LockType::ReadOnly);
    return !rs.Eof();
}

bool SpalteExistiert(const QString& tabelle, const QString& spalte)
{
    try {
        QString name = tabelle;
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT * FROM \"" + name.toStdString() + "\" LIMIT 0", {},
                                                       jet::LockType::ReadOnly);
        return rs.FieldIndex(spalte.toStdString()) >= 0;
    } catch (...) {
        return false;
    }
}

} // namespace basDB_Ops
