#include "core/start/NachDenDialogen.h"

#include <QApplication>

NachDenDialogen::NachDenDialogen(QObject* eltern, QWidget* fenster, std::function<void()> arbeit)
    : QObject(eltern), fenster_(fenster), arbeit_(std::move(arbeit))
{
    // The window's questions are modal loops of their own: a look every tenth of a second sees
    // them come and go without hooking into each of them.
    uhr_.setInterval(100);
    connect(&uhr_, &QTimer::timeout, this, &NachDenDialogen::Pruefe);
    uhr_.start();
}

bool NachDenDialogen::Frei(const QWidget* fenster)
{
    return (!fenster || !fenster->isVisible()) && !QApplication::activeModalWidget();
}

void NachDenDialogen::Pruefe()
{
    ++pruefungen_;
    if (!Frei(fenster_))
        return;
    uhr_.stop();
    auto arbeit = std::move(arbeit_);
    deleteLater();
    if (arbeit)
        arbeit();
}
