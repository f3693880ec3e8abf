/*
 * Handles two things a start must settle before it opens the data folder: leftovers of a killed
 * run that could not be removed, and a missing main database. For the missing database,
 * KlaereFehlendeHauptdatenbank offers what is actually there: the newest backup that passes the
 * check, ZQ_old.mdb, an empty database, or quitting. It asks again after a declined confirmation
 * or a failed attempt. A restore goes through a file swap: write a temp copy, verify it, then
 * commit. "Start empty" copies the delivered ZQ.mdb, and before it or after a restore ZQ_old.mdb
 * is moved to a dated name that is never overwritten.
 */
#include "core/start/Startsicherheit.h"

#include "core/Dateisystem.h"
#include "core/db/Datenbankdatei.h"
#include "core/db/Ordner.h"
#include "core/upkeep/Sicherung.h"
#include "core/upkeep/Sicherungsliste.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/db/Zugangsdaten.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"

#include "common/FuelleParameter.h"
#include "jet/FileSwap.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Startsicherheit {

namespace {

// Looks up text n of the "basStart" texts, with the UTF-8 literal as the fallback.
QString Text(int n, const char* ersatz) { return Sprachtexte::Text(QStringLiteral("basStart"), n, QString::fromUtf8(ersatz)); }

// The file's modification time in the system locale's short format, shown beside each choice.
QString Datum(const QFileInfo& datei) { return QLocale::system().toString(datei.lastModified(), QLocale::ShortFormat); }

// The backups the program listed when it wrote them (the options that name them are in the
// missing database), and "_ZQBkup.mdb" in the user folder and its subfolders (one a weekday);
// the newest that opens with the key and passes the check.
std::optional<QFileInfo> NeuesteSicherung(const std::string& schluessel)
{
    std::vector<QFileInfo> kandidaten;
    QStringList gesehen;
    // Dedups by canonical path, so a backup that is both listed and found in a folder is checked
    // once; a name whose canonical path is empty (missing file, dangling link) is skipped.
    const auto nimm = [&](const QString& pfad) {
        const QFileInfo f(pfad);
        const QString echt = f.canonicalFilePath();
        if (f.isFile() && !echt.isEmpty() && !gesehen.contains(echt)) {
            gesehen << echt;
            kandidaten.push_back(f);
        }
    };
    for (const Sicherungsliste::Eintrag& e : Sicherungsliste::Lies())
        nimm(e.pfad);
    // Only the user folder and its direct subfolders are searched, one level deep.
    QStringList ordner{Ordner::Benutzerordner()};
    for (const QString& unter : QDir(Ordner::Benutzerordner()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ordner << QDir(Ordner::Benutzerordner()).filePath(unter);
    for (const QString& o : ordner)
        nimm(QDir(o).filePath(Sicherung::kDateiname));
    // Newest first by modification time; stable, so on equal times listed backups stay ahead of
    // folder finds.
    std::stable_sort(kandidaten.begin(), kandidaten.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    // The first candidate whose check does not throw wins; in the worst case every candidate is
    // opened once.
    for (const QFileInfo& f : kandidaten) {
        try {
            Datenbankdatei::Pruefe(f.absoluteFilePath().toStdString(), schluessel);
            return f;
        } catch (...) {
            // damaged, or of another key: the next older one
        }
    }
    return std::nullopt;
}

// Puts a checked copy of `quelle` in place of the missing main database: it must open with the
// key and pass the check before it gets the name.
void Uebernimm(const QString& quelle, const std::string& schluessel)
{
    // The target is ZQ.mdb in the user folder, and the new file gets mode 0600.
    jet::FileSwap tausch(Ordner::ImBenutzerordner(QStringLiteral("ZQ.mdb")).toStdString(), jet::SwapMode::CreateNew, 0,
                         0600);
    // Write, Verify and Commit run in this order; a throw from the copy or the check leaves before
    // Commit, so an unchecked copy never takes the name.
    tausch.Write([&](const std::string& temp) { Datenbankdatei::KopiereOnline(quelle.toStdString(), schluessel, temp); });
    tausch.Verify([&](const std::string& temp) { Datenbankdatei::Pruefe(temp, schluessel); });
    tausch.Commit();
}

// The name under which "start empty" keeps ZQ_old.mdb: dated today, numbered when taken.
QString DatierterName(const QDate& heute)
{
    // Candidates run ZQ_old-<date>.mdb, then ZQ_old-<date>-2.mdb, -3 and so on, until one is free.
    const QString datum = heute.toString(QStringLiteral("yyyy-MM-dd"));
    for (int n = 1;; ++n) {
        const QString name = Ordner::ImBenutzerordner(n == 1 ? QStringLiteral("ZQ_old-%1.mdb").arg(datum)
                                                             : QStringLiteral("ZQ_old-%1-%2.mdb").arg(datum).arg(n));
        // exists() follows links, so a dangling symlink would look free without the isSymLink
        // test.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

// Moves ZQ_old.mdb out of the compaction's way, never over another file; answers the new name.
QString BewahreAlteDatenbank(const QString& alte, QString ziel)
{
    for (;;) {
        // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing a file that
        // appeared after the name was chosen; a fresh dated name is then tried.
        if (::renameat2(AT_FDCWD, QFile::encodeName(alte).constData(), AT_FDCWD, QFile::encodeName(ziel).constData(),
                        RENAME_NOREPLACE) == 0)
            break;
        // Any other error throws with errno, and ZQ_old.mdb stays where it was.
        if (errno != EEXIST)
            throw Dateisystem::Fehler(alte, errno);
        ziel = DatierterName(QDate::currentDate());
    }
    // Syncing the folder makes the rename durable; if the folder cannot be opened, the sync is
    // skipped.
    const int ordner = ::open(QFile::encodeName(Ordner::Benutzerordner()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordner >= 0) {
        ::fsync(ordner);
        ::close(ordner);
    }
    return ziel;
}

int Frage(const QString& text, const QStringList& knoepfe, int vorgabe)
{
    // The result is used by callers as an index into `knoepfe`.
    return basTools::ZeigeMsgBox(text, QApplication::applicationName(), 2, knoepfe, vorgabe);
}

} // namespace

void MeldeReste(const QStringList& fehler)
{
    // An empty list shows nothing.
    if (fehler.isEmpty())
        return;
    Systemmeldung::Zeige(Text(40, "Diese Reste eines abgebrochenen Laufs ließen sich nicht entfernen:") + QLatin1Char('\r') +
                             fehler.join(QLatin1Char('\r')),
                         QMessageBox::Warning);
}

bool KlaereFehlendeHauptdatenbank()
{
    const QString haupt = Ordner::ImBenutzerordner(QStringLiteral("ZQ.mdb"));
    // With ZQ.mdb present nothing is asked and the credentials are not read.
    if (QFileInfo::exists(haupt))
        return true;
    // The database key comes from credentials.ini; a failure to read it is not caught here.
    const std::string schluessel =
        Zugangsdaten::Lade(Ordner::ImBenutzerordner(QStringLiteral("credentials.ini"))).DBPasswort.toStdString();

    enum Wahl { Sicherung, Alte, Leer, Beenden };
    for (;;) {
        // Rebuilt on each pass, since a failed attempt or a move may have changed which files
        // exist.
        const std::optional<QFileInfo> sicherung = NeuesteSicherung(schluessel);
        const QFileInfo alte(Ordner::ImBenutzerordner(QStringLiteral("ZQ_old.mdb")));
        // The text names each choice in full (file and date); the buttons stay short enough to fit
        // side by side on a screen.
        QStringList zeilen, knoepfe;
        std::vector<Wahl> wahlen;
        if (sicherung) {
            zeilen << FuelleParameter(Text(32, "Neueste Sicherung wiederherstellen (@1, @2)"),
                                      QStringList{sicherung->absoluteFilePath(), Datum(*sicherung)});
            knoepfe << Text(42, "Sicherung wiederherstellen");
            wahlen.push_back(Sicherung);
        }
        if (alte.isFile()) {
            zeilen << FuelleParameter(Text(33, "ZQ_old.mdb verwenden (@1)"), QStringList{Datum(alte)});
            knoepfe << Text(43, "ZQ_old.mdb verwenden");
            wahlen.push_back(Alte);
        }
        zeilen << Text(34, "Mit leerer Datenbank starten") << Text(35, "Beenden");
        knoepfe << Text(34, "Mit leerer Datenbank starten") << Text(35, "Beenden");
        wahlen.push_back(Leer);
        wahlen.push_back(Beenden);
        const QString text = FuelleParameter(Text(31, "Die Hauptdatenbank @1 fehlt. Wie soll Quilvaren starten?"),
                                             QStringList{haupt}) +
                             QStringLiteral("\r\r") + zeilen.join(QLatin1Char('\r'));
        // The default button is the last one, "Beenden".
        const int antwort = Frage(text, knoepfe, knoepfe.size() - 1);
        // An answer outside the list is taken as quitting.
        const Wahl wahl = antwort >= 0 && antwort < static_cast<int>(wahlen.size()) ? wahlen[antwort] : Beenden;
        if (wahl == Beenden)
            return false;
        // ZQ_old.mdb may be newer than anything that takes its place: "start empty" and a restore
        // keep it under a dated name, which nothing deletes and no later question offers to
        // overwrite.
        QString bewahrt;
        if (wahl == Leer) {
            QString text = Text(36, "Wirklich mit einer leeren Datenbank starten? Die Titel, Listen, Suchen und "
                                    "Log-Daten der fehlenden Datenbank sind darin nicht enthalten.");
            if (alte.isFile()) {
                // The dated name is chosen before the question so the question can name it; the
                // move may still pick a later number if that name is taken by then.
                bewahrt = DatierterName(QDate::currentDate());
                text += QLatin1Char('\r') + FuelleParameter(Text(44, "ZQ_old.mdb wird als @1 aufbewahrt."), QStringList{bewahrt});
            }
            // The default is "Nein"; any answer but "Ja" returns to the first question.
            const int sicher = Frage(text, QStringList{Text(37, "Ja"), Text(38, "Nein")}, 1);
            if (sicher != 0)
                continue;
        }
        try {
            // The old file is moved before the copy; if the move throws, the copy is not made and
            // the question comes again.
            if (wahl == Leer && !bewahrt.isEmpty())
                BewahreAlteDatenbank(alte.absoluteFilePath(), bewahrt);
            if (wahl == Leer)
                Dateisystem::KopiereAtomar(Ordner::ImLieferordner(QStringLiteral("ZQ.mdb")), haupt);
            else
                Uebernimm(wahl == Sicherung ? sicherung->absoluteFilePath() : alte.absoluteFilePath(), schluessel);
        } catch (...) {
            // Names the file whose takeover failed in the error message.
            const QString quelle = wahl == Sicherung ? sicherung->absoluteFilePath()
                                   : wahl == Alte    ? alte.absoluteFilePath()
                                                     : Ordner::ImLieferordner(QStringLiteral("ZQ.mdb"));
            Systemmeldung::Zeige(FuelleParameter(Text(41, "@1 ließ sich nicht übernehmen: @2"),
                                                 QStringList{quelle, Systemmeldung::AktuelleFehlerbeschreibung()}),
                                 QMessageBox::Critical);
            // After the error message, the choices are offered again.
            continue;
        }
        // Only a restore moves ZQ_old.mdb afterwards; taking ZQ_old.mdb copies it and leaves it
        // under its own name.
        if (wahl == Sicherung) {
            QString text = FuelleParameter(Text(45, "Die Sicherung @1 wurde wiederhergestellt."),
                                           QStringList{sicherung->absoluteFilePath()});
            if (alte.isFile()) {
                try {
                    // A failed move here does not undo the restore; the message says why the file
                    // kept its name.
                    bewahrt = BewahreAlteDatenbank(alte.absoluteFilePath(), DatierterName(QDate::currentDate()));
                    text += QLatin1Char('\r') + FuelleParameter(Text(46, "ZQ_old.mdb wurde als @1 aufbewahrt."),
                                                                QStringList{bewahrt});
                } catch (...) {
                    // It stays under its own name, which nothing deletes either.
                    text += QLatin1Char('\r') + FuelleParameter(Text(47, "ZQ_old.mdb bleibt unter seinem Namen: @1"),
                                                                QStringList{Systemmeldung::AktuelleFehlerbeschreibung()});
                }
            }
            basTools::ZeigeMsgBox(text, QApplication::applicationName(), 1);
        }
        // A main database is now in place, so the start goes on.
        return true;
    }
}

} // namespace Startsicherheit
