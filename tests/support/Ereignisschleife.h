#pragma once
// Runs a test's step from inside a running event loop, as the program runs its handlers from the
// application's loop: a window that closes and deletes itself later then goes where it would go
// in the program (Qt deletes it inside a loop nested in a handler, not only once the step ends).
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace testsupport {

inline void InEreignisschleife(const std::function<void()>& schritt)
{
    QEventLoop schleife;
    QTimer::singleShot(0, &schleife, [&] {
        schritt();
        schleife.quit();
    });
    schleife.exec();
}

} // namespace testsupport
