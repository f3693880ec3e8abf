/*
 * Reads and sets window geometry directly on the X server through Qt's XCB connection. Root-window
 * properties give the desktop's work area; per-window properties give frame extents and the
 * maximised state. Client messages or configure requests move windows. Every X call first checks
 * for a connection, so without X11 these functions return empty, nullopt or false, and Von keeps
 * Qt's available geometry. A window's monitor is the screen with the largest overlap, else its
 * owner's screen, else the primary one.
 */
#include "core/mainwindow/Arbeitsbereich.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Arbeitsbereich {
namespace {

xcb_connection_t* XVerbindung()
{
    // qGuiApp is null before the application object exists, and the native interface is null on a
    // platform other than X11; either way there is no connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // only_if_exists is 1, so a name the server does not know yields NONE instead of creating an
    // atom; a failed reply also gives NONE.
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = a ? a->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    // XCB replies are malloc'd and must be freed by the caller; free on a null reply does nothing.
    std::free(a);
    return atom;
}

// The 32-bit values of a property of a window (the root window's work area, a window's frame
// extents, its state's atoms); empty where it is not set.
std::vector<std::uint32_t> Wurzelwerte(xcb_connection_t* c, xcb_window_t wurzel, const char* name,
                                       xcb_atom_t typ = XCB_ATOM_CARDINAL)
{
    std::vector<std::uint32_t> werte;
    const xcb_atom_t atom = Atom(c, name);
    if (atom == XCB_ATOM_NONE)
        return werte;
    // Reads up to 1024 32-bit units from offset 0 without deleting the property; a missing
    // property or a different type gives a format other than 32, and so no values.
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, wurzel, atom, typ, 0, 1024), nullptr);
    if (p && p->format == 32) {
        const auto* d = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
        // The length is in bytes, so dividing by 4 gives the count: 64 bytes give 16 values, four
        // desktops' work areas.
        werte.assign(d, d + xcb_get_property_value_length(p) / 4);
    }
    std::free(p);
    return werte;
}

// The window a window without a place of its own goes with: its parent's, else the main
// window, else the active window.
const QWidget* Eigner(const QWidget* w)
{
    // A child window's owner is its parent's top-level window.
    if (w && w->parentWidget())
        return w->parentWidget()->window();
    for (const QWidget* t : QApplication::topLevelWidgets())
        if (t != w && t->isVisible() && t->objectName() == QLatin1String("frmMain"))
            return t;
    const QWidget* aktiv = QApplication::activeWindow();
    // The window itself is never returned as its own owner.
    return aktiv != w ? aktiv : nullptr;
}

} // namespace

QRect Schneide(const QRect& monitor, const std::optional<QRect>& desktop)
{
    if (!desktop)
        return monitor;
    const QRect teil = monitor & *desktop;
    // Example: monitor (1920,0,1920,1080) against work area (0,0,1920,1050) overlaps nowhere, so
    // the monitor is kept whole; monitor (0,0,1920,1080) against (0,30,3840,1050) gives
    // (0,30,1920,1050).
    return teil.isEmpty() ? monitor : teil;
}

std::optional<QRect> Desktop()
{
    xcb_connection_t* c = XVerbindung();
    if (!c)
        return std::nullopt;
    const xcb_screen_t* schirm = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!schirm)
        return std::nullopt;
    // Four values (x, y, width, height) for each desktop of the window manager.
    const std::vector<std::uint32_t> flaechen = Wurzelwerte(c, schirm->root, "_NET_WORKAREA");
    const std::vector<std::uint32_t> aktuell = Wurzelwerte(c, schirm->root, "_NET_CURRENT_DESKTOP");
    // An unknown current desktop falls back to desktop 0, as does an index whose four values are
    // missing: desktop 2 needs 12 values, so with 8 it uses 0.
    std::size_t i = aktuell.empty() ? 0 : aktuell.front();
    if (4 * i + 4 > flaechen.size())
        i = 0;
    if (flaechen.size() < 4)
        return std::nullopt;
    const QRect r(static_cast<int>(flaechen[4 * i]), static_cast<int>(flaechen[4 * i + 1]),
                  static_cast<int>(flaechen[4 * i + 2]), static_cast<int>(flaechen[4 * i + 3]));
    // A zero-size work area counts as none.
    return r.isEmpty() ? std::nullopt : std::optional<QRect>(r);
}

QRect Von(const QScreen* schirm)
{
    // Qt's available geometry still counts where it is the smaller one (a desktop other than X11).
    return schirm ? Schneide(schirm->availableGeometry(), Desktop()) : QRect();
}

