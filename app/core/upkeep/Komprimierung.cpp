#include "core/upkeep/Komprimierung.h"

#include "core/db/DataEnvironment.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/db/Ordner.h"
#include "core/upkeep/Sicherung.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/db/basDB_Ops.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"

#include "jet/Compaction.h"

#include "common/clsMousePointer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace Komprimierung {

namespace {

// The three helpers fetch a language text with the given German text as fallback.
QString Text(const QString& modul, int n, const char* ersatz) { return Sprachtexte::Text(modul, n, QString::fromUtf8(ersatz)); }
QString DBText(int n, const char* ersatz) { return Text(QStringLiteral("basDB_Ops"), n, ersatz); }
QString Haupttext(int n, const char* ersatz) { return Text(QStringLiteral("frmMain"), n, ersatz); }

std::function<void(const std::string&)>& LeerenFehler()
{
    // Empty by default, so Schritt does nothing until a hook is set.
    static std::function<void(const std::string&)> f;
    return f;
}

void Schritt(const std::string& name)
{
    if (LeerenFehler())
        LeerenFehler()(name);
}

QString Hauptfenstertitel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            return w->windowTitle();
    return QApplication::applicationName();
}

} // namespace

bool KomprimiereDB(bool mitMeldungen)
{
    const QString haupt = Ordner::ImBenutzerordner(QStringLiteral("ZQ.mdb"));
    const QString alt = Ordner::ImBenutzerordner(QStringLiteral("ZQ_old.mdb"));
    // The same key is passed as old and new, so the compacted file keeps its password.
    const std::string schluessel = basGlobal::DBPasswort.toStdString();
    jet::Connection& c = DB().TitelDB;
    bool erfolg = false;
    try {
        // Closed because the compaction swaps the file in place.
        if (c.IsOpen())
            c.Close();
        // The compaction swaps the file in place and never makes a ZQ_old.mdb: one that lies there
        // is a library of the user's (kept at a start, or newer than a backup put in place by
        // hand) and is never deleted. Only when it is the sole copy does it come back as ZQ.mdb.
        if (!QFileInfo::exists(haupt) && QFileInfo::exists(alt) && !QFile::rename(alt, haupt))
            throw std::runtime_error("ZQ_old.mdb cannot be renamed back");
        // The inner catch reports only a failed compaction, and only with messages on. Failures of
        // the rename or of reopening reach the outer catch, which always reports them and returns
        // false.
        try {
            jet::CompactInPlace(haupt.toStdString(), schluessel, schluessel);
            erfolg = true;
        } catch (...) {
            if (mitMeldungen)
                Systemmeldung::Zeige(DBText(3, "Die Datenbank konnte nicht komprimiert werden.") + QLatin1Char('\r') +
                                         Systemmeldung::AktuelleFehlerbeschreibung(),
                                     QMessageBox::Critical);
        }
        if (erfolg && mitMeldungen)
            Systemmeldung::Zeige(DBText(4, "Die Datenbank wurde komprimiert."), QMessageBox::Warning);
        // Reopened even after a failed compaction, so the program goes on with the old file.
        c.Open();
    } catch (...) {
        Systemmeldung::Zeige(DBText(2, "Fehler beim Komprimieren der Datenbank:") + QLatin1Char('\r') +
                                 Systemmeldung::AktuelleFehlerbeschreibung(),
                             QMessageBox::Critical);
        // Reopens only if not yet open. An exception from this Open leaves the function.
        if (!c.IsOpen())
            c.Open();
        return false;
    }
    if (erfolg)
        basTools::SetzeOption(1, QDateTime::currentDateTime());
    return erfolg;
}

