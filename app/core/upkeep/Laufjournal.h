#pragma once
// The run journal of a data folder: every write that makes a temporary file records the file's
// exact name here before it makes it, and strikes it once the file is renamed or removed, on
// success and on failure alike. A start removes exactly the names whose write never ended (a kill,
// a power cut), wherever they lie, and nothing else: a user's file is never one of them, however
// it is named, nor the file of a write of another data folder.
//
// The journal is appended to: a record is on the disk before the file is made; a torn last line
// (a crash in the middle of an append) is ignored. It is emptied whenever no recorded write is
// open and squeezed to its open names when it grows, so it stays small however many files a run
// writes.
#include <QString>
#include <QStringList>

#include "jet/FileError.h"

#include <functional>
#include <string>
#include <vector>

namespace Laufjournal {

// ".quilvaren-laufjournal" in the user folder.
QString Datei();
// The journal and its data folder, as a failure of the journal names them.
QString Wo();
// The error of a write whose temporary file the journal could not record (`fehler`, the errno
// taken at once): it names the journal and its data folder, not the folder written into.
jet::FileError Verweigert(int fehler);

// From here on the program's writes record their temporary files (the user folder is set up).
void Aktiviere();

// Records the names (absolute paths) of temporary files about to be made; they are on the disk
// when it returns 0, else it answers the errno and nothing was recorded. Without Aktiviere it
// records nothing and answers 0.
int Trage(const std::vector<std::string>& namen);
// Strikes names whose files were renamed or removed.
void Streiche(const std::vector<std::string>& namen);

// The start: removes every recorded name whose write did not end (when a regular file has it;
// anything else there is left alone) and empties the journal. A recorded name of another shape
// than the program's temporary files is left alone, and standard error names it. When anything
// but a regular file has the journal's name (a symlink, a FIFO), it is left as it is, the journal
// is not used for the run (writes go on without it) and standard error says so. A name in a folder that is missing
// (a disk not mounted) stays recorded for a later start, as does each file that could not be
// removed; for those it answers "file: cause".
QStringList Raeume();

// Tests put a failure (an errno; 0 for none) in place of the journal's append.
using Stoerung = std::function<int()>;
void SetzeStoerung(Stoerung stoerung);

} // namespace Laufjournal
