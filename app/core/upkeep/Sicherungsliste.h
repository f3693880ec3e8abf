#pragma once
// The list of the backups the program wrote (start, menu), kept in the user folder beside the
// main database: the options that name a backup live in that database, so a start that finds
// it missing reads this list to offer the newest backup, under whatever name and folder it has.
#include <QDateTime>
#include <QString>

#include <vector>

namespace Sicherungsliste {

struct Eintrag {
    QString pfad;
    QDateTime zeit;
};

// ".quilvaren-sicherungen" in the user folder: one "yyyy-MM-dd HH:mm:ss<TAB>path" a line.
QString Datei();

// Adds the backup `pfad`, written at `zeit`; the list is replaced atomically, and keeps each
// path once and only the files that still exist. Throws when the list cannot be written.
void Trage(const QString& pfad, const QDateTime& zeit);

// The listed backups that still exist, as the list has them.
std::vector<Eintrag> Lies();

} // namespace Sicherungsliste
