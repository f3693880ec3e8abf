#include "core/Fensterlauf.h"

#include "core/Klickwache.h"
#include "core/mainwindow/Fensterrahmen.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<Fensterlauf*>& Laeufe()
{
    static std::vector<Fensterlauf*> laeufe;
    return laeufe;
}

std::vector<QPointer<QWidget>>& Wartende()
{
    static std::vector<QPointer<QWidget>> wartende;
    return wartende;
}

void SchliesseSpaeter(QWidget* fenster)
{
    // From the event loop, after the work's caller has returned too.
    QTimer::singleShot(0, fenster, [f = QPointer<QWidget>(fenster)] {
        if (f)
            Fensterrahmen::SchliesseMitRahmen(f);
    });
}

} // namespace

// Turns a close of its window into a stop while the window's works run; one per window, a child
// of the window, gone with the window's last work.
class FensterlaufWache : public QObject {
public:
    explicit FensterlaufWache(QWidget* fenster) : QObject(fenster), fenster_(fenster)
    {
        setObjectName(QStringLiteral("Fensterlauf"));
        fenster->installEventFilter(this);
    }

    static FensterlaufWache* Von(QWidget* fenster)
    {
        return fenster ? fenster->findChild<FensterlaufWache*>(QStringLiteral("Fensterlauf"), Qt::FindDirectChildrenOnly)
                       : nullptr;
    }

    int laeufe = 0;
    bool schliessen = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != fenster_ || e->type() != QEvent::Close)
            return false;
        e->ignore();
        schliessen = true;
        // The close would take the window's inner widgets with it (a frame its child window): their
        // works stop too.
        const std::vector<Fensterlauf*> laeufe = Laeufe();
        for (Fensterlauf* l : laeufe)
            if (l->fenster_ && (l->fenster_ == fenster_ || fenster_->isAncestorOf(l->fenster_)))
                l->Stoppe();
        return true;
    }

private:
    QWidget* fenster_;
};

Fensterlauf::Fensterlauf(QWidget* fenster, std::function<void()> stoppe, Schluss schluss)
    : fenster_(fenster), stoppe_(std::move(stoppe)), schluss_(schluss)
{
    Laeufe().push_back(this);
    if (schluss_ == Schluss::Anhalten && fenster) {
        FensterlaufWache* wache = FensterlaufWache::Von(fenster);
        if (!wache)
            wache = new FensterlaufWache(fenster);
        ++wache->laeufe;
    }
}

Fensterlauf::~Fensterlauf()
{
    auto& laeufe = Laeufe();
    laeufe.erase(std::remove(laeufe.begin(), laeufe.end(), this), laeufe.end());
    if (schluss_ == Schluss::Anhalten && fenster_) {
        if (FensterlaufWache* wache = FensterlaufWache::Von(fenster_); wache && --wache->laeufe == 0) {
            const bool schliessen = wache->schliessen;
            delete wache;
            if (schliessen)
                SchliesseSpaeter(fenster_);
        }
    }
    if (laeufe.empty()) {
        const std::vector<QPointer<QWidget>> wartende = std::exchange(Wartende(), {});
        for (const QPointer<QWidget>& w : wartende)
            if (w)
                SchliesseSpaeter(w);
    }
}

void Fensterlauf::Stoppe()
{
    gestoppt_ = true;
    if (stoppe_)
        stoppe_();
}

bool Fensterlauf::Laeuft() { return !Laeufe().empty(); }

void Fensterlauf::StoppeAlle()
{
    const std::vector<Fensterlauf*> laeufe = Laeufe();
    for (Fensterlauf* l : laeufe)
        l->Stoppe();
}

void Fensterlauf::SchliesseDanach(QWidget* fenster)
{
    if (!fenster)
        return;
    if (Laeufe().empty()) {
        SchliesseSpaeter(fenster);
        return;
    }
    Wartende().emplace_back(fenster);
}

Fensterhalt::Fensterhalt(QWidget* fenster) : fenster_(fenster)
{
    if (auto* rahmen = fenster ? qobject_cast<QMdiSubWindow*>(fenster->parentWidget()) : nullptr)
        rahmen_.emplace(rahmen);
}

namespace {

// Takes every FocusIn the X server sends while it is installed, and remembers that it took one.
class OhneFokuswechsel : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& art, void* nachricht, qintptr*) override
    {
        if (art != "xcb_generic_event_t" || (static_cast<xcb_generic_event_t*>(nachricht)->response_type & 0x7f) != XCB_FOCUS_IN)
            return false;
        genommen = true;
        return true;
    }
    bool genommen = false;
};

// The program's window that has the keyboard now hears of it by a FocusIn sent through the
// server: it comes after every event the server has sent before, the waiting keys included.
void MeldeFokus(xcb_connection_t* c)
{
    xcb_get_input_focus_reply_t* antwort = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t fokus = antwort ? antwort->focus : static_cast<xcb_window_t>(XCB_NONE);
    std::free(antwort);
    const QWindowList fenster = QGuiApplication::topLevelWindows();
    if (fokus == XCB_NONE || std::none_of(fenster.cbegin(), fenster.cend(), [fokus](QWindow* w) {
            return w->handle() && w->winId() == fokus;
        }))
        return;
    xcb_focus_in_event_t e{};
    e.response_type = XCB_FOCUS_IN;
    e.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    e.event = fokus;
    e.mode = XCB_NOTIFY_MODE_NORMAL;
    char ereignis[32] = {};   // every event sent is 32 bytes long
    static_assert(sizeof e <= sizeof ereignis);
    std::memcpy(ereignis, &e, sizeof e);
    xcb_send_event(c, 0, fokus, XCB_EVENT_MASK_NO_EVENT, ereignis);
    xcb_flush(c);
}

} // namespace

void SchrittOhneEingabe()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    OhneFokuswechsel halt;
    QCoreApplication::instance()->installNativeEventFilter(&halt);
    {
        const auto weg = qScopeGuard([&halt] { QCoreApplication::instance()->removeNativeEventFilter(&halt); });
        const Klickwache::Eingabehalt eingabe;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (halt.genommen)
        MeldeFokus(c);
}
