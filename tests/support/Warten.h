#pragma once
// Waiting in a widget test for a sign that a step happened: the events are handled meanwhile,
// and the caller asserts the result, so a wait that runs out fails where it stands.
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace testsupport {

template <class Bedingung>
[[nodiscard]] bool WarteBis(Bedingung fertig, int ms = 10000)
{
    const QDeadlineTimer ende(ms);
    while (!fertig() && !ende.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return fertig();
}

} // namespace testsupport
