#pragma once
// The work area of a monitor: the part of it that windows may cover, the monitor less the room
// that panels reserve. An X11 window manager announces one work area for the whole desktop
// (_NET_WORKAREA); a monitor's is its rectangle cut by it. Qt's available geometry alone does not
// do: on a desktop of several monitors it may be the whole monitor (a panel that was there before
// the program started is not taken off).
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

// Puts the window, at its present size, into the middle of the work area of its owner's monitor
// (the main window's for a window without one), as a dialog opens over the window it serves.
void Mittig(QWidget* w);

} // namespace Arbeitsbereich
