#pragma once
// The state every start brings the main database into: scratch tables of the last run gone, an
// empty TempLog, the default saved search exactly when there are titles, the empty-name lookup
// rows, and a tag title for every title. All on TitelDB.
#include "jet/Connection.h"

#include <QString>

#include <functional>

namespace Startpflege {

inline const QString kStandardSucheName = QStringLiteral("<all songs with soundfile>");
// The combined-search state of one row matching every file name, CR LF, the WHERE part.
QString StandardSucheDaten();

// Drops TitelPool, PLTitelPool, StreamingLog, StundenLog and TempLog (missing ones silently) and
// makes an empty TempLog with the columns of tblTitelLog, in one transaction; gives a kept log
// (PlaylistLog, tblTitelLog) its time index and the titles their index of interpreter and
// priority (ErgaenzeTitelIndizes) when the database lacks them. Never fails.
void LoescheTempTabellen();

// Gives the titles of `db` the index of their interpreter and priority, which the pool and a
// count over the priority read instead of the whole table, when it lacks it.
void ErgaenzeTitelIndizes(const jet::Connection& db);

// Keeps the default saved search and option line 21 in step with whether there are titles (asked
// by EXISTS, so the main window's timer can call it every tick) and reports that to the toolbar
// hook. Option line 21 is read leniently (a text that is no number counts as 0). Errors reach the
// caller.
void PruefeStandardSuche();
// The main window sets where "ZumMixer" is enabled; empty while it is not loaded.
void SetzeMixerKnopf(std::function<void(bool hatTitel)> knopf);

// For tblInterpreten, tblKomponisten and tblAlben: a row with the empty name (made when missing),
// titles pointing to a Null-named row pointed to it, and its key kept in LeereStammdatenIDs.
void NULLFelderEntfernen();

// Once per database: earlier scans appended an Ogg file's picture fields to its title's comment.
// Cuts the items beginning "METADATA_BLOCK_PICTURE=", "COVERART=" or "COVERARTMIME=" (any case)
// out of the TagKommentar of Ogg titles, keeps the other items, and writes no edit stamp. That it
// ran is kept in the main settings row; a run that fails changes nothing and is tried at the next
// start. Never fails.
// The progress over the n Ogg titles: the number done before each one's comment is looked at
// (0 to n - 1), then (n, n) once all are written; (-1, -1) when the run failed. Not called when
// the clean-up was done before or there are no Ogg titles.
using Fortschritt = std::function<void(long long erledigt, long long gesamt)>;
void EntferneBildfelderAusKommentaren(const Fortschritt& fortschritt = {});

// Titles with an empty or Null TagTitel get their Dateiname; only they are read, by an index of
// exactly those titles, made here when an older database lacks it (once: that reads every title).
void SetzeLeereTagTitel();

} // namespace Startpflege
