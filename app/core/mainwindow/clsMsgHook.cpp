#include "core/mainwindow/clsMsgHook.h"

#include <QEvent>

clsMsgHook::clsMsgHook(QObject* parent) : QObject(parent) {}

clsMsgHook::~clsMsgHook() { StopSubclass(); }

void clsMsgHook::StartSubclass(QObject* fenster)
{
    StopSubclass();
    fenster_ = fenster;
    if (fenster_) {
        fenster_->installEventFilter(this);
        // A destroyed object leaves nothing hooked behind.
        connect(fenster_, &QObject::destroyed, this, [this] { fenster_ = nullptr; });
    }
}

void clsMsgHook::StopSubclass()
{
    if (!fenster_)
        return;
    fenster_->removeEventFilter(this);
    disconnect(fenster_, &QObject::destroyed, this, nullptr);
    fenster_ = nullptr;
}

bool clsMsgHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != fenster_ || !afterMessage_)
        return false;
    // The object's own handler runs first. Its result reaches the sender as the event's
    // accepted state; returning true keeps Qt from delivering the event a second time.
    bool result = watched->event(event) && event->isAccepted();
    QPointer<QObject> lebt(watched);
    afterMessage_(watched, event, result);
    if (lebt)
        event->setAccepted(result);
    return true;
}
