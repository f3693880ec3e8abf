#pragma once
// A window's own work that lets the event loop run between its steps (a folder read into a tree,
// a gathering, a scan, a copy, a planning run). A window that closes with Qt::WA_DeleteOnClose is
// deleted inside such a loop, under the running step, and so is every window it owns. While a
// work runs, its guard keeps the window:
// - Schluss::Anhalten: a close of the window (its close box, a close by code, the main window
//   closing its windows) is refused and stops the work instead; the work sees Gestoppt() at its
//   next step, and the close is made again once the window's last work has returned.
// - Schluss::Fenster: the window's own close handler turns a close during its work into a stop;
//   the guard only lets the main window know that a work runs.
// The main window does not close while any work runs: it stops them all and closes once the last
// one has returned (Laeuft, StoppeAlle, SchliesseDanach).
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Fensterlauf {
public:
    enum class Schluss { Anhalten, Fenster };

    // `stoppe` runs when a close asks the work to end (besides Gestoppt() turning true).
    explicit Fensterlauf(QWidget* fenster, std::function<void()> stoppe = {}, Schluss schluss = Schluss::Anhalten);
    ~Fensterlauf();
    Fensterlauf(const Fensterlauf&) = delete;
    Fensterlauf& operator=(const Fensterlauf&) = delete;

    bool Gestoppt() const { return gestoppt_; }

    // Whether the work of any window runs now.
    static bool Laeuft();
    // Asks every running work to end at its next step.
    static void StoppeAlle();
    // Closes `fenster` again once no work runs any more (at once when none runs).
    static void SchliesseDanach(QWidget* fenster);

private:
    friend class FensterlaufWache;
    void Stoppe();

    QPointer<QWidget> fenster_;
    std::function<void()> stoppe_;
    Schluss schluss_;
    bool gestoppt_ = false;
};

// A step that asks the user, or shows a box, in a loop of its own, where timers and posted calls go
// on: its window is the step's running work until it has returned, and a close of it meanwhile is
// made afterwards. A child window of the main window's area is held with its frame, since a close
// may come through either (the frame's close of a window already closing is not even asked).
class Fensterhalt {
public:
    explicit Fensterhalt(QWidget* fenster);

private:
    Fensterlauf fenster_;
    std::optional<Fensterlauf> rahmen_;
};

// One turn of the event loop between two steps of a window's work: timers, posted calls and the
// window system's own events run (a close made meanwhile stops the work), while the user's input
// waits in the queue. On X a key is handed to the window that Qt thinks has the keyboard when
// the key is taken up, not when it was typed: a focus change taken here would send the keys
// typed before a switch of window to the window switched to. So the turn takes no FocusIn:
// after a FocusOut Qt knows no window with the keyboard, and each waiting key goes to the
// window the server gave it to, the one it was typed in. The window that has the keyboard
// after the turn hears of it after those keys; a click made before the switch reaches its
// widget without asking for its window back (Klickwache).
void SchrittOhneEingabe();
