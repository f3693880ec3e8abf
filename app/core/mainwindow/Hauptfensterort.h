#pragma once
// The main window's normal place and size belong to the window manager. The program gives the
// window a normal size that fits its monitor's work area before it is first shown, maximised;
// from then on the window manager keeps the normal place and size while the window is mapped,
// and the program takes neither from the window's move and resize events. Only a window hidden
// (to the tray) loses them with its mapping: the normal frame the X server last had is carried
// to the next showing and given at its first restore, and the window shows again maximised on
// the monitor it left. For that it is mapped with a place of its own on that monitor, which the
// window manager honours; a window mapped without one goes where the window manager puts new
// windows. After a restore the frame the window manager gives is checked once and brought whole
// into the work area of the monitor that holds most of it.
#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

class Hauptfensterort {
public:
    explicit Hauptfensterort(QWidget* fenster) : fenster_(fenster) {}

    // Before the window is shown: its normal size (the frame carried from its last showing, else
    // one that fits the work area), and maximised.
    void VorDemZeigen();
    // The window's state changed from `alt`.
    void ZustandGeaendert(Qt::WindowStates alt);
    // The window goes out of sight with its mapping (to the tray).
    void Versteckt();
    // The program's tick: reads the normal frame and makes the check after a restore.
    void Tick();

    // The normal size for a work area, with the frame the window manager draws around it.
    static QSize Normalgroesse(const QRect& arbeit, const QMargins& rand);

private:
    // The window's normal frame as the X server has it now; none while it is not in the normal
    // state or the window manager has not framed it.
    void LiesNormalenRahmen();
    void PruefeWiederhergestellt();

    QWidget* fenster_;
    std::optional<QRect> getragen_;   // the window itself (without its frame) in its normal state
    std::optional<QRect> anwenden_;   // the carried place, for the first restore after a new showing
    std::optional<QMargins> rand_;    // the frame the window manager drew around it
    std::optional<QRect> verlassen_;  // the frame it had when it was hidden, maximised or not: its monitor
    bool pruefen_ = false;            // a restore waits for its check
    std::optional<QRect> gesehen_;    // the restored frame the last tick saw
};
