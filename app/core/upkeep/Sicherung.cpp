#include "core/upkeep/Sicherung.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Datenbankdatei.h"
#include "core/db/Ordner.h"
#include "core/upkeep/Sicherungsliste.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"

#include "common/FuelleParameter.h"
#include "jet/Error.h"
#include "jet/FileSwap.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

#include <stdexcept>

namespace Sicherung {

namespace {

QString Haupttext(int n, const char* ersatz) { return Sprachtexte::Text(QStringLiteral("frmMain"), n, QString::fromUtf8(ersatz)); }

QString Hauptdatenbank() { return Ordner::ImBenutzerordner(QStringLiteral("ZQ.mdb")); }

// Read at each call, so a copy uses the key that is current at that moment.
std::string Schluessel() { return basGlobal::DBPasswort.toStdString(); }

// The engine's online backup into a file beside the target, checked, then swapped in; the
// check reads with a large cache (see Datenbankdatei), which keeps a daily start backup short.
void KopiereGeprueft(const std::string& quelle, const std::string& ziel)
{
    // A new backup holds the user's data: only the user reads it; a replaced one keeps its mode.
    jet::FileSwap tausch(ziel, jet::SwapMode::Replace, 0, 0600);
    // The online backup reads the source while it may stay open, so the start and menu backups do
    // not close TitelDB.
    tausch.Write([&](const std::string& temp) { Datenbankdatei::KopiereOnline(quelle, Schluessel(), temp); });
    // A throw from the check skips Commit, so a copy that fails the key or integrity check never
    // replaces the target.
    tausch.Verify([&](const std::string& temp) { Datenbankdatei::Pruefe(temp, Schluessel()); });
    tausch.Commit();
}

// Why the current backup failed, in the user's words: no space, a folder it may not write, or
// what the engine or the file system said.
QString Ursache(const QString& ziel)
{
    const QString modul = QStringLiteral("basDB_Ops");
    // Only a full disk and a read-only folder get their own text; any other error shows the
    // engine's or file system's description as it stands.
    switch (Systemmeldung::AktuelleFehlernummer()) {
    case jet::errDiskFull:
        return FuelleParameter(Sprachtexte::Text(modul, 23, QStringLiteral("There is no space left on the disk for the database @1.")),
                               QStringList{ziel});
    // Text 27 uses @1 and @3, so the second parameter stays empty and the third is the target's
    // folder.
    case jet::errReadOnly:
        return FuelleParameter(
            Sprachtexte::Text(modul, 27, QStringLiteral("The folder @3 is read-only: the database @1 cannot be changed.")),
            QStringList{ziel, QString(), QFileInfo(ziel).absolutePath()});
    default:
        return Systemmeldung::AktuelleFehlerbeschreibung();
    }
}

// Opens only a closed connection, so StelleWiederHer can call it on the failure path and the
// success path alike.
void OeffneTitelDB()
{
    jet::Connection& c = DB().TitelDB;
    if (!c.IsOpen())
        c.Open();
}

} // namespace

// Items are "manual;auto;weekly;daily"; the auto item is not read here. Example: "0;1;1;0" with
// the last backup 3 days ago gives tage 3 < 7, not due; at 7 days it is due. "0;1;0;1" is due from
// 1 day on. "0;1;0;0" is due at every start. A last date after today gives negative days, which
// counts as not due in weekly or daily mode.
bool Faellig(const QString& modus, const std::optional<QDateTime>& letzte, const QDate& heute)
{
    const QStringList teile = modus.split(QLatin1Char(';'));
    if (teile.size() < 4)
        throw std::invalid_argument("the backup mode needs four items");
    if (basTools::Val(teile.at(0)) == 1)
        return false;
    const QDate seit = letzte ? letzte->date() : QDate(1970, 1, 1);
    const qint64 tage = seit.daysTo(heute);
    // With no last backup, the count runs from 1970; more than 32767 days throws.
    if (tage > 32767)
        throw std::overflow_error("overflow");
    if (basTools::Val(teile.at(2)) == 1 && tage < 7)
        return false;
    if (basTools::Val(teile.at(3)) == 1 && tage < 1)
        return false;
    return true;
}

QString Backupordner(const QString& option3, bool taeglich, const QDate& heute)
{
    QString ordner = option3.isEmpty() ? Ordner::Benutzerordner() : option3;
    // The system locale's short weekday gives one subfolder per weekday, so each weekday's backup
    // is replaced a week later.
    if (taeglich)
        ordner = QDir(ordner).filePath(QLocale::system().toString(heute, QStringLiteral("ddd")));
    return QDir::cleanPath(ordner);
}

void SichereNach(const QString& ziel)
{
    // The list and the options follow only a copy that succeeded; a failed copy throws before
    // either is touched.
    KopiereGeprueft(Hauptdatenbank().toStdString(), ziel.toStdString());
    const QDateTime jetzt = QDateTime::currentDateTime();
    // The list only helps a start that finds the database missing; the backup stands without it.
    try {
        Sicherungsliste::Trage(ziel, jetzt);
    } catch (...) {
    }
    basTools::SetzeOption(11, ziel);
    basTools::SetzeOption(2, jetzt);
}

void MachBackup()
{
    // Checked before the try, so developer mode is set even when no backup is due or the backup
    // fails.
    if (QFileInfo::exists(Ordner::ImBenutzerordner(QStringLiteral("Quilvaren.vbg"))))
        basGlobal::EntwicklerModus = true;
    try {
        const QString modus = basTools::HoleOption(9);
        if (modus.isEmpty())
            return;
        const QString zuletzt = basTools::HoleOption(2);
        std::optional<QDateTime> letzte;
        if (!zuletzt.isEmpty()) {
            letzte = basTools::AlsDatum(zuletzt);
            if (!letzte)
                throw std::invalid_argument("option line 2 holds no date");
        }
        const QDate heute = QDate::currentDate();
        if (!Faellig(modus, letzte, heute))
            return;
        const QString ordner = Backupordner(basTools::HoleOption(3), basTools::Val(modus.split(QLatin1Char(';')).at(3)) == 1, heute);
        if (!QFileInfo::exists(ordner) && !QDir().mkdir(ordner))
            throw std::runtime_error("the folder cannot be made: " + ordner.toStdString());
        SichereNach(QDir(ordner).filePath(kDateiname));
        basGlobal::logit(QStringLiteral("Start"), QStringLiteral("Backup erfolgreich"));
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung() + QLatin1Char('\r') +
                                 Sprachtexte::Text(QStringLiteral("basStart"), 6,
                                                   QStringLiteral("Die Datenbank konnte nicht gesichert werden.")),
                             QMessageBox::Critical);
        basGlobal::logit(QStringLiteral("Start"), QStringLiteral("Backup gescheitert!"));
    }
}

