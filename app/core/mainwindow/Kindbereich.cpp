#include "core/mainwindow/Kindbereich.h"

#include "core/mainwindow/Arbeitsbereich.h"
#include "core/mainwindow/Fensterrahmen.h"
#include "core/mainwindow/Rollflaeche.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace Kindbereich {

namespace {

// How long a window restored from maximised is kept whole while the window manager answers.
constexpr int kWiederherstellenMs = 1000;

QMdiSubWindow* RahmenVon(const QWidget* fenster)
{
    if (auto* r = qobject_cast<QMdiSubWindow*>(const_cast<QWidget*>(fenster)))
        return r->mdiArea() ? r : nullptr;
    auto* r = qobject_cast<QMdiSubWindow*>(fenster->parentWidget());
    return r && r->mdiArea() ? r : nullptr;
}

QSize Mindestens(const QWidget* w)
{
    return w->minimumSizeHint().expandedTo(w->minimumSize()).expandedTo(QSize(0, 0));
}

// The window manager's frame around a top-level window: its own once it has one, else that of
// another framed window of the program, as the frame it is about to get.
QMargins Fensterrand(const QWidget* w)
{
    if (w->windowFlags() & Qt::FramelessWindowHint)
        return {};
    const auto rand = [](const QWidget* x) {
        const QRect a = x->frameGeometry(), i = x->geometry();
        return QMargins(i.left() - a.left(), i.top() - a.top(), a.right() - i.right(), a.bottom() - i.bottom());
    };
    if (w->isVisible() && rand(w).top() > 0)
        return rand(w);
    for (const QWidget* x : QApplication::topLevelWidgets())
        if (x != w && x->isVisible() && !(x->windowFlags() & Qt::FramelessWindowHint) && rand(x).top() > 0)
            return rand(x);
    return {};
}

} // namespace

QRect Bereich(const QMdiSubWindow* rahmen, const QRect& ort)
{
    const QRect flaeche = rahmen->mdiArea()->viewport()->rect();
    const QWidget* inneres = rahmen->widget();
    const bool fest = inneres && (Rollflaeche::Fest(inneres) || Fensterrahmen::HatFesteGroesse(rahmen));
    for (const QMdiSubWindow* s : rahmen->mdiArea()->subWindowList()) {
        if (s == rahmen || !s->isVisible() || !(s->windowFlags() & Qt::FramelessWindowHint))
            continue;
        const QRect streifen = s->geometry();
        if (streifen.topLeft() != flaeche.topLeft() || streifen.height() != flaeche.height() || ort.left() <= streifen.right())
            continue;
        const QRect daneben(streifen.right() + 1, flaeche.top(), flaeche.right() - streifen.right(), flaeche.height());
        // A window of fixed size is not made narrower for it.
        if (daneben.width() >= (fest ? ort.width() : Mindestens(rahmen).width()))
            return daneben;
    }
    return flaeche;
}

QRect Einpassen(const QRect& fenster, const QRect& bereich, const QSize& minimum)
{
    if (bereich.isEmpty() || fenster.isEmpty())
        return fenster;
    const int breite = std::min(fenster.width(), std::max(bereich.width(), minimum.width()));
    const int hoehe = std::min(fenster.height(), std::max(bereich.height(), minimum.height()));
    const int x = std::max(bereich.left(), std::min(fenster.left(), bereich.right() + 1 - breite));
    const int y = std::max(bereich.top(), std::min(fenster.top(), bereich.bottom() + 1 - hoehe));
    return QRect(x, y, breite, hoehe);
}

QRect EingepasstePosition(const QWidget* fenster, const QRect& gespeichert)
{
    if (QMdiSubWindow* rahmen = RahmenVon(fenster))
        return Einpassen(gespeichert, Bereich(rahmen, gespeichert), Mindestens(rahmen));
    if (!fenster->isWindow())
        return gespeichert;
    const QMargins rand = Fensterrand(fenster);
    const QRect aussen(gespeichert.topLeft(), gespeichert.size().grownBy(rand));
    const QRect neu = Einpassen(aussen, Arbeitsbereich::Fuer(fenster, aussen), Mindestens(fenster).grownBy(rand));
    return QRect(neu.topLeft(), neu.size().shrunkBy(rand));
}

