#include "core/Klickwache.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

Klickwache* instanz = nullptr;

xcb_connection_t* Verbindung()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The top-level window of the program that the X window belongs to.
QWindow* FensterVon(std::uint32_t x)
{
    const QWindowList alle = QGuiApplication::allWindows();
    for (QWindow* w : alle)
        if (w->handle() && w->winId() == x) {
            while (w->parent())
                w = w->parent();
            return w;
        }
    return nullptr;
}

// The part of an XInput 2 device event (as xcb hands it over) that names the button and window.
struct XIGeraeteereignis {
    std::uint8_t response_type;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t event_type;
    std::uint16_t deviceid;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
};
constexpr std::uint16_t kXIButtonPress = 4;

} // namespace

void Klickwache::Installiere()
{
    if (instanz || !QCoreApplication::instance() || !Verbindung())
        return;
    instanz = new Klickwache;   // lives as long as the program
    QCoreApplication::instance()->installNativeEventFilter(instanz);
}

Klickwache::Eingabehalt::Eingabehalt()
{
    if (instanz)
        ++instanz->gehalten_;
}

Klickwache::Eingabehalt::~Eingabehalt()
{
    if (instanz)
        --instanz->gehalten_;
}

bool Klickwache::nativeEventFilter(const QByteArray& art, void* nachricht, qintptr*)
{
    if (art != "xcb_generic_event_t")
        return false;
    // Qt has handled the click the window was marked for.
    GibFrei();
    const auto* e = static_cast<const xcb_generic_event_t*>(nachricht);
    switch (e->response_type & 0x7f) {
    case XCB_FOCUS_IN: {
        const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
        if (f->detail == XCB_NOTIFY_DETAIL_POINTER)   // as Qt: the pointer's, not the keyboard's
            break;
        if (FensterVon(f->event)) {
            tastatur_ = f->event;
            verlorenGehalten_ = 0;
        }
        break;
    }
    case XCB_FOCUS_OUT: {
        const auto* f = reinterpret_cast<const xcb_focus_out_event_t*>(e);
        if (f->detail == XCB_NOTIFY_DETAIL_POINTER)
            break;
        if (f->event == tastatur_)
            tastatur_ = 0;
        // Taken while the input waits: clicks made before it are taken up after it.
        if (gehalten_ > 0 && FensterVon(f->event))
            verlorenGehalten_ = f->event;
        else if (gehalten_ == 0)
            verlorenGehalten_ = 0;
        break;
    }
    case XCB_PROPERTY_NOTIFY:
    case XCB_EXPOSE:
    case XCB_CONFIGURE_NOTIFY:
        // Outside a turn that holds input, Qt takes up the input that waited before the window
        // system's other events: once one of those comes, no click from before is left.
        if (gehalten_ == 0)
            verlorenGehalten_ = 0;
        break;
    case XCB_BUTTON_PRESS: {
        const auto* k = reinterpret_cast<const xcb_button_press_event_t*>(e);
        Klick(k->event, k->detail);
        break;
    }
    case XCB_GE_GENERIC: {
        if (xinput_ < 0) {
            xinput_ = 0;
            const char name[] = "XInputExtension";
            xcb_connection_t* c = Verbindung();
            xcb_query_extension_reply_t* r =
                c ? xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr) : nullptr;
            if (r && r->present)
                xinput_ = r->major_opcode;
            std::free(r);
        }
        XIGeraeteereignis x;
        std::memcpy(&x, e, sizeof x);
        if (xinput_ > 0 && x.extension == xinput_ && x.event_type == kXIButtonPress)
            Klick(x.event, x.detail);
        break;
    }
    default:
        break;
    }
    return false;
}

bool Klickwache::Klick(std::uint32_t fenster, std::uint32_t knopf)
{
    if (knopf >= 4 && knopf <= 7)   // a wheel's step asks for nothing
        return false;
    QWindow* w = FensterVon(fenster);
    // Only where Qt would ask the window manager.
    if (!w || w == QGuiApplication::focusWindow() ||
        (w->flags() & (Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint)) || w->type() == Qt::ToolTip ||
        w->type() == Qt::Popup)
        return false;
    // A window a modal one blocks: Qt hands its activation on to the modal window.
    if (QWindow* modal = QGuiApplication::modalWindow(); modal && modal != w)
        return false;
    const std::uint32_t x = static_cast<std::uint32_t>(w->winId());
    if (tastatur_ != x && verlorenGehalten_ != x)
        return false;   // nothing says the window had the keyboard when the click was made
    xcb_connection_t* c = Verbindung();
    if (!c)
        return false;
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const std::uint32_t jetzt = f ? f->focus : 0;
    std::free(f);
    if (jetzt == x || FensterVon(jetzt) == w)
        return false;   // the window has the keyboard: asking changes nothing
    // The user has gone elsewhere since the click.
    gesperrt_ = w;
    w->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    // Given back with the next event Qt takes up, or after the click's turn at the latest.
    QTimer::singleShot(0, [] {
        if (instanz)
            instanz->GibFrei();
    });
    return true;
}

void Klickwache::GibFrei()
{
    if (!gesperrt_)
        return;
    const QPointer<QWindow> w = std::exchange(gesperrt_, nullptr);
    w->setFlag(Qt::WindowDoesNotAcceptFocus, false);
}
