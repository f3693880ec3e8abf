#pragma once
// What the window manager of a real X server says about the screen, read on a connection of the
// test's own: the work area (_NET_WORKAREA), a window's frame (its place on the screen grown by
// _NET_FRAME_EXTENTS) and the stacking of the program's windows. It also puts up a panel that
// reserves room at the bottom of the screen, as a desktop's task bar does: a dock window with
// _NET_WM_STRUT_PARTIAL, which the window manager takes off the work area.
#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testhilfe {

class XSchirm {
public:
    XSchirm()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return;
        schirm_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    ~XSchirm()
    {
        if (c_)
            xcb_disconnect(c_);
    }
    XSchirm(const XSchirm&) = delete;
    XSchirm& operator=(const XSchirm&) = delete;

    bool Da() const { return schirm_ != nullptr; }
    QSize Groesse() const { return schirm_ ? QSize(schirm_->width_in_pixels, schirm_->height_in_pixels) : QSize(); }

    // A panel `hoehe` pixels high along the bottom edge, reserving its room; it lives as long as
    // this object.
    void Leiste(int hoehe)
    {
        if (!schirm_ || leiste_)
            return;
        const int breite = schirm_->width_in_pixels;
        leiste_ = xcb_generate_id(c_);
        const uint32_t grau = 0x404850;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, leiste_, schirm_->root, 0,
                          static_cast<int16_t>(schirm_->height_in_pixels - hoehe), static_cast<uint16_t>(breite),
                          static_cast<uint16_t>(hoehe), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, schirm_->root_visual,
                          XCB_CW_BACK_PIXEL, &grau);
        const uint32_t typ = Atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, leiste_, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &typ);
        // left, right, top, bottom, then the start and end of each edge's stretch.
        const uint32_t strut[12] = {0, 0, 0, static_cast<uint32_t>(hoehe), 0, 0, 0, 0, 0, 0, 0,
                                    static_cast<uint32_t>(breite - 1)};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, leiste_, Atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                            12, strut);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, leiste_, Atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
        // Its place is its own (user-specified position and size), not the window manager's.
        uint32_t hinweise[18] = {1 | 2 | 4 | 8, 0, static_cast<uint32_t>(schirm_->height_in_pixels - hoehe),
                                 static_cast<uint32_t>(breite), static_cast<uint32_t>(hoehe)};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, leiste_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, hinweise);
        xcb_map_window(c_, leiste_);
        xcb_flush(c_);
    }

    // Where the panel lies on the screen.
    QRect LeistenOrt() { return leiste_ ? Ort(leiste_) : QRect(); }

    // The work area as the window manager announces it; empty while it announces none.
    QRect Arbeitsflaeche()
    {
        const std::vector<uint32_t> w = Eigenschaft(schirm_ ? schirm_->root : 0, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        return w.size() >= 4 ? QRect(static_cast<int>(w[0]), static_cast<int>(w[1]), static_cast<int>(w[2]),
                                     static_cast<int>(w[3]))
                             : QRect();
    }

    // The window's frame on the screen: the window where it lies, grown by the frame the window
    // manager drew around it; empty while the window manager has drawn none.
    QRect Rahmen(uint32_t fenster)
    {
        const std::vector<uint32_t> r = Eigenschaft(fenster, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        if (r.size() != 4 || !schirm_)
            return {};
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, fenster), nullptr);
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, fenster, schirm_->root, 0, 0), nullptr);
        QRect ergebnis;
        if (g && t)
            ergebnis = QRect(t->dst_x, t->dst_y, g->width, g->height)
                           .adjusted(-static_cast<int>(r[0]), -static_cast<int>(r[2]), static_cast<int>(r[1]),
                                     static_cast<int>(r[3]));
        std::free(g);
        std::free(t);
        return ergebnis;
    }

    // A window's place on the screen, without a frame.
    QRect Ort(uint32_t fenster)
    {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, fenster), nullptr);
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, fenster, schirm_->root, 0, 0), nullptr);
        const QRect r = g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
        std::free(g);
        std::free(t);
        return r;
    }

    // Maximises the window or takes it out of its maximised state the way the title bar's
    // button does: a request to the window manager, which then gives the window the whole work
    // area or its place of before.
    void Maximiere(uint32_t fenster, bool an)
    {
        if (!schirm_)
            return;
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = fenster;
        e.type = Atom("_NET_WM_STATE");
        e.data.data32[0] = an ? 1 : 0;   // add or remove
        e.data.data32[1] = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
        e.data.data32[2] = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        e.data.data32[3] = 2;   // asked for by the user
        xcb_send_event(c_, 0, schirm_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c_);
    }

    // Moves and sizes the window as a user does with the mouse: a request to the window manager
    // (_NET_MOVERESIZE_WINDOW from a user's tool), `rahmenOrt` the frame's top left corner,
    // `groesse` the window's own size (an empty one keeps the size).
    void SetzeWieNutzer(uint32_t fenster, QPoint rahmenOrt, QSize groesse = {})
    {
        if (!schirm_)
            return;
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = fenster;
        e.type = Atom("_NET_MOVERESIZE_WINDOW");
        // North-west gravity (the frame's corner), x and y given, the source a user's tool.
        uint32_t flags = 1 | (1u << 8) | (1u << 9) | (2u << 12);
        if (!groesse.isEmpty())
            flags |= (1u << 10) | (1u << 11);
        e.data.data32[0] = flags;
        e.data.data32[1] = static_cast<uint32_t>(rahmenOrt.x());
        e.data.data32[2] = static_cast<uint32_t>(rahmenOrt.y());
        e.data.data32[3] = static_cast<uint32_t>(groesse.width());
        e.data.data32[4] = static_cast<uint32_t>(groesse.height());
        xcb_send_event(c_, 0, schirm_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c_);
    }

    // The edge or corner a user drags to size a window, or the window itself to move it (an
    // Alt+drag, or a drag of the title bar): _NET_WM_MOVERESIZE's directions.
    enum class Kante : uint32_t { Rechts = 3, UntenRechts = 4, Ganz = 8 };

    // Sizes or moves the window as a user drags its edge, corner or title bar: the mouse button
    // is held down (on the panel, where the window manager takes the press), the window manager
    // is asked to size or move the window with that button (_NET_WM_MOVERESIZE, as a program
    // does for a press on its own edge), the pointer moves and the button is let go. The pointer
    // is the X server's (xdotool), so the window manager does what it does for a user; the
    // frame's place and the window's size are whatever it makes of that. The window manager
    // counts the pointer's way from the place the request names: that place lies `um` before
    // where the pointer ends, so the pointer's own way stays on the panel however far the drag goes.
    bool Ziehe(uint32_t fenster, Kante kante, QPoint um)
    {
        if (!schirm_ || !leiste_)
            return false;
        const QPoint von = LeistenOrt().center();
        const QPoint weg(40, 0);
        const auto xdotool = [](const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; };
        if (!xdotool({QStringLiteral("mousemove"), QString::number(von.x()), QString::number(von.y()),
                      QStringLiteral("mousedown"), QStringLiteral("1")}))
            return false;
        const QPoint start = von + weg - um;
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = fenster;
        e.type = Atom("_NET_WM_MOVERESIZE");
        e.data.data32[0] = static_cast<uint32_t>(start.x());
        e.data.data32[1] = static_cast<uint32_t>(start.y());
        e.data.data32[2] = static_cast<uint32_t>(kante);
        e.data.data32[3] = 1;   // the button held
        e.data.data32[4] = 1;   // asked for by a program for the user's press
        xcb_send_event(c_, 0, schirm_->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        // Handed to the window manager before the pointer moves.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        // In steps, as a hand moves it.
        for (int i = 1; i <= 4; ++i) {
            const QPoint hier = von + weg * i / 4;
            if (!xdotool({QStringLiteral("mousemove"), QString::number(hier.x()), QString::number(hier.y())}))
                return false;
        }
        return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    // Tells the window a place and size as a window manager does after a move it made (a
    // synthetic ConfigureNotify, in root coordinates), whether or not the window is there.
    void MeldeOrt(uint32_t fenster, const QRect& ort)
    {
        if (!schirm_)
            return;
        xcb_configure_notify_event_t e{};
        e.response_type = XCB_CONFIGURE_NOTIFY;
        e.event = fenster;
        e.window = fenster;
        e.x = static_cast<int16_t>(ort.x());
        e.y = static_cast<int16_t>(ort.y());
        e.width = static_cast<uint16_t>(ort.width());
        e.height = static_cast<uint16_t>(ort.height());
        xcb_send_event(c_, 0, fenster, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
        xcb_flush(c_);
    }

    // Whether the window manager has the window maximised (_NET_WM_STATE), whatever Qt believes.
    bool Maximiert(uint32_t fenster)
    {
        const std::vector<uint32_t> zustand = Eigenschaft(fenster, "_NET_WM_STATE", XCB_ATOM_ATOM);
        const uint32_t senkrecht = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
        return std::find(zustand.begin(), zustand.end(), senkrecht) != zustand.end();
    }

    // Whether the window is mapped and all its ancestors are: on the screen for the user.
    bool Sichtbar(uint32_t fenster)
    {
        if (!schirm_ || !fenster)
            return false;
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, fenster), nullptr);
        const bool sichtbar = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return sichtbar;
    }

    // Runs `lesen` (reads on this connection) with the server held, so that what it reads is of
    // one moment: a window manager's work in between (a window taken into its frame, then
    // moved and mapped) is not seen half done.
    template <class Lesen>
    auto Gehalten(Lesen lesen) -> decltype(lesen())
    {
        xcb_grab_server(c_);
        auto gelesen = lesen();
        xcb_ungrab_server(c_);
        xcb_flush(c_);
        return gelesen;
    }

    // The window that has the X server's keyboard focus now (the one the window manager gave
    // it), whatever the program has taken up of that so far.
    uint32_t Fokus()
    {
        xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const uint32_t fenster = f ? f->focus : 0;
        std::free(f);
        return fenster;
    }

    // Whether a client holds the keyboard grabbed (the window manager while the user cycles
    // through the windows with Alt+Tab): tried by a grab of this connection's own, given back at
    // once when it succeeds.
    bool TastaturGegriffen()
    {
        if (!schirm_)
            return false;
        xcb_grab_keyboard_reply_t* g = xcb_grab_keyboard_reply(
            c_, xcb_grab_keyboard(c_, 0, schirm_->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool fremd = g && g->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        if (g && g->status == XCB_GRAB_STATUS_SUCCESS) {
            xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
            xcb_flush(c_);
        }
        std::free(g);
        return fremd;
    }

    // What the X server shows in `bereich` of the screen (the pointer left out), read on this
    // connection: whatever the program has sent but not yet flushed is not in it. An empty
    // picture when it could not be read.
    QImage Bild(const QRect& bereich)
    {
        if (!schirm_ || bereich.isEmpty())
            return {};
        xcb_get_image_reply_t* b = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, schirm_->root, static_cast<int16_t>(bereich.x()),
                          static_cast<int16_t>(bereich.y()), static_cast<uint16_t>(bereich.width()),
                          static_cast<uint16_t>(bereich.height()), ~0u),
            nullptr);
        QImage bild;
        if (b && b->depth == 24 && xcb_get_image_data_length(b) == bereich.width() * bereich.height() * 4)
            bild = QImage(xcb_get_image_data(b), bereich.width(), bereich.height(), bereich.width() * 4,
                          QImage::Format_RGB32)
                       .copy();
        std::free(b);
        return bild;
    }

    // Returns once the window manager has handled every request and event the server had for it
    // before this call (or after 10 s): it handles them in their order, so its answer to a
    // request for the frame extents of a window of this connection's own, never shown, comes after.
    bool WarteAufFensterverwaltung()
    {
        if (!schirm_)
            return false;
        if (!fragend_) {
            fragend_ = xcb_generate_id(c_);
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, fragend_, schirm_->root, -10, -10, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, schirm_->root_visual, 0, nullptr);
        }
        xcb_delete_property(c_, fragend_, Atom("_NET_FRAME_EXTENTS"));
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = fragend_;
        e.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(c_, 0, schirm_->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c_);
        const QDeadlineTimer frist(10000);
        while (Eigenschaft(fragend_, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() != 4) {
            if (frist.hasExpired())
                return false;
            QThread::msleep(2);
        }
        return true;
    }

    // The managed windows from the bottom up.
    QList<uint32_t> Stapel()
    {
        QList<uint32_t> s;
        for (uint32_t w : Eigenschaft(schirm_ ? schirm_->root : 0, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW))
            s << w;
        return s;
    }

private:
    uint32_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
        const uint32_t atom = a ? a->atom : 0;
        std::free(a);
        return atom;
    }
    std::vector<uint32_t> Eigenschaft(uint32_t fenster, const char* name, uint32_t typ)
    {
        std::vector<uint32_t> werte;
        if (!schirm_ || !fenster)
            return werte;
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, fenster, Atom(name), typ, 0, 1024), nullptr);
        if (p && p->format == 32) {
            const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(p));
            werte.assign(d, d + xcb_get_property_value_length(p) / 4);
        }
        std::free(p);
        return werte;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* schirm_ = nullptr;
    uint32_t leiste_ = 0;
    uint32_t fragend_ = 0;
};

} // namespace testhilfe
