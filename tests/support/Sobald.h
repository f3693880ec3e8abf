#pragma once
// Works a window that comes up in its own modal loop (a message box, a popup menu) as soon as it
// is there, instead of looking once after a fixed pause: looks every 20 ms from the event loop,
// runs the step once, and fails the test when the window does not come in time.
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace testhilfe {

template <class Bedingung, class Schritt>
void Sobald(Bedingung da, Schritt schritt, std::string was, int ms = 10000)
{
    auto* suche = new QTimer;
    const QDeadlineTimer frist(ms);
    QObject::connect(suche, &QTimer::timeout, [suche, da, schritt, was, frist]() mutable {
        if (da()) {
            suche->stop();
            suche->deleteLater();
            schritt();
        } else if (frist.hasExpired()) {
            suche->stop();
            suche->deleteLater();
            ADD_FAILURE() << was << " did not come within the time";
        }
    });
    suche->start(20);
}

// The same for the visible window of that type and name below the root: the step gets it.
template <class Fenster, class Schritt>
void SobaldSichtbar(QObject* wurzel, const QString& name, Schritt schritt, std::string was, int ms = 10000)
{
    const auto finde = [wurzel, name]() -> Fenster* {
        auto* f = wurzel->findChild<Fenster*>(name);
        return f && f->isVisible() ? f : nullptr;
    };
    Sobald([finde] { return finde() != nullptr; }, [finde, schritt]() mutable { schritt(finde()); }, std::move(was), ms);
}

} // namespace testhilfe
