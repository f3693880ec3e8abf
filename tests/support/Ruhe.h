#pragma once
// Waiting for the state a window manager's work comes to rest in. A window manager answers a
// request in several steps (it takes the size, frames the window anew, moves it, tells the
// program each time); a test that looks as soon as its condition is true once may judge a step
// on the way. This waits until the state the caller reads (frame, place, size: anything that
// a configure event changes) has stayed the same for `ruheMs` while events were handled, and
// its condition holds then; it gives up after `grenzeMs`.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <optional>

namespace testhilfe {

// `zustand()` returns a value that compares with ==; `fertig(wert)` says whether it is the
// state looked for. Returns the resting state when it is one, else nothing.
template <class Zustand, class Fertig>
auto BisRuhig(Zustand zustand, Fertig fertig, int ruheMs = 400, int grenzeMs = 20000)
    -> std::optional<decltype(zustand())>
{
    using Wert = decltype(zustand());
    const QDeadlineTimer grenze(grenzeMs);
    Wert letzter = zustand();
    QElapsedTimer still;
    still.start();
    while (!grenze.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        Wert jetzt = zustand();
        if (!(jetzt == letzter)) {
            letzter = std::move(jetzt);
            still.restart();
        } else if (still.elapsed() >= ruheMs && fertig(letzter)) {
            return letzter;
        }
    }
    return std::nullopt;
}

} // namespace testhilfe
