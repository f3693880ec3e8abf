#pragma once
// Keys and clicks of the X server's keyboard and mouse (xdotool) sent while the program's event
// loop does not run, as a user's input waits in the queue while a handler works: when the call
// returns, every event it made has reached the program's connection, in order, and the next turn
// of the loop (or a yield inside a handler) takes them up. The caller links xcb.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <initializer_list>

namespace testhilfe {

// One xdotool call per list: "key" and "type" take every argument after them, so a click after
// keys is a call of its own.
inline bool XEingabeWartet(std::initializer_list<QStringList> xdotool)
{
    for (const QStringList& befehl : xdotool)
        if (QProcess::execute(QStringLiteral("xdotool"), befehl) != 0)
            return false;
    // xdotool has ended, so the server made the events; a round trip on the program's own
    // connection comes back after them.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

} // namespace testhilfe
