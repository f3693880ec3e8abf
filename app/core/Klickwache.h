#pragma once
// A click that waited behind the program's work was made where the user was then; the user may
// have switched to another window since. Qt on X asks the window manager to activate the window
// clicked in whenever that window is not the one Qt holds active as it takes the click up, and
// after work that held the input Qt's idea of the active window lags behind: an answered box was
// the active window when it went, or a turn that holds input took the window's loss of the
// keyboard but not the gain of the next window's. The window manager obeys, and the click would
// take the user back to the window switched away from.
// The guard watches the window system's events as Qt takes them up. A click in a window of the
// program that had the keyboard when the click was made (the events before the click say so, or
// the window lost the keyboard in a turn that held the input back) and has it no longer now
// reaches its widget as before, but without the request: for that one click the window is
// marked, to Qt, as one that takes no focus.
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>

#include <cstdint>

class Klickwache : public QAbstractNativeEventFilter {
public:
    // Puts the program's one guard in place (on X; elsewhere nothing).
    static void Installiere();

    // For the span of a turn of the event loop that holds the user's input back.
    class Eingabehalt {
    public:
        Eingabehalt();
        ~Eingabehalt();
        Eingabehalt(const Eingabehalt&) = delete;
        Eingabehalt& operator=(const Eingabehalt&) = delete;
    };

    bool nativeEventFilter(const QByteArray& art, void* nachricht, qintptr* ergebnis) override;

private:
    bool Klick(std::uint32_t fenster, std::uint32_t knopf);
    void GibFrei();

    std::uint32_t tastatur_ = 0;          // the program's window that the last focus event gave the keyboard
    std::uint32_t verlorenGehalten_ = 0;  // the window that lost it while input was held back
    int gehalten_ = 0;                    // turns that hold input back, nested
    int xinput_ = -1;                     // the X input extension's major opcode (0: none)
    QPointer<QWindow> gesperrt_;          // the window marked for the click being taken up
};