std::optional<XRahmen> RahmenVon(const QWidget* w)
{
    xcb_connection_t* c = XVerbindung();
    // Only a created top-level window has an X window id that can be queried.
    if (!c || !w || !w->isWindow() || !w->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto fenster = static_cast<xcb_window_t>(w->winId());
    const std::vector<std::uint32_t> rand = Wurzelwerte(c, fenster, "_NET_FRAME_EXTENTS");
    // Exactly four extents must be present; a window not yet framed has none.
    if (rand.size() != 4)
        return std::nullopt;
    const xcb_screen_t* schirm = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, fenster), nullptr);
    xcb_translate_coordinates_reply_t* t =
        schirm ? xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, fenster, schirm->root, 0, 0), nullptr)
               : nullptr;
    std::optional<XRahmen> r;
    if (g && t) {
        const QRect innen(t->dst_x, t->dst_y, g->width, g->height);
        bool gross = false;
        const std::vector<std::uint32_t> zustand = Wurzelwerte(c, fenster, "_NET_WM_STATE", XCB_ATOM_ATOM);
        for (const char* art : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"})
            gross = gross || std::find(zustand.begin(), zustand.end(), Atom(c, art)) != zustand.end();
        // left, right, top, bottom
        r = XRahmen{innen,
                    innen.adjusted(-static_cast<int>(rand[0]), -static_cast<int>(rand[2]), static_cast<int>(rand[1]),
                                   static_cast<int>(rand[3])),
                    gross};
    }
    // Both replies are freed on every path, including when one of them is null.
    std::free(g);
    std::free(t);
    return r;
}

bool SetzeFenster(const QWidget* w, const QRect& fenster)
{
    xcb_connection_t* c = XVerbindung();
    if (!c || !w || !w->isWindow() || !w->testAttribute(Qt::WA_WState_Created))
        return false;
    const xcb_screen_t* schirm = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t art = Atom(c, "_NET_MOVERESIZE_WINDOW");
    if (!schirm || art == XCB_ATOM_NONE)
        return false;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = static_cast<xcb_window_t>(w->winId());
    e.type = art;
    // Static gravity (the window's own corner), x, y, width and height given, asked for by the program.
    constexpr std::uint32_t kStatisch = 10;
    e.data.data32[0] = kStatisch | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12);
    e.data.data32[1] = static_cast<std::uint32_t>(fenster.x());
    e.data.data32[2] = static_cast<std::uint32_t>(fenster.y());
    e.data.data32[3] = static_cast<std::uint32_t>(fenster.width());
    e.data.data32[4] = static_cast<std::uint32_t>(fenster.height());
    // Sent to the root window with the substructure masks, so the window manager receives it
    // instead of the window itself.
    xcb_send_event(c, 0, schirm->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    // The flush sends the request at once instead of leaving it in XCB's output buffer.
    xcb_flush(c);
    return true;
}

bool SetzeUngezeigt(const QWidget* w, const QRect& fenster)
{
    xcb_connection_t* c = XVerbindung();
    // An empty rectangle is refused, since X does not accept a zero width or height.
    if (!c || !w || !w->isWindow() || !w->testAttribute(Qt::WA_WState_Created) || fenster.isEmpty())
        return false;
    const std::uint32_t werte[] = {static_cast<std::uint32_t>(fenster.x()), static_cast<std::uint32_t>(fenster.y()),
                                   static_cast<std::uint32_t>(fenster.width()), static_cast<std::uint32_t>(fenster.height())};
    // A plain configure request on the window itself, without the window manager's message used by
    // SetzeFenster.
    xcb_configure_window(c, static_cast<xcb_window_t>(w->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, werte);
    xcb_flush(c);
    return true;
}

QScreen* MonitorFuer(const QWidget* w, const QRect& ort)
{
    QScreen* schirm = nullptr;
    // Only a strictly larger overlap replaces the pick, so on a tie the first screen in Qt's list
    // wins; an ort on no screen leaves none picked.
    qint64 meist = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect teil = s->geometry() & ort;
        const qint64 flaeche = qint64(teil.width()) * teil.height();
        if (flaeche > meist) {
            meist = flaeche;
            schirm = s;
        }
    }
    if (!schirm) {
        const QWidget* eigner = Eigner(w);
        schirm = eigner ? eigner->screen() : w ? w->screen() : nullptr;
    }
    // The primary screen is the last resort, so the result is null only if Qt has no screen at
    // all.
    return schirm ? schirm : QGuiApplication::primaryScreen();
}

QRect Fuer(const QWidget* w, const QRect& ort) { return Von(MonitorFuer(w, ort)); }

void Mittig(QWidget* w)
{
    if (!w)
        return;
    const QWidget* eigner = Eigner(w);
    // The owner's screen decides, not where the window lies now.
    const QScreen* schirm = eigner ? eigner->screen() : w->screen();
    if (!schirm)
        schirm = QGuiApplication::primaryScreen();
    const QRect flaeche = Von(schirm);
    if (flaeche.isEmpty())
        return;
    QRect r = w->frameGeometry();
    // Example: area (0,0,1920,1050) has centre (959,524), so a 400×300 frame moves to (760,375).
    r.moveCenter(flaeche.center());
    // A window larger than the area keeps its top left corner in it.
    w->move(std::max(r.left(), flaeche.left()), std::max(r.top(), flaeche.top()));
}

} // namespace Arbeitsbereich
