/*
 * Routes the closing of a window, and the saving and loading of its place, to its QMdiSubWindow
 * frame when it sits in one, else to the window itself. Fixed-size child frames are kept to a
 * close-button-only title bar and the normal state: HatFesteGroesse decides, and HalteFesteGroesse
 * rewrites the flags and restores the state.
 */
#include "core/mainwindow/Fensterrahmen.h"

#include "core/basTools.h"

#include <QLayout>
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
    // The frame is what moves and sizes inside the area, so its geometry is stored, still under
    // the inner window's name.
    QWidget* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget()) ? fenster->parentWidget() : fenster;
    try {
        if (!(rahmen->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
            basTools::SpeichereFormPos(fenster, rahmen);
    } catch (...) {
    }
}

bool LadeRahmenPos(QWidget* fenster, bool mitGroesse)
{
    auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget());
    return rahmen ? basTools::LadeFormPos(fenster, mitGroesse, rahmen) : basTools::LadeFormPos(fenster, mitGroesse);
}

bool HatFesteGroesse(const QMdiSubWindow* rahmen)
{
    const Qt::WindowFlags f = rahmen->windowFlags();
    // A frame already given a title bar without a maximise button counts as fixed, so one that
    // HalteFesteGroesse has changed is still recognised.
    if ((f & Qt::CustomizeWindowHint) && !(f & Qt::WindowMaximizeButtonHint))
        return true;
    const QWidget* fenster = rahmen->widget();
    if (!fenster)
        return false;
    if (fenster->layout() && fenster->layout()->sizeConstraint() == QLayout::SetFixedSize)
        return true;
    // A zero minimum never counts: 0x0 equal to 0x0 is not fixed, while 400x300 equal to 400x300
    // is.
    return !fenster->minimumSize().isEmpty() && fenster->minimumSize() == fenster->maximumSize();
}

void HalteFesteGroesse(QMdiSubWindow* rahmen)
{
    if (!HatFesteGroesse(rahmen))
        return;
    const Qt::WindowFlags f = rahmen->windowFlags();
    if (!(f & Qt::CustomizeWindowHint) || (f & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint))) {
        // Qt hides a widget whose window flags change, so the frame is shown again only if it was
        // visible before.
        const bool sichtbar = rahmen->isVisible();
        rahmen->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint);
        if (sichtbar)
            rahmen->show();
    }
    // The new flags end maximising, but a frame already maximised or minimised has to be brought
    // back to normal.
    if (rahmen->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        rahmen->showNormal();
}

} // namespace Fensterrahmen
