#pragma once
// The work area of a monitor: the part of it that windows may cover, the monitor less the room
// that panels reserve. An X11 window manager announces one work area for the whole desktop
// (_NET_WORKAREA); a monitor's is its rectangle cut by it. Qt's available geometry alone does not
// do: on a desktop of several monitors it may be the whole monitor (a panel that was there before
// the program started is not taken off).
#include <QMargins>
#include <QRect>

#include <optional>

class QScreen;
class QWidget;

namespace Arbeitsbereich {

// `monitor` cut by the desktop's work area; the monitor itself where that leaves nothing of it.
QRect Schneide(const QRect& monitor, const std::optional<QRect>& desktop);

// The desktop's work area as the window manager announces it for the current desktop; none
// where it announces none (no X11, no window manager).
std::optional<QRect> Desktop();

// The work area of the monitor.
QRect Von(const QScreen* schirm);

// The monitor that holds most of `ort`; where none holds any of it, that of the window's parent,
// for a window without one that of the main window, else the window's own screen.
QScreen* MonitorFuer(const QWidget* w, const QRect& ort);

// The work area of the monitor where a window at `ort` belongs (above).
QRect Fuer(const QWidget* w, const QRect& ort);

// Where a top-level window lies now, as the X server has it: the window itself and its frame,
// the window grown by the frame the window manager announces (_NET_FRAME_EXTENTS). Qt's idea of
// both lags behind the window manager's right after a change of state (the place and size are
// those of before until Qt has handled the window manager's answer, the frame is that of the
// maximised window). None without X11 or while the window manager has not framed the window.
struct XRahmen {
    QRect fenster;
    QRect aussen;
    // The window manager has it maximised (in either direction) or full screen.
    bool gross = false;
    // The frame's width on each side.
    QMargins Rand() const
    {
        return {fenster.left() - aussen.left(), fenster.top() - aussen.top(), aussen.right() - fenster.right(),
                aussen.bottom() - fenster.bottom()};
    }
};
std::optional<XRahmen> RahmenVon(const QWidget* w);

// Asks the window manager to put the window itself (without its frame) at `fenster`
// (_NET_MOVERESIZE_WINDOW from the program): the window manager places the window where it is
// now, whatever Qt believes of it. With static gravity, the gravity Qt gives its windows: the
// window manager keeps the place it is asked for as the window's own, so a maximise and restore
// bring the window back there (asked for by the frame's corner, it would put the window itself
// at that corner, a frame's width off). For a window the window manager framed (RahmenVon);
// false without X11.
bool SetzeFenster(const QWidget* w, const QRect& fenster);

// Puts a window that is not mapped (hidden, before it is shown again) at `fenster` on the X
// server: the window manager passes the request on as it stands for a window it does not manage,
// and takes the window on where it is when it is mapped. False without X11.
bool SetzeUngezeigt(const QWidget* w, const QRect& fenster);

// Puts the window, at its present size, into the middle of the work area of its owner's monitor
// (the main window's for a window without one), as a dialog opens over the window it serves.
void Mittig(QWidget* w);

} // namespace Arbeitsbereich
