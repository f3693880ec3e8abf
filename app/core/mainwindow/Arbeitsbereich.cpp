#include "core/mainwindow/Arbeitsbereich.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Arbeitsbereich {
namespace {

xcb_connection_t* XVerbindung()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The 32-bit values of a property of the root window; empty where it is not set.
std::vector<std::uint32_t> Wurzelwerte(xcb_connection_t* c, xcb_window_t wurzel, const char* name)
{
    std::vector<std::uint32_t> werte;
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = a ? a->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(a);
    if (atom == XCB_ATOM_NONE)
        return werte;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, wurzel, atom, XCB_ATOM_CARDINAL, 0, 1024), nullptr);
    if (p && p->format == 32) {
        const auto* d = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
        werte.assign(d, d + xcb_get_property_value_length(p) / 4);
    }
    std::free(p);
    return werte;
}

// The window a window without a place of its own goes with: its parent's, else the main
// window, else the active window.
const QWidget* Eigner(const QWidget* w)
{
    if (w && w->parentWidget())
        return w->parentWidget()->window();
    for (const QWidget* t : QApplication::topLevelWidgets())
        if (t != w && t->isVisible() && t->objectName() == QLatin1String("frmMain"))
            return t;
    const QWidget* aktiv = QApplication::activeWindow();
    return aktiv != w ? aktiv : nullptr;
}

} // namespace

QRect Schneide(const QRect& monitor, const std::optional<QRect>& desktop)
{
    if (!desktop)
        return monitor;
    const QRect teil = monitor & *desktop;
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
    std::size_t i = aktuell.empty() ? 0 : aktuell.front();
    if (4 * i + 4 > flaechen.size())
        i = 0;
    if (flaechen.size() < 4)
        return std::nullopt;
    const QRect r(static_cast<int>(flaechen[4 * i]), static_cast<int>(flaechen[4 * i + 1]),
                  static_cast<int>(flaechen[4 * i + 2]), static_cast<int>(flaechen[4 * i + 3]));
    return r.isEmpty() ? std::nullopt : std::optional<QRect>(r);
}

QRect Von(const QScreen* schirm)
{
    // Qt's available geometry still counts where it is the smaller one (a desktop other than X11).
    return schirm ? Schneide(schirm->availableGeometry(), Desktop()) : QRect();
}

QScreen* MonitorFuer(const QWidget* w, const QRect& ort)
{
    QScreen* schirm = nullptr;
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
    return schirm ? schirm : QGuiApplication::primaryScreen();
}

QRect Fuer(const QWidget* w, const QRect& ort) { return Von(MonitorFuer(w, ort)); }

void Mittig(QWidget* w)
{
    if (!w)
        return;
    const QWidget* eigner = Eigner(w);
    const QScreen* schirm = eigner ? eigner->screen() : w->screen();
    if (!schirm)
        schirm = QGuiApplication::primaryScreen();
    const QRect flaeche = Von(schirm);
    if (flaeche.isEmpty())
        return;
    QRect r = w->frameGeometry();
    r.moveCenter(flaeche.center());
    // A window larger than the area keeps its top left corner in it.
    w->move(std::max(r.left(), flaeche.left()), std::max(r.top(), flaeche.top()));
}

} // namespace Arbeitsbereich
