#pragma once
// Backups of the main database: the one at start by option line 9, the one the user asks for,
// and the restore of the last backup with a numbered safety copy of the current database.
// Copies are made with the engine's online backup, consistent while TitelDB stays open.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace Sicherung {

inline const QString kDateiname = QStringLiteral("_ZQBkup.mdb");

// Whether the start backup is due under mode `modus` (option line 9, "manual;auto;weekly;daily")
// after the last backup `letzte` (none: 1 January 1970). Throws std::invalid_argument for fewer
// than four items.
bool Faellig(const QString& modus, const std::optional<QDateTime>& letzte, const QDate& heute);
// The folder of the start backup: option line 3 (empty: the user folder), in daily mode followed
// by today's abbreviated weekday. Joined with a separator whether or not the option ends in one.
QString Backupordner(const QString& option3, bool taeglich, const QDate& heute);

// The start backup (also switches on the developer mode when "Quilvaren.vbg" lies in the user
// folder). Reports a failure, logs the outcome and lets the start go on.
void MachBackup();

// Copies the open main database to `ziel` (replaced atomically); sets option lines 11 and 2.
// Throws on failure, leaving the options as they were.
void SichereNach(const QString& ziel);

// The menu backup: asks for the file (`waehle` replaces the dialog in tests; an empty answer is a
// cancel), copies, reports. True when the backup was made.
using Dateiwahl = std::function<QString()>;
bool mnuDBSave(const Dateiwahl& waehle = {});

// The first n from 0 for which "zq_cpy" & n ("000") & ".mdb" is missing in `ordner`. Throws
// std::overflow_error past 32767.
QString SicherheitskopieName(const QString& ordner);

// Replaces the main database by `sicherung`: the backup is copied to a temporary file that must
// open with the key, pass the integrity check and hold the program's tables; the current
// database is kept as the next "zq_cpyNNN.mdb"; then the copy is swapped in atomically and
// TitelDB reopened. Throws on failure; TitelDB is reopened on every path. Answers the safety
// copy's path.
QString StelleWiederHer(const QString& sicherung);

// The menu restore with its question and messages. `timer` switches the main window's timer
// (off, then on again on every path). `frage` replaces the question box in tests.
using Zeitgeber = std::function<void(bool an)>;
void mnuDBRestore(const Zeitgeber& timer = {}, const std::function<int(const QString&)>& frage = {});

} // namespace Sicherung
