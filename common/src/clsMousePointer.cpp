#include "common/clsMousePointer.h"

#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

Qt::CursorShape Form(int pointer)
{
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 15: return Qt::SizeAllCursor;
    case 16: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

// How long the windows wait for the window manager at most: one that hangs costs the user this
// much per wait pointer, never the work.
constexpr int kFensterverwaltungMs = 500;

xcb_connection_t* Verbindung()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<uint32_t> Eigenschaft(xcb_connection_t* c, xcb_window_t fenster, xcb_atom_t name, xcb_atom_t typ)
{
    std::vector<uint32_t> werte;
    xcb_get_property_reply_t* p = xcb_get_property_reply(c, xcb_get_property(c, 0, fenster, name, typ, 0, 4096), nullptr);
    if (p && p->format == 32) {
        const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(p));
        werte.assign(d, d + xcb_get_property_value_length(p) / 4);
    }
    std::free(p);
    return werte;
}

// A window manager that runs (its check window names itself) and answers a request for a
// window's frame extents.
bool FensterverwaltungAntwortet(xcb_connection_t* c, xcb_window_t wurzel, xcb_atom_t pruef, xcb_atom_t kannListe,
                                xcb_atom_t anfrage)
{
    const std::vector<uint32_t> w = Eigenschaft(c, wurzel, pruef, XCB_ATOM_WINDOW);
    if (w.size() != 1 || Eigenschaft(c, w[0], pruef, XCB_ATOM_WINDOW) != w)
        return false;
    const std::vector<uint32_t> kann = Eigenschaft(c, wurzel, kannListe, XCB_ATOM_ATOM);
    return std::find(kann.begin(), kann.end(), anfrage) != kann.end();
}

// A box closed just before is unmapped by the program, but its frame belongs to the window
// manager, which takes it down in its own time; what lay under it is drawn by nobody if the
// windows are drawn before that. The window manager handles the server's events in their order,
// so its answer to a request sent now comes after it has handled the close: a request for the
// frame extents of a window of our own that is never shown, answered by a property on it.
void WarteAufFensterverwaltung(xcb_connection_t* c)
{
    const xcb_screen_t* schirm = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!schirm)
        return;
    static xcb_connection_t* verbindung = nullptr;
    static xcb_window_t fragend = XCB_WINDOW_NONE;
    static xcb_atom_t anfrage = XCB_ATOM_NONE, ausmasse = XCB_ATOM_NONE, pruef = XCB_ATOM_NONE, kann = XCB_ATOM_NONE;
    if (verbindung != c) {
        verbindung = c;
        pruef = Atom(c, "_NET_SUPPORTING_WM_CHECK");
        kann = Atom(c, "_NET_SUPPORTED");
        anfrage = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
        ausmasse = Atom(c, "_NET_FRAME_EXTENTS");
        fragend = xcb_generate_id(c);
        // No events selected: nothing of it reaches the program's queue.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, fragend, schirm->root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, schirm->root_visual, 0, nullptr);
    }
    if (!FensterverwaltungAntwortet(c, schirm->root, pruef, kann, anfrage))
        return;
    xcb_delete_property(c, fragend, ausmasse);
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = fragend;
    e.type = anfrage;
    xcb_send_event(c, 0, schirm->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    const QDeadlineTimer frist(kFensterverwaltungMs);
    while (Eigenschaft(c, fragend, ausmasse, XCB_ATOM_CARDINAL).size() != 4 && !frist.hasExpired())
        QThread::usleep(200);
}

} // namespace

void clsMousePointer::ZeichneFenster()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    xcb_connection_t* c = Verbindung();
    if (c)
        WarteAufFensterverwaltung(c);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || w->testAttribute(Qt::WA_WState_InPaintEvent))
            continue;
        w->repaint();
        // The repaint sends only what it painted anew; what a closed window uncovered looked
        // unchanged to it.
        if (QBackingStore* bild = w->backingStore())
            bild->flush(QRegion(w->rect()));
    }
    // Qt sends what it drew once the loop runs again; the work would hold it until its end.
    if (c)
        xcb_flush(c);
}

// Qt keeps override pointers on a stack: the guard pushes one entry at its first SetPointer and
// pops exactly that entry when it goes, which restores whatever was shown before, guards of
// callers included.
// The event loop does not run here: the caller is in the middle of its work, and whatever waits
// in the queue comes in its order once the caller returns to the loop, or at a yield of its own.
// - Input handled here would act on a window or on state that is half changed (a window closed
//   and deleted under its routine, a second copy of a window being built, a result taken before
//   it is set).
// - A loop that held the input back would still take the window manager's focus changes, and
//   the keys typed before a switch of window would then go to the window switched to.
// The windows are drawn, though, as they stand: a box or menu closed before the work is gone
// from the screen at once, however long the work takes, and no click meets its picture. Callers
// set the pointer where their views show what their models hold.
void clsMousePointer::SetPointer(int pointer)
{
    if (gesetzt_) {
        QApplication::changeOverrideCursor(QCursor(Form(pointer)));
    } else {
        QApplication::setOverrideCursor(QCursor(Form(pointer)));
        gesetzt_ = true;
    }
    ZeichneFenster();
}

clsMousePointer::~clsMousePointer()
{
    if (gesetzt_)
        QApplication::restoreOverrideCursor();
}
