#include "core/mainwindow/Dialogort.h"

#include "core/mainwindow/Kindbereich.h"
#include "core/mainwindow/frmMain.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace Dialogort {

namespace {

QPointer<Wiederkehr> g_wiederkehr;

// A window the program owns and shows on its own: a dialog, a tool window or a window with an
// owner; the main window and the player window place themselves.
bool Betrifft(const QObject* o)
{
    if (!o->isWidgetType())
        return false;
    const auto* w = static_cast<const QWidget*>(o);
    const Qt::WindowType art = w->windowType();
    return w->isWindow() && (w->parentWidget() ? (art == Qt::Window || art == Qt::Dialog || art == Qt::Tool)
                                               : (art == Qt::Dialog || art == Qt::Tool)) &&
           !(w->windowFlags() & Qt::FramelessWindowHint);
}

QMargins Rand(const QWidget* w)
{
    const QRect a = w->frameGeometry(), i = w->geometry();
    return QMargins(i.left() - a.left(), i.top() - a.top(), a.right() - i.right(), a.bottom() - i.bottom());
}

// The frame the window has, had when last seen, or, never framed yet, the one another window of
// the program has.
QMargins Fensterrand(const QWidget* w)
{
    if (w->isVisible() && Rand(w).top() > 0)
        return Rand(w);
    if (g_wiederkehr && g_wiederkehr->Rand(w).top() > 0)
        return g_wiederkehr->Rand(w);
    for (const QWidget* x : QApplication::topLevelWidgets())
        if (x != w && x->isVisible() && !(x->windowFlags() & Qt::FramelessWindowHint) && Rand(x).top() > 0)
            return Rand(x);
    return {};
}

// Puts the window's frame at `rahmen`: the window's own place given with the frame added, which
// does not depend on what Qt still knows of a frame. The place is given even where Qt has the
// window there already: a window Qt never placed by the program's word (a dialog it put by
// itself) is otherwise handed back to the window manager, which places it anew, and a dialog
// would be put once more by Qt.
void SetzeRahmenOrt(QWidget* w, QPoint rahmen, const QMargins& rand)
{
    const QRect ziel(rahmen + QPoint(rand.left(), rand.top()), w->size());
    if (ziel != w->geometry()) {
        w->setGeometry(ziel);
        return;
    }
    w->setAttribute(Qt::WA_Moved);
    if (QWindow* fenster = w->windowHandle())
        fenster->setGeometry(ziel);
}

} // namespace

void ZentriereAufBesitzer(QWidget* fenster)
{
    const QWidget* besitzer = fenster->parentWidget() ? fenster->parentWidget()->window() : frmMain::Instanz();
    if (!besitzer || !besitzer->isVisible() || (fenster->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QMargins rand = Fensterrand(fenster);
    const QRect um = besitzer->frameGeometry();
    const QSize aussen = fenster->size().grownBy(rand);
    const QPoint ecke = um.topLeft() + QPoint((um.width() - aussen.width()) / 2, (um.height() - aussen.height()) / 2);
    // Whole in the work area, as the window's own place is.
    const QRect ort = Kindbereich::EingepasstePosition(fenster, QRect(ecke, fenster->size()));
    SetzeRahmenOrt(fenster, ort.topLeft(), rand);
}

Wiederkehr::Wiederkehr(QObject* parent) : QObject(parent)
{
    g_wiederkehr = this;
    qApp->installEventFilter(this);
}

Wiederkehr* Wiederkehr::Instanz() { return g_wiederkehr; }

QMargins Wiederkehr::Rand(const QWidget* fenster) const
{
    const auto it = orte_.constFind(fenster);
    return it == orte_.constEnd() ? QMargins() : it->rand;
}

bool Wiederkehr::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type typ = e->type();
    if ((typ != QEvent::Hide && typ != QEvent::Show) || e->spontaneous() || !Betrifft(o))
        return false;
    auto* w = static_cast<QWidget*>(o);
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return false;
    if (typ == QEvent::Hide) {
        // Qt still knows the frame right after the window went; once gone it may forget it.
        const auto it = orte_.constFind(w);
        const QMargins rand = Dialogort::Rand(w).top() > 0 ? Dialogort::Rand(w)
                                                            : (it != orte_.constEnd() ? it->rand : QMargins());
        if (!orte_.contains(w))
            connect(w, &QObject::destroyed, this, [this, w] { orte_.remove(w); });
        orte_.insert(w, {w->geometry().topLeft() - QPoint(rand.left(), rand.top()), rand, w->geometry().topLeft()});
        return false;
    }
    // Shown again before it is mapped: where its frame was, unless the program placed it since.
    const auto it = orte_.constFind(w);
    if (it != orte_.constEnd() && w->geometry().topLeft() == it->pos)
        SetzeRahmenOrt(w, it->rahmen, it->rand);
    return false;
}

} // namespace Dialogort
