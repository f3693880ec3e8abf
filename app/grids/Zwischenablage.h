#pragma once
// The clipboard as the title commands use it: plain text in and out. The system clipboard by
// default; tests put an in-process one in its place.
#include <QString>

namespace grids {

class Zwischenablage {
public:
    virtual ~Zwischenablage() = default;
    virtual QString Text() const = 0;
    // Empties the clipboard and puts `text` on it; throws when the clipboard did not take it.
    virtual void SetzeText(const QString& text) = 0;
};

Zwischenablage& AktuelleZwischenablage();
// Null restores the system clipboard. The caller keeps `z` alive while it is set.
void SetzeZwischenablage(Zwischenablage* z);

} // namespace grids
