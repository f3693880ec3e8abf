#pragma once
// A mouse drag over a range slider from one value to another, as a user makes it.
#include "planning/Bereichsregler.h"

#include <QApplication>
#include <QMouseEvent>

inline void Ziehe(Bereichsregler* regler, int von, int bis)
{
    const int y = regler->height() / 2;
    const auto sende = [&](QEvent::Type typ, int wert, Qt::MouseButton knopf, Qt::MouseButtons knoepfe) {
        const QPointF p(regler->XVon(wert), y);
        QMouseEvent e(typ, p, regler->mapToGlobal(p), knopf, knoepfe, Qt::NoModifier);
        QApplication::sendEvent(regler, &e);
    };
    sende(QEvent::MouseButtonPress, von, Qt::LeftButton, Qt::LeftButton);
    sende(QEvent::MouseMove, bis, Qt::NoButton, Qt::LeftButton);
    sende(QEvent::MouseButtonRelease, bis, Qt::LeftButton, Qt::NoButton);
}
