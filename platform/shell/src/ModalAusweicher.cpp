#include "shell/ModalAusweicher.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace shell {

ModalAusweicher::ModalAusweicher(QWidget* fenster) : QObject(fenster), fenster_(fenster)
{
    setObjectName(QStringLiteral("ModalAusweicher"));
    // Questions often follow each other: the window comes back only once none came for a moment.
    zurueck_.setSingleShot(true);
    zurueck_.setInterval(300);
    connect(&zurueck_, &QTimer::timeout, this, &ModalAusweicher::Pruefe);
    qApp->installEventFilter(this);
}

bool ModalAusweicher::eventFilter(QObject* o, QEvent* e)
{
    // A modal window comes or goes with the show or hide of a window; the modal stack is up to date
    // once that event has been handled.
    if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && !geplant_ && o->isWidgetType() &&
        static_cast<QWidget*>(o)->isWindow() && o != fenster_) {
        geplant_ = true;
        QTimer::singleShot(0, this, &ModalAusweicher::Pruefe);
    }
    return false;
}

bool ModalAusweicher::Frage() const
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && modal != fenster_ && !fenster_->isAncestorOf(modal);
}

void ModalAusweicher::Oben(bool oben)
{
    // The window's own state only: the window stays mapped, so it keeps its place and the focus
    // stays where it is.
    QWindow* w = fenster_->windowHandle();
    if (!w)
        return;
    w->setFlag(Qt::WindowStaysOnTopHint, oben);
    if (oben)
        w->raise();
    else
        w->lower();
}

void ModalAusweicher::Pruefe()
{
    geplant_ = false;
    if (!fenster_)
        return;
    if (Frage()) {
        zurueck_.stop();
        if (!zurueckgetreten_ && fenster_->isVisible()) {
            zurueckgetreten_ = true;
            Oben(false);
        }
    } else if (zurueckgetreten_) {
        if (sender() != &zurueck_) {
            zurueck_.start();
            return;
        }
        zurueckgetreten_ = false;
        Oben(true);
    }
}

} // namespace shell
