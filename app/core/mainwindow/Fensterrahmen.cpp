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

bool LadeRahmenPos(QWidget* fenster, bool mitGroesse)
{
    auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget());
    if (!rahmen)
        return basTools::LadeFormPos(fenster, mitGroesse);
    // Read through the window, then handed on to the frame.
    const QRect vorher = fenster->geometry();
    const bool ganz = basTools::LadeFormPos(fenster, mitGroesse);
    const QRect gespeichert = fenster->geometry();
    fenster->setGeometry(vorher);
    if (gespeichert == vorher)
        return ganz;
    if (mitGroesse)
        rahmen->setGeometry(gespeichert);
    else
        rahmen->move(gespeichert.topLeft());
    return ganz;
}

bool HatFesteGroesse(const QMdiSubWindow* rahmen)
{
    const Qt::WindowFlags f = rahmen->windowFlags();
    if ((f & Qt::CustomizeWindowHint) && !(f & Qt::WindowMaximizeButtonHint))
        return true;
    const QWidget* fenster = rahmen->widget();
    if (!fenster)
        return false;
    if (fenster->layout() && fenster->layout()->sizeConstraint() == QLayout::SetFixedSize)
        return true;
    return !fenster->minimumSize().isEmpty() && fenster->minimumSize() == fenster->maximumSize();
}

void HalteFesteGroesse(QMdiSubWindow* rahmen)
{
    if (!HatFesteGroesse(rahmen))
        return;
    const Qt::WindowFlags f = rahmen->windowFlags();
    if (!(f & Qt::CustomizeWindowHint) || (f & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint))) {
        const bool sichtbar = rahmen->isVisible();
        rahmen->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint);
        if (sichtbar)
            rahmen->show();
    }
    if (rahmen->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        rahmen->showNormal();
}

} // namespace Fensterrahmen