void HalteImBereich(QWidget* fenster)
{
    if (!fenster)
        return;
    constexpr Qt::WindowStates kNichtNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (QMdiSubWindow* rahmen = RahmenVon(fenster)) {
        if (!rahmen->isVisible() || (rahmen->windowState() & kNichtNormal))
            return;
        const QRect bereich = Bereich(rahmen, rahmen->geometry());
        const QSize mindest = Mindestens(rahmen);
        QWidget* inneres = rahmen->widget();
        // A window of fixed size that is larger than the area scrolls instead.
        QRect ort = rahmen->geometry();
        if ((mindest.width() > bereich.width() || mindest.height() > bereich.height()) && inneres &&
            Rollflaeche::MachRollbar(inneres)) {
            inneres->updateGeometry();
            if (rahmen->layout()) {
                rahmen->layout()->invalidate();
                rahmen->layout()->activate();
            }
            // A frame held at its window's size may now be smaller, though not larger.
            if (rahmen->minimumSize() == rahmen->maximumSize()) {
                const QSize fest = rahmen->maximumSize();
                rahmen->setMinimumSize(0, 0);
                rahmen->setMaximumSize(fest + Rollflaeche::Balken(inneres));
            }
        }
        if (inneres && Rollflaeche::Rollt(inneres)) {
            // The frame that shows all controls without scrolling. A window of fixed size has that
            // size wherever the area lets it, so it grows again with the area; the others keep
            // the size they have.
            const QSize platz = Rollflaeche::Platz(inneres) + (rahmen->size() - inneres->size());
            if (Rollflaeche::Fest(inneres))
                ort.setSize(platz);
            // A scroll bar takes its room beside the controls, not from them; it is given that
            // room once, not at every opening.
            const QSize balken = Rollflaeche::Balken(inneres);
            const QSize passt = ort.size().boundedTo(bereich.size());
            if (passt.height() < platz.height())
                ort.setWidth(std::max(ort.width(), platz.width() + balken.width()));
            if (passt.width() < platz.width())
                ort.setHeight(std::max(ort.height(), platz.height() + balken.height()));
        }
        // A frame narrower than its window's minimum would cut the window off.
        ort.setSize(ort.size().expandedTo(Mindestens(rahmen)));
        const QRect neu = Einpassen(ort, bereich, Mindestens(rahmen));
        if (neu != rahmen->geometry())
            rahmen->setGeometry(neu);
        return;
    }
    QWidget* w = fenster->window();
    if (!w->isVisible() || (w->windowState() & kNichtNormal))
        return;
    const QRect innen = w->geometry();
    const QRect neu = EingepasstePosition(w, QRect(w->pos(), innen.size()));
    if (neu.size() != innen.size())
        w->resize(neu.size());
    if (neu.topLeft() != w->pos())
        w->move(neu.topLeft());
}

Waechter::Waechter(QMdiArea* flaeche) : QObject(flaeche), flaeche_(flaeche), sicht_(flaeche->viewport())
{
    sicht_->installEventFilter(this);
    for (QMdiSubWindow* r : flaeche->subWindowList())
        r->installEventFilter(this);
    letzteGroesse_ = sicht_->size();
}

// Asks nothing of the area: when no owner deleted the watcher first, the area is being destroyed.
// Filters on the child frames go with the watcher by themselves.
Waechter::~Waechter()
{
    if (sicht_)
        sicht_->removeEventFilter(this);
}

