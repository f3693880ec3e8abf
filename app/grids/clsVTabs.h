#pragma once
// Resolution of one lookup cell of a title grid: the typed interpreter, composer, album or genre
// text becomes the key of a lookup entry and the title is pointed at it. The text is found by
// the lookup rules (case-insensitive, as typed); when no entry carries it the user is asked,
// with fixed German texts, whether to create it ("Neu anlegen"), to give the entry the title
// points at the new text ("Nur ändern") or to cancel. "Nur ändern" is offered only when the title
// points at an entry of its own kind: not the entry with the empty name, nor a standard genre
// (0 to 255), whose renaming would change every title that shares it.
#include "grids/LookupService.h"

#include <QString>

#include <optional>
#include <utility>

class clsVTabs {
public:
    explicit clsVTabs(jet::Connection& db);

    // True when the title `TitelID` now points at an entry named `NWert` (found, created or
    // renamed); false for a field that is not a lookup field, or when the user cancelled (then
    // nothing was written). Database errors reach the caller as jet::JetError, with nothing
    // written.
    bool DatenBearbeiten(const QString& DFeld, const QString& NWert, const QString& AlterWert, qint64 TitelID);

    QString NeuerWert() const { return neuerWert_; }
    QString DatenFeld() const { return datenFeld_; }

    // The lookup kind of a grid field (`Interpret`, `Komponist`, `AlbumName`, `Genre`, exact).
    static std::optional<grids::LookupService::Art> ArtVonFeld(const QString& feld);
    // A lookup field's kind of entry and the title's key column for it.
    static std::optional<std::pair<grids::LookupService::Art, const char*>> NachschlagVonFeld(const QString& feld);

private:
    jet::Connection& db_;
    QString neuerWert_, datenFeld_;
};
