/*
 * Keeps, in a text file in the user folder, the list of backups the program wrote: one line per
 * backup with time, tab and absolute path. LiesAlle parses it and drops malformed lines. Trage
 * rewrites the whole list with the new backup last, and Lies returns the entries whose files still
 * exist.
 */
#include "core/upkeep/Sicherungsliste.h"

#include "core/Dateisystem.h"
#include "core/db/Ordner.h"

#include <QFile>
#include <QFileInfo>

namespace Sicherungsliste {

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

std::vector<Eintrag> LiesAlle()
{
    std::vector<Eintrag> liste;
    QFile f(Datei());
    // A missing or unreadable list counts as empty.
    if (!f.open(QIODevice::ReadOnly))
        return liste;
    for (const QByteArray& zeile : f.readAll().split('\n')) {
        const int tab = zeile.indexOf('\t');
        // Skips lines with no tab or an empty time; a time not in kFormat or an empty path is
        // dropped below.
        if (tab <= 0)
            continue;
        const QDateTime zeit = QDateTime::fromString(QString::fromUtf8(zeile.left(tab)), kFormat);
        const QString pfad = QString::fromUtf8(zeile.mid(tab + 1));
        if (zeit.isValid() && !pfad.isEmpty())
            liste.push_back({pfad, zeit});
    }
    return liste;
}

} // namespace

QString Datei() { return Ordner::ImBenutzerordner(QStringLiteral(".quilvaren-sicherungen")); }

void Trage(const QString& pfad, const QDateTime& zeit)
{
    const QString absolut = QFileInfo(pfad).absoluteFilePath();
    // A name with a line break cannot be a line of the list; such a backup is still found when
    // it is a "_ZQBkup.mdb" of the user folder.
    if (absolut.contains(u'\n') || absolut.contains(u'\r'))
        return;
    QByteArray inhalt;
    // Older entries keep their order. An entry with the same path is dropped, so that path appears
    // once, last, with the new time.
    for (const Eintrag& e : LiesAlle())
        if (e.pfad != absolut && QFileInfo(e.pfad).isFile())
            inhalt += e.zeit.toString(kFormat).toUtf8() + '\t' + e.pfad.toUtf8() + '\n';
    inhalt += zeit.toString(kFormat).toUtf8() + '\t' + absolut.toUtf8() + '\n';
    // Written atomically, so a failed write leaves the previous list intact.
    Dateisystem::SchreibeAtomar(Datei(), inhalt);
}

std::vector<Eintrag> Lies()
{
    std::vector<Eintrag> da;
    for (Eintrag& e : LiesAlle())
        if (QFileInfo(e.pfad).isFile())
            da.push_back(std::move(e));
    return da;
}

} // namespace Sicherungsliste
