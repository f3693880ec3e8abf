#pragma once
// Runs a piece of work once, when a window has gone (closed or hidden) and no modal window is open,
// so that what the work shows covers neither. Dies with its parent without running.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class NachDenDialogen : public QObject {
    Q_OBJECT
public:
    NachDenDialogen(QObject* eltern, QWidget* fenster, std::function<void()> arbeit);

    // True once the window is gone and nothing modal is open.
    static bool Frei(const QWidget* fenster);
    // How often it has looked so far: a look taken after a change has seen that change.
    int Pruefungen() const { return pruefungen_; }

private:
    void Pruefe();

    QPointer<QWidget> fenster_;
    std::function<void()> arbeit_;
    QTimer uhr_;
    int pruefungen_ = 0;
};
