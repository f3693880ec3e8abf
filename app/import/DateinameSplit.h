#pragma once
// The work of the file-name split without its window: a file name cut at the marked separators
// into parts, and the parts written into the selected titles' rows.
#include "jet/Connection.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

namespace einlesen {

// Targets by their position in the target lists.
enum SplitZiel { kKeinZiel = 0, kZielTitel = 1, kZielInterpret = 2, kZielAlbum = 3, kZielJahr = 4, kZielGenre = 5 };

struct SplitTeil {
    QString text;
    int ziel = kKeinZiel;
    bool operator==(const SplitTeil&) const = default;
};

// Cuts `name` at each separator in turn (first occurrence, exact). True when every separator was
// found; otherwise the parts up to the one that was missing (which holds the whole rest). Parts
// are not trimmed. No separator: the whole name with the first target.
bool MachSplitStrings(const QStringList& trenner, const std::array<int, 5>& ziele, const QString& name,
                      QVector<SplitTeil>& teile);

// The number a year part starts with (blanks skipped, digits with at most one "."), as text;
// nothing when the part holds no digit there.
std::optional<QString> JahrAusTeil(const QString& teil);

struct SplitBilanz {
    int geschrieben = 0;
    int uebersprungen = 0;   // names that do not fit, in mode 0
    int fehlgeschlagen = 0;  // titles no longer in the database
    bool gestoppt = false;   // mode 2 met a name that does not fit
    QString fehler;          // not empty: the run was rolled back for this reason
};

// Writes the parts of every title's file name, in one transaction: a stop in mode 2 keeps the
// rows done before it, an error rolls the whole run back. Modes: 0 skip, 1 as far as possible,
// 2 stop. `schritt` is called after every title that was counted.
SplitBilanz FuehreSplitAus(jet::Connection& db, const QVector<qint64>& titel, const QStringList& trenner,
                           const std::array<int, 5>& ziele, int modus, const std::function<void(int)>& schritt = {});

} // namespace einlesen
