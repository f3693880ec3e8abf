#pragma once
// The run journal: before a tag run or a copy run writes into music or copy folders, those
// folders go on a small list in the user folder. A run that is killed leaves its temporary
// files there; the next start clears them in exactly those folders and nowhere else.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Laufjournal {

enum class Art { Tag, Kopie };

// ".quilvaren-laeufe" in the user folder: one "tag<TAB>folder" or "kopie<TAB>folder" a line.
QString Datei();

// Adds the folders of a run that is about to start; the journal is replaced atomically. Throws
// when it cannot be written.
void Trage(Art art, const QStringList& ordner);

// True for a name that carries one of the program's temporary markers.
bool IstMarkiert(const QString& dateiname);

// Clears the folders on the journal of what runs before `start` left: in a copy run's folder
// every regular file with the marker, in a tag run's folder a marked file whose original lies
// beside it; both only when last written before `start`. Folders that were cleared leave the
// journal. Answers "file: cause" for each file that could not be removed.
QStringList Raeume(const QDateTime& start);

} // namespace Laufjournal
