#pragma once
// What the text and playlist exports write, apart from their dialogs: the lines of a view and
// the atomic write of a UTF-8 file (a temporary file in the same folder, renamed over the old).
#include "jet/Recordset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ExportSchreiber {

// A value of the text export: "NULL" for Null; dates and decimal numbers in the user's locale;
// a TAB, CR or LF inside the text as the two characters \t, \r, \n so the row keeps its columns,
// and a backslash as \\ so that every value reads back as it was.
QString TextWert(const jet::Field& feld);

// The text export: the field names joined by TAB, then every row of the view from the first,
// each line ended by CR LF. Leaves the recordset at its end.
QByteArray TextExport(jet::Recordset& rs);

// The full paths (column VollerPfad) of the view's rows, in its filter and order, read through a
// clone so the caller's current row stays. Rows without a path are left out; so are paths holding
// a line feed or carriage return, which would break the file into wrong lines for every player:
// `ausgelassen` (when given) receives their number.
QStringList PlaylistPfade(const jet::Recordset& rs, int* ausgelassen = nullptr);
// The lines of a playlist file: each path followed by CR LF.
QByteArray PlaylistText(const QStringList& pfade);

// Writes `inhalt` to `pfad`, after the file's present content when `anhaengen` (a line break is
// put between when that content does not end with one). False with the cause in `fehler`.
bool Schreibe(const QString& pfad, const QByteArray& inhalt, bool anhaengen, QString* fehler);

} // namespace ExportSchreiber
