#include "core/Fensterrahmen.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace Fensterrahmen {

bool SchliesseMitRahmen(QWidget* fenster)
{
    if (auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget()))
        return rahmen->close();
    return fenster->close();
}

} // namespace Fensterrahmen