void CleanUp(const QDateTime& jetzt)
{
    try {
        const QString option = basTools::HoleOption(13);
        if (option.isEmpty())
            return;
        const QStringList teile = option.split(QLatin1Char(';'));
        // A part counts only if present and equal to 1: "1;0" compacts but deletes neither log.
        auto an = [&](int i) { return i < teile.size() && basTools::Val(teile.at(i)) == 1; };
        if (an(0)) {
            const std::optional<QDateTime> zuletzt = basTools::AlsDatum(basTools::HoleOption(1));
            // Compares calendar dates, not hours: last compacted at 23:50 and started at 00:10 the
            // next day gives 1, so it compacts. A missing or unreadable date also compacts.
            if (!zuletzt || zuletzt->date().daysTo(jetzt.date()) >= 1) {
                const bool ok = KomprimiereDB(false);
                basGlobal::logit(QStringLiteral("Start"), ok ? QStringLiteral("Automatisch erfolgreich komprimiert")
                                                             : QStringLiteral("Automatisch komprimieren gescheitert!"));
            }
        }
        // The cutoff is midnight sixty days before today, written as "yyyy-MM-dd 00:00:00" for
        // both deletes below.
        const std::string schnitt =
            jetzt.date().addDays(-60).toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 00:00:00";
        if (an(1)) {
            DB().TitelDB.Execute("DELETE FROM tblTitelLog WHERE Einsatz < ?", {schnitt});
            basGlobal::logit(QStringLiteral("Start"), QStringLiteral("Automatisch Titel-Logs aufgeräumt!"));
        }
        if (an(2)) {
            DB().TitelDB.Execute("DELETE FROM tblLogs WHERE LogZeit < ?", {schnitt});
            basGlobal::logit(QStringLiteral("Start"), QStringLiteral("Automatisch Logs aufgeräumt!"));
        }
    } catch (...) {
        // A failure at any point skips the remaining steps, shows the error and logs it.
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung(), QMessageBox::Critical);
        basGlobal::logit(QStringLiteral("Start"), QStringLiteral("Fehler beim CleanUp!"));
    }
}

void mnuDBaufraeumen(const std::function<void(bool)>& timer)
{
    // The menu it was chosen from is gone from the screen before the compaction holds the thread.
    clsMousePointer::ZeichneFenster();
    // The callback is optional; without one the timer is left as it is.
    if (timer)
        timer(false);
    KomprimiereDB(true);
    if (timer)
        timer(true);
}

void SetzeLeerenFehler(std::function<void(const std::string&)> fehler) { LeerenFehler() = std::move(fehler); }

void LeereDatenbank()
{
    jet::Connection& c = DB().TitelDB;
    const std::string benutzer = basGlobal::DBBenutzer.toStdString();
    // The user's options row is read before anything is deleted, so it can be reinserted
    // afterwards.
    jet::Recordset optionen = c.OpenRecordset(
        "SELECT SonstigeWerte FROM tblUserFormDaten WHERE UserName = ? AND Formular = 'frmMain'", {benutzer},
        jet::LockType::ReadOnly);
    // Null when the user has no row, in which case nothing is reinserted.
    const jet::Value behalten = optionen.Eof() ? jet::Value() : optionen.GetValue("SonstigeWerte");
    optionen.Close();
    std::vector<std::string> tabellen;
    // Lists the tables from sqlite_master except SQLite's internal ones. The underscore is escaped
    // because it is a LIKE wildcard.
    for (jet::Recordset rs = c.OpenRecordset(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", {},
             jet::LockType::ReadOnly);
         !rs.Eof(); rs.MoveNext())
        tabellen.push_back(rs.GetValue("name").AsText());

    // All deletes share one transaction: a failure in any table rolls back every table.
    c.BeginTrans();
    try {
        for (const std::string& t : tabellen) {
            // The genres are the standard list, and the shipped tips cannot be restored otherwise.
            if (QString::fromStdString(t).compare(QLatin1String("tblID3Genres"), Qt::CaseInsensitive) == 0 ||
                QString::fromStdString(t).compare(QLatin1String("tblTips"), Qt::CaseInsensitive) == 0)
                continue;
            // The hook sees each table name before its rows are deleted.
            Schritt(t);
            std::string name = t;
            // Doubles embedded quotes so the name stays one identifier: a"b becomes a""b. The
            // search resumes at p + 2 to skip the inserted pair.
            for (std::size_t p = name.find('"'); p != std::string::npos; p = name.find('"', p + 2))
                name.insert(p, 1, '"');
            c.Execute("DELETE FROM \"" + name + "\"");
        }
        // The reinsert of the options row is reported to the hook as the step "frmMain".
        Schritt("frmMain");
        if (!behalten.IsNull())
            c.Execute("INSERT INTO tblUserFormDaten (UserName, Formular, SonstigeWerte) VALUES (?, 'frmMain', ?)",
                      {benutzer, behalten});
        c.CommitTrans();
    } catch (...) {
        try {
            c.RollbackTrans();
        } catch (...) {
        }
        // Rethrown after the rollback; a failing rollback is swallowed, so the caller sees the
        // original error.
        throw;
    }
}

