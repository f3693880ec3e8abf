#pragma once
// One play-log window's own working data: the plays of a range of days and hours from one of the
// three logs, with the title data the chart and grid need, and the plays per title in the range.
// Each window reads its own copy; nothing is shared between windows.
#include "statistics/clsAbspieleAnzeigen.h"

#include "jet/Connection.h"
#include "jet/Recordset.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <stdexcept>

namespace Logdaten {

// What runs between two steps of reading a range (a play-log window's event loop): false when the
// reading is no longer wanted (its window closes or reads anew), which ends it with Abgebrochen.
// Without it, a range is read in one go.
using Zwischenschritt = std::function<bool()>;
struct Abgebrochen : std::runtime_error {
    Abgebrochen() : std::runtime_error("the reading of the play log was given up") {}
};

// The logs by choice: 0 tblTitelLog (real plays), 1 PlaylistLog, 2 StundenLog; any other choice
// gives an empty text.
QString LogTabelle(int wahl);

// The log query of a range: plays with erster <= day <= letzter and von <= hour < bis, in start
// order, with their title's data (Einsatz, TitLogID, TagTitel, Interpret, Vorrang, Def2 to Def5,
// Genre, DauerInSeks, VollerPfad, TagJahr, BPM, AlbumName, Größe, TitelID). Four "?" parameters:
// from (date text), to (exclusive date text), from-hour, to-hour.
std::string LogAbfrage(const QString& tabelle);
std::vector<jet::Value> Parameter(const QDate& erster, const QDate& letzter, int von, int bis);

struct Titel {
    qint64 titelID;
    qint32 anzahl;
    QString titelMitDaten;   // "TagTitel (count/Vorrang)"
    std::optional<int> vorrang;
    std::optional<qint64> dauer;   // DauerInSeks
};

struct Bereich {
    QVector<Abspielung> abspielungen;
    QHash<qint64, qint32> anzahlen;
    QVector<Titel> titel;   // by TagTitel
};

// Reads the range from log `wahl`. A planned log without its table reads as empty; other errors
// (no tblTitelLog, a closed database) reach the caller.
Bereich Lies(const jet::Connection& db, int wahl, const QDate& erster, const QDate& letzter, int von, int bis);

// Only the plays per title of the range (the title list), without the plays.
Bereich LiesTitel(const jet::Connection& db, int wahl, const QDate& erster, const QDate& letzter, int von, int bis);

// The log query narrowed by a condition over its columns: "SELECT * FROM (<log query>) WHERE ...".
// `bedingung` is a condition the user typed or the legend built (Jet syntax, a leading WHERE is
// taken as the prefix), translated here; `titel` adds "TitelID = ?" as a fifth parameter.
// Without either, the log query itself.
std::string GefilterteAbfrage(const QString& tabelle, const QString& bedingung, bool titel);

// The narrowed log query of a range with its parameters, to be read when its rows are needed.
struct Zeilenabfrage {
    std::string quelle;      // what the log query reads for the log
    QString bedingung;
    bool titel = false;
    std::vector<jet::Value> parameter;
};

// What a play-log window shows of a range: the rows of the narrowed log query (read-only, for
// the grid and the tools), the plays among them for the chart, and the plays per title of the
// whole range (the title list and the box widths).
struct Auszug {
    jet::Recordset zeilen;   // closed when the rows were not asked for: `abfrage` reads them
    Zeilenabfrage abfrage;
    Bereich bereich;
};
// A condition that is not one reading statement, or that the engine refuses, throws; so does a
// missing log table. `titel`, when given, holds the plays per title of this very range, read just
// before (the title list's fill): they are taken instead of being counted again. Without
// `mitZeilen` and without a condition, only what the chart draws is read (the plays' times, keys,
// priorities and lengths); the rows with all their columns are left to `LiesZeilen`.
// The rows and the plays are read in short steps with `zwischen` between them, the plays taken as
// their rows come; the plays per title are one step of their own.
Auszug LiesAuszug(const jet::Connection& db, int wahl, const QDate& erster, const QDate& letzter, int von, int bis,
                  const QString& bedingung, qint64 titelID, const Bereich* titel = nullptr, bool mitZeilen = true,
                  const Zwischenschritt& zwischen = {});

// The rows of a narrowed log query, in short steps with `zwischen` between them; with
// `ohneZeilen`, none of them, only its columns.
jet::Recordset LiesZeilen(const jet::Connection& db, const Zeilenabfrage& abfrage, bool ohneZeilen = false,
                          const Zwischenschritt& zwischen = {});
// The one row of play `logID` among those rows, or none.
jet::Recordset LiesZeile(const jet::Connection& db, const Zeilenabfrage& abfrage, qint64 logID);

} // namespace Logdaten