bool mnuDBSave(const Dateiwahl& waehle)
{
    try {
        QString datei;
        if (waehle) {
            datei = waehle();
        } else {
            QString filter = Haupttext(58, "Datenbank-Sicherung (*.mdb)|*.mdb");
            // The text has the form "description|pattern"; Qt needs only the part before '|',
            // which already holds the pattern in parentheses.
            filter = filter.section(QLatin1Char('|'), 0, 0);
            datei = QFileDialog::getSaveFileName(QApplication::activeWindow(), Haupttext(57, "Datenbank sichern"),
                                                 Ordner::ImBenutzerordner(kDateiname), filter, nullptr,
                                                 QFileDialog::DontConfirmOverwrite);
        }
        // An empty name is what the dialog returns on cancel, and the injected chooser can return
        // it too.
        if (datei.isEmpty()) {
            Systemmeldung::Zeige(Haupttext(55, "Die Datenbank wurde nicht gesichert."), QMessageBox::Critical);
            return false;
        }
        try {
            // Only a failure of the copy itself gets Ursache; the outer catch reports errors from
            // the dialog or the texts.
            SichereNach(datei);
        } catch (...) {
            Systemmeldung::Zeige(Haupttext(55, "Die Datenbank wurde nicht gesichert.") + QLatin1Char('\r') + Ursache(datei),
                                 QMessageBox::Critical);
            return false;
        }
        Systemmeldung::Zeige(Haupttext(56, "Die Datenbank wurde gesichert."), QMessageBox::Warning);
        return true;
    } catch (...) {
        Systemmeldung::Zeige(Haupttext(55, "Die Datenbank wurde nicht gesichert.") + QLatin1Char('\r') +
                                 Systemmeldung::AktuelleFehlerbeschreibung(),
                             QMessageBox::Critical);
        return false;
    }
}

