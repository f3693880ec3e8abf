#pragma once
// One play-log window's own working data: the plays of a range of days and hours from one of the
// three logs, with the title data the chart and grid need, and the plays per title in the range.
// Each window reads its own copy; nothing is shared between windows.
#include "statistics/clsAbspieleAnzeigen.h"

#include "jet/Connection.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

namespace Logdaten {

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
};

struct Bereich {
    QVector<Abspielung> abspielungen;
    QHash<qint64, qint32> anzahlen;
    QVector<Titel> titel;   // by TagTitel
};

// Reads the range from log `wahl`. Errors (a missing table, a closed database) reach the caller.
Bereich Lies(const jet::Connection& db, int wahl, const QDate& erster, const QDate& letzter, int von, int bis);

} // namespace Logdaten
