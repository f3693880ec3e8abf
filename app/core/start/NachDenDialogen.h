#pragma once
// Runs a piece of work once, when a window has gone (closed or hidden) and no modal window is open,
// so that what the work shows covers neither. Dies with its parent without running.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class NachDenDialogen : public QObject {
public:
    NachDenDialogen(QObject* eltern, QWidget* fenster, std::function<void()> arbeit);

    // True once the window is gone and nothing modal is open.
    static bool Frei(const QWidget* fenster);

private:
    void Pruefe();

    QPointer<QWidget> fenster_;
    std::function<void()> arbeit_;
    QTimer uhr_;
};
