#pragma once
// The title clipboard text and the writes that move titles between grids and collection lists.
// The text: the marker "[Quilvaren]:" and the title keys joined by ";" (no blanks, no trailing
// ";"). Every write here runs in one transaction: all of it happens, or none.
#include "jet/Connection.h"

#include <QString>
#include <QVector>

#include <functional>

namespace grids {

inline const QString kTitelMarke = QStringLiteral("[Quilvaren]:");

QString TitelKopieText(const QVector<qint64>& titel);

// The keys of a title clipboard text in their order, each once. Invalid (nothing to paste) unless
// the text starts with the marker and every part after it is a whole number from 1 to
// 2147483647 (a title key).
struct TitelKopie {
    bool gueltig = false;
    QVector<qint64> titel;
};
TitelKopie LiesTitelKopie(const QString& text);

// Removes titles from a list (all of them with the whole list).
void EntferneAusListe(jet::Connection& db, qint64 listenID, const QVector<qint64>& titel);
void LeereListe(jet::Connection& db, qint64 listenID);

// Enters titles into a list: with `ersetzen` the list first loses its titles; titles it holds
// already are not entered twice; keys of titles that no longer exist are skipped.
struct Eintragung {
    QVector<qint64> vorhanden;   // the given titles that exist, in the given order
    int neu = 0;                 // rows written
    int fehlend = 0;             // keys without a title
};
Eintragung TrageInListeEin(jet::Connection& db, qint64 listenID, const QVector<qint64>& titel, bool ersetzen);
qint64 ListenTitelAnzahl(jet::Connection& db, qint64 listenID);

// Deletes titles with their list rows; play-log rows stay (they are history). Returns the
// titles deleted.
qint64 LoescheTitel(jet::Connection& db, const QVector<qint64>& titel);

// Opens or refreshes the window of a collection list; does nothing until the list windows set it.
using SammelListeZeiger = std::function<void(qint64 ListenID)>;
void SetzeZeigeSammelListe(SammelListeZeiger zeiger);
void ZeigeSammelListe(qint64 ListenID);

} // namespace grids