void mnuDBLeeren(const LeerenDienste& dienste)
{
    const QString titel = QApplication::applicationName();
    // The delete-password guard; a false answer ends the command before any question.
    if (!LoeschPasswort::Waechter())
        return;
    const QString text = Haupttext(77, "Alle Titel, Listen, Suchen und Log-Daten werden gelöscht.") + QLatin1Char('\r') +
                         Haupttext(76, "Die Optionen bleiben erhalten.") + QLatin1Char('\r') +
                         Haupttext(75, "Soll die Datenbank jetzt geleert werden?");
    // Answer 0 backs up first, answer 1 empties without a backup, and anything else cancels. The
    // last argument is 2, the cancel button.
    const int antwort =
        dienste.frage ? dienste.frage()
                      : basTools::ZeigeMsgBox(text, titel + Haupttext(74, " - Datenbank leeren"), 3,
                                              QStringList{Haupttext(73, "Erst sichern, dann leeren"),
                                                          Haupttext(72, "Ohne Sicherung leeren"), Haupttext(71, "Abbrechen")},
                                              2);
    if (antwort == 0) {
        const bool gesichert = dienste.sichern ? dienste.sichern() : Sicherung::mnuDBSave();
        if (!gesichert)
            return;   // the backup has reported its failure; nothing is emptied without it
    } else if (antwort != 1) {
        return;
    }
    // Held in an optional so the pointer object can be ended before either message box appears.
    std::optional<clsMousePointer> zeiger(std::in_place);
    zeiger->SetPointer(11);
    try {
        LeereDatenbank();
    } catch (...) {
        zeiger.reset();
        // The error message is the number, a line break, then the description.
        Systemmeldung::Zeige(QString::number(Systemmeldung::AktuelleFehlernummer()) + QLatin1Char('\r') +
                                 Systemmeldung::AktuelleFehlerbeschreibung(),
                             QMessageBox::Critical);
        return;
    }
    zeiger.reset();
    basTools::ZeigeMsgBox(Haupttext(70, "Die Datenbank wurde geleert."), Hauptfenstertitel(), 1);
}

void mnuDBLogListeLoeschen()
{
    // The plays feed the charts, the previous-day lock and the planner's rotation, and nothing
    // brings them back: one click must not lose them. No is the default; Escape answers No.
    const int antwort = basTools::ZeigeMsgBox(
        Haupttext(89, "Sollen wirklich alle Log-Daten gelöscht werden? Die Abspiel-Historie und die geplanten Playlisten gehen verloren."),
        Hauptfenstertitel(), 2, QStringList{Haupttext(61, "Ja"), Haupttext(60, "Nein")}, 1);
    // Any answer but 0 (Ja), including Escape, leaves everything untouched.
    if (antwort != 0)
        return;
    jet::Connection& c = DB().TitelDB;
    c.BeginTrans();
    try {
        c.Execute("DELETE FROM tblTitelLog");
        // PlaylistLog is emptied only where that table exists.
        if (basDB_Ops::TabelleExistiert(QStringLiteral("PlaylistLog")))
            c.Execute("DELETE FROM PlaylistLog");
        c.CommitTrans();
    } catch (...) {
        // The rollback undoes both deletes, and the rethrow leaves the reporting to the caller.
        c.RollbackTrans();
        throw;
    }
    basTools::ZeigeMsgBox(Haupttext(69, "Die Log-Daten wurden gelöscht."), Hauptfenstertitel(), 1);
}

void mnuDBUserdatenLoeschen()
{
    // Every form's stored row goes except frmMain, which holds the options, and frmLöschPW.
    DB().TitelDB.Execute(
        "DELETE FROM tblUserFormDaten WHERE Formular <> 'frmMain' AND Formular <> 'frmLöschPW'");
}

} // namespace Komprimierung
