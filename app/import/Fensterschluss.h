#pragma once
// Closes a window of this module where it stands: shown as a child window, its frame closes
// (which asks the window first); alone, the window itself.
#include <QMdiSubWindow>
#include <QWidget>

namespace einlesen {

inline void SchliesseFenster(QWidget* fenster)
{
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget()))
        rahmen->close();
    else
        fenster->close();
}

} // namespace einlesen