QString SicherheitskopieName(const QString& ordner)
{
    for (int n = 0; n <= 32767; ++n) {
        // The width of 3 is a minimum: n=7 gives "zq_cpy007.mdb", n=1234 gives "zq_cpy1234.mdb".
        // The first free n is returned, so if 000 and 002 exist, 001 is used.
        const QString name = QDir(ordner).filePath(QStringLiteral("zq_cpy%1.mdb").arg(n, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(name))
            return name;
    }
    throw std::overflow_error("overflow");
}

QString StelleWiederHer(const QString& sicherung)
{
    const std::string haupt = Hauptdatenbank().toStdString();
    const std::string schluessel = Schluessel();
    // Checked before TitelDB is closed, so a missing backup leaves the program's connection
    // untouched.
    if (!QFileInfo::exists(sicherung))
        throw std::runtime_error("the backup is missing: " + sicherung.toStdString());
    QString kopie;
    // Closed so that the main file is not held open while it is replaced.
    DB().TitelDB.Close();
    try {
        jet::FileSwap tausch(haupt);
        tausch.Write([&](const std::string& temp) { Datenbankdatei::KopiereOnline(sicherung.toStdString(), schluessel, temp); });
        tausch.Verify([&](const std::string& temp) { Datenbankdatei::Pruefe(temp, schluessel); });
        // The safety copy is taken after the backup has passed its check and before Commit. It
        // holds the database being replaced, and a failure here leaves the main file unswapped.
        kopie = SicherheitskopieName(Ordner::Benutzerordner());
        KopiereGeprueft(haupt, kopie.toStdString());
        tausch.Commit();
    } catch (...) {
        // Reopened before rethrowing, on the database that was not replaced when the throw came
        // before Commit.
        OeffneTitelDB();
        throw;
    }
    OeffneTitelDB();
    return kopie;
}

void mnuDBRestore(const Zeitgeber& timer, const std::function<int(const QString&)>& frage)
{
    const QString titel = QApplication::applicationName();
    QString sicherung;
    QString kopie;
    try {
        sicherung = basTools::HoleOption(11);
        if (sicherung.isEmpty() || !QFileInfo::exists(sicherung)) {
            basTools::ZeigeMsgBox(Haupttext(68, "Es gibt noch keine Sicherung, die wiederhergestellt werden könnte."),
                                  QString(), 1);
            return;
        }
        // Only the file name is shown in the question. StelleWiederHer looks for the first free
        // number again when it makes the copy.
        kopie = QFileInfo(SicherheitskopieName(Ordner::Benutzerordner())).fileName();
        const QString text = Haupttext(67, "Sicherung: ") + sicherung + QLatin1Char('\r') + Haupttext(66, "Soll die Sicherung vom ") +
                             basTools::HoleOption(2) + Haupttext(65, " ersetzen?") + QStringLiteral("\r\r") +
                             Haupttext(64, "Die jetzige Datenbank wird vorher gesichert als ") + kopie + Haupttext(63, ".");
        const int antwort = frage ? frage(text)
                                  : basTools::ZeigeMsgBox(text, titel + Haupttext(62, " - Datenbank wiederherstellen"), 2,
                                                          QStringList{Haupttext(61, "Ja"), Haupttext(60, "Nein")}, 0);
        // 0 is the first button, "Ja"; any other answer cancels without touching anything.
        if (antwort != 0)
            return;
    } catch (...) {
        basTools::ZeigeMsgBox(QString::number(Systemmeldung::AktuelleFehlernummer()) + QLatin1Char('\r') +
                                  Systemmeldung::AktuelleFehlerbeschreibung(),
                              titel + QStringLiteral(" - mnuDBRestore_Click"), 3);
        return;
    }
    // The timer is switched off only once the user has agreed, and is switched on again below
    // whatever the restore's outcome.
    if (timer)
        timer(false);
    bool ok = false;
    try {
        StelleWiederHer(sicherung);
        ok = true;
    } catch (...) {
        basTools::ZeigeMsgBox(QString::number(Systemmeldung::AktuelleFehlernummer()) + QLatin1Char('\r') +
                                  Systemmeldung::AktuelleFehlerbeschreibung(),
                              titel + QStringLiteral(" - mnuDBRestore_Click"), 3);
    }
    // Runs on both paths and resets the working folder to the user folder.
    QDir::setCurrent(Ordner::Benutzerordner());
    if (timer)
        timer(true);
    if (ok)
        basTools::ZeigeMsgBox(Haupttext(59, "Die Datenbank wurde wiederhergestellt."), titel, 1);
}

} // namespace Sicherung
