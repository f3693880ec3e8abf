/*
 * Reads the Caps Lock and Num Lock indicators from the X server through the XKB extension. Lies
 * takes the application's xcb connection and checks once that the server speaks XKB, then asks for
 * each indicator by its atom name. Any step that finds nothing makes the whole state nullopt.
 */
#include "core/mainwindow/Sperrtasten.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
// xkb.h names a struct member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>

namespace Sperrtasten {
namespace {

xcb_connection_t* Verbindung()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Asked with only_if_exists set, so a name the server does not know gives XCB_ATOM_NONE rather
// than creating a new atom; xcb allocates the reply, so it is freed with free.
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The named indicator of the core keyboard; nullopt when it is unknown.
std::optional<bool> Indikator(xcb_connection_t* c, const char* name)
{
    const xcb_atom_t atom = Atom(c, name);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_xkb_get_named_indicator_reply_t* r = xcb_xkb_get_named_indicator_reply(
        c,
        xcb_xkb_get_named_indicator(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                    XCB_XKB_ID_DFLT_XI_ID, atom),
        nullptr);
    if (!r)
        return std::nullopt;
    const std::optional<bool> an = r->found ? std::optional<bool>(r->on != 0) : std::nullopt;
    std::free(r);
    return an;
}

bool XkbBereit(xcb_connection_t* c)
{
    // The extension is negotiated on the first call only, and that answer is kept for the rest of
    // the process.
    static bool bereit = [c] {
        xcb_xkb_use_extension_reply_t* r = xcb_xkb_use_extension_reply(
            c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
        const bool ok = r && r->supported;
        std::free(r);
        return ok;
    }();
    return bereit;
}

} // namespace

std::optional<Zustand> Lies()
{
    xcb_connection_t* c = Verbindung();
    if (!c || !XkbBereit(c))
        return std::nullopt;
    const std::optional<bool> caps = Indikator(c, "Caps Lock");
    const std::optional<bool> num = Indikator(c, "Num Lock");
    // Half a state is no state: one unknown indicator gives nullopt for both.
    if (!caps || !num)
        return std::nullopt;
    return Zustand{*caps, *num};
}

} // namespace Sperrtasten
