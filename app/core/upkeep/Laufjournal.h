#pragma once
// The run journal: before a tag run or a copy run writes into music or copy folders, those
// folders go on a small list in the user folder. A run that is killed leaves its temporary
// files there; the next start clears them in exactly those folders and nowhere else.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <string>

namespace Laufjournal {

enum class Art { Tag, Kopie };

// ".quilvaren-laeufe" in the user folder: one "tag<TAB>folder" or "kopie<TAB>folder" a line.
QString Datei();

// Adds the folders of a run that is about to start; the journal is replaced atomically. Throws
// when it cannot be written.
void Trage(Art art, const QStringList& ordner);

// The program's temporary files, known by their whole name: the marker, then six characters of
// the temporary-file alphabet (letters and digits) and nothing after them. A user's file whose
// name merely contains a marker is none of them.
enum class Rest {
    Keiner,
    Neu,     // "<file>.XXXXXX.quilvaren-new": a tag rewrite's new file
    Temp,    // "<file>.quilvaren-tmp-XXXXXX": an atomic replacement's new file
    Kopie,   // "<name>.quilvaren-tmp-kopie-XXXXXX": a copy under its temporary name
};
// The kind of `name` (a bare file name) and, for Neu and Temp, the file it stands for.
Rest ArtDesRests(const std::string& name, std::string* original = nullptr);

// Clears the folders on the journal of what runs before `start` left: in a copy run's folder
// copies and replacements under their temporary names, in a tag run's folder a replacement's
// file; a tag rewrite's file in either, and in a tag run's folder every file, only beside the
// file it stands for. Only regular files last written before `start`. Folders that were cleared
// leave the journal. Answers "file: cause" for each file that could not be removed.
QStringList Raeume(const QDateTime& start);

} // namespace Laufjournal
