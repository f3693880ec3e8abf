#pragma once
// Keeps a window that stays above the others from covering a question: while a modal window that
// is not its own is open, the window leaves the layer above the others and steps behind them;
// once none is, it is back on top, where it was, without taking the focus.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace shell {

class ModalAusweicher : public QObject {
public:
    explicit ModalAusweicher(QWidget* fenster);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Pruefe();
    bool Frage() const;
    void Oben(bool oben);

    QPointer<QWidget> fenster_;
    bool zurueckgetreten_ = false;
    bool geplant_ = false;
    QTimer zurueck_;
};

} // namespace shell
