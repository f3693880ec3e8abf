#pragma once
// Watches every event one object receives: the object handles the event first, then
// AfterMessage is raised with the result, which the handler may change; the changed result is
// what the sender of the event gets: the event's accepted state when sending returns. An event
// filter stands in for the replaced window procedure; one hook per object.
#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;

class clsMsgHook : public QObject {
    Q_OBJECT
public:
    explicit clsMsgHook(QObject* parent = nullptr);
    ~clsMsgHook() override;

    // Unhooks the object watched so far, then watches `fenster` (nothing for a null pointer).
    void StartSubclass(QObject* fenster);
    void StopSubclass();
    QObject* GehakteFenster() const { return fenster_; }

    // The handler of AfterMessage: the watched object, the event and its result.
    using AfterMessageHandler = std::function<void(QObject* hWnd, QEvent* msg, bool& result)>;
    void SetAfterMessage(AfterMessageHandler handler) { afterMessage_ = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> fenster_;
    AfterMessageHandler afterMessage_;
    bool inVerarbeitung_ = false;
};