bool Waechter::eventFilter(QObject* o, QEvent* e)
{
    if (!flaeche_ || !sicht_)
        return false;
    if (o == sicht_) {
        // A frame is made with the area as its parent, so it is whole only once it is polished.
        if (e->type() == QEvent::ChildPolished) {
            if (auto* r = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child()))
                r->installEventFilter(this);
        } else if (e->type() == QEvent::Resize) {
            const QSize neu = sicht_->size();
            const bool kleiner = neu.width() < letzteGroesse_.width() || neu.height() < letzteGroesse_.height();
            const bool groesser = neu.width() > letzteGroesse_.width() || neu.height() > letzteGroesse_.height();
            letzteGroesse_ = neu;
            // After the area has laid itself out anew. A larger area gives the windows of fixed
            // size that it made smaller their room again.
            if (kleiner || groesser)
                QTimer::singleShot(0, this, [this, kleiner] { AlleEinpassen(!kleiner); });
        }
        return false;
    }
    auto* rahmen = qobject_cast<QMdiSubWindow*>(o);
    if (!rahmen)
        return false;
    if (e->type() == QEvent::Show) {
        Spaeter(rahmen);
    } else if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && rahmen->isVisible() &&
               QGuiApplication::mouseButtons() == Qt::NoButton) {
        // Placed or sized by the program (the area's placement, a window restoring its place); a
        // frame the user drags stays where the user puts it.
        Spaeter(rahmen);
    } else if (e->type() == QEvent::WindowStateChange) {
        const auto* s = static_cast<QWindowStateChangeEvent*>(e);
        if ((s->oldState() & Qt::WindowMaximized) && !(rahmen->windowState() & Qt::WindowMaximized))
            Spaeter(rahmen);
    }
    return false;
}

void Waechter::Spaeter(QMdiSubWindow* rahmen)
{
    // Once the frame has its place: the area places a new frame, and a restored one gets its old
    // geometry back, after the event.
    QTimer::singleShot(0, rahmen, [rahmen] { HalteImBereich(rahmen); });
}

void Waechter::AlleEinpassen(bool nurFeste)
{
    if (!flaeche_ || !flaeche_->isVisible())
        return;
    for (QMdiSubWindow* r : flaeche_->subWindowList())
        if (!nurFeste || (r->widget() && Rollflaeche::Fest(r->widget())))
            HalteImBereich(r);
}

Fensterwaechter::Fensterwaechter(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool Fensterwaechter::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type typ = e->type();
    if ((typ != QEvent::Show && typ != QEvent::WindowStateChange && typ != QEvent::Resize && typ != QEvent::Move) ||
        !o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    const Qt::WindowType art = w->windowType();
    if (!w->isWindow() || (art != Qt::Window && art != Qt::Dialog && art != Qt::Tool) ||
        (w->windowFlags() & Qt::FramelessWindowHint))
        return false;
    if (typ == QEvent::Show) {
        // Once the window manager had its say about the place.
        QTimer::singleShot(0, w, [w] { HalteImBereich(w); });
    } else if (typ == QEvent::WindowStateChange) {
        // Restored from maximised by the window manager, for the user (the program's own
        // restoring comes with the place the program gives): the window manager gives it its
        // size of before a moment later, which may be larger than the area (a main window that
        // started maximised has its design size), and its frame changes with it. The window is
        // brought whole into the area once it has that size, and at the latest after a while.
        // The main window that owns the watcher places itself after a restore.
        constexpr Qt::WindowStates kGross = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (w == parent() || !e->spontaneous() || !(static_cast<QWindowStateChangeEvent*>(e)->oldState() & kGross) ||
            (w->windowState() & (kGross | Qt::WindowMinimized)))
            return false;
        const QPointer<QWidget> p(w);
        wiederhergestellt_.append({p, w->size()});
        QTimer::singleShot(0, this, [this, p] { Wiederherstellen(p, false); });
        QTimer::singleShot(kWiederherstellenMs, this, [this, p] {
            Wiederherstellen(p, true);
            wiederhergestellt_.removeIf([&](const Wiederhergestellt& x) { return x.fenster == p || !x.fenster; });
        });
    } else {
        for (const Wiederhergestellt& x : wiederhergestellt_)
            if (x.fenster == w) {
                const QPointer<QWidget> p(w);
                QTimer::singleShot(0, this, [this, p] { Wiederherstellen(p, false); });
                break;
            }
    }
    return false;
}

void Fensterwaechter::Wiederherstellen(QWidget* w, bool zuletzt)
{
    if (!w || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    // Still at its maximised size: the window manager has not answered yet.
    for (const Wiederhergestellt& x : wiederhergestellt_)
        if (x.fenster == w && w->size() == x.maximiert && !zuletzt)
            return;
    HalteImBereich(w);
}

} // namespace Kindbereich
