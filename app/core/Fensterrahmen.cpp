/*
 * Closes a window, or saves its position, through its child-window frame when it has one, else
 * through the window itself. The position is saved only in the normal state, from the frame's
 * geometry copied onto the window; errors there are swallowed.
 */
#include "core/Fensterrahmen.h"

#include "core/basTools.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace Fensterrahmen {

bool SchliesseMitRahmen(QWidget* fenster)
{
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget()))
        return rahmen->close();
    return fenster->close();
}

void SpeichereRahmenPos(QWidget* fenster)
{
    QWidget* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget()) ? fenster->parentWidget() : fenster;
    try {
        if (!(rahmen->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
            if (rahmen != fenster)
                fenster->setGeometry(rahmen->geometry());
            basTools::SpeichereFormPos(fenster);
        }
    } catch (...) {
    }
}

} // namespace Fensterrahmen
