/*
 * Turns an editing window into a fixed-size dialog, whichever home it has. Standing alone, the
 * window gets dialog flags at construction. Inside a child-window frame, the frame gets its flags
 * when the window is reparented into it. On show, either the frame or the bare window is fixed in
 * size and centred. Rahmen finds the frame as the window's parent widget, so the frame steps act
 * only once that reparenting has happened.
 */
#include "grids/Dialograhmen.h"

#include "core/mainwindow/Arbeitsbereich.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace grids {

namespace {

constexpr Qt::WindowFlags kDialogKnoepfe =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

QMdiSubWindow* Rahmen(QWidget* fenster) { return qobject_cast<QMdiSubWindow*>(fenster->parentWidget()); }

} // namespace

void MacheDialog(QWidget* fenster)
{
    // Only a window built without a parent becomes a top-level dialog; a window that already has a
    // parent keeps its flags here.
    if (!fenster->parentWidget())
        fenster->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void DialograhmenEreignis(QWidget* fenster, QEvent* e)
{
    // Only a change of parent can place the window in a frame, so every other event returns at
    // once.
    if (e->type() != QEvent::ParentChange)
        return;
    if (QMdiSubWindow* rahmen = Rahmen(fenster))
        rahmen->setWindowFlags(Qt::SubWindow | kDialogKnoepfe);
}

void ZeigeDialograhmen(QWidget* fenster)
{
    if (QMdiSubWindow* rahmen = Rahmen(fenster)) {
        QSize groesse = rahmen->sizeHint();
        // The caption, the window icon and the close button side by side.
        const int titel = rahmen->fontMetrics().horizontalAdvance(rahmen->windowTitle()) +
                          3 * rahmen->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, rahmen) + 16;
        // The frame is never narrower than its size hint. For example, a hint 200 wide with a
        // caption needing 260 gives 260.
        groesse.setWidth(std::max(groesse.width(), titel));
        rahmen->setFixedSize(groesse);
        if (QMdiArea* bereich = rahmen->mdiArea()) {
            const QRect r = bereich->viewport()->rect();
            // Clamping at 0 keeps a frame larger than the area at the top-left corner. For
            // example, a viewport 400 wide and a frame 600 wide give 200 - 300 = -100, which
            // becomes 0.
            rahmen->move(std::max(0, r.center().x() - groesse.width() / 2), std::max(0, r.center().y() - groesse.height() / 2));
        }
    } else if (fenster->isWindow()) {
        // The larger of the size hint and the minimum hint in each dimension becomes the fixed
        // size.
        fenster->setFixedSize(fenster->sizeHint().expandedTo(fenster->minimumSizeHint()));
        Arbeitsbereich::Mittig(fenster);
    }
}

} // namespace grids
