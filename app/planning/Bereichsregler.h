#pragma once
// A horizontal slider that selects a range: pressing sets the anchor and collapses the range to
// it, dragging spans anchor to position, releasing reports the range. The arrow keys move the
// position and span from where they started likewise, unless the slider is set to take the keys
// by its two handles (SetzeGriffTasten): then Left/Down and Right/Up move the handle that has the
// focus by one step, a handle stopping at the other; Tab goes from the lower to the upper handle,
// Shift+Tab back (and past them on to the next control); Home takes the lower handle to the start
// of the scale, End the upper one to its end. No key collapses a range.
#include "planning/AuswahlAutoRegeln.h"

#include <QWidget>

#include <functional>
#include <memory>

class Bereichsregler : public QWidget {
    Q_OBJECT
public:
    explicit Bereichsregler(int minimum, int maximum, QWidget* parent = nullptr);

    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    int Position() const { return pos_; }
    planung::Bereich Auswahl() const { return auswahl_; }
    // Sets the range as given (clamped into the slider); emits nothing.
    void SetzeAuswahl(planung::Bereich b);
    void SetzePosition(int p);
    // Applied to every range a drag makes (the hour slider's limits).
    std::function<planung::Bereich(planung::Bereich)> korrektur;
    // Several sliders may share one anchor: a press on any of them sets it, and the keys then
    // span from it instead of from where they started.
    void SetzeGeteiltenAnker(std::shared_ptr<int> anker) { geteilterAnker_ = std::move(anker); }
    void SetzeGriffTasten(bool an)
    {
        griffTasten_ = an;
        update();
    }
    // The handle the keys move: 0 the lower, 1 the upper.
    int Griff() const { return griff_; }

    // The value under a point of the widget.
    int WertBei(int x) const;
    int XVon(int wert) const;

    QSize sizeHint() const override;

signals:
    void AuswahlGeaendert(int start, int laenge);   // while dragging
    void Losgelassen();                             // the range is chosen

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Ziehe(int wert);
    // Moves the focused handle `schritte` steps as far as the range stays one the slider allows;
    // true when it moved.
    bool Schiebe(int griff, int schritte);
    bool GriffTaste(QKeyEvent* e);

    int min_, max_;
    int pos_;
    int anker_;
    std::shared_ptr<int> geteilterAnker_;
    int& Anker() { return geteilterAnker_ ? *geteilterAnker_ : anker_; }
    planung::Bereich auswahl_;
    bool zieht_ = false;
    bool griffTasten_ = false;
    int griff_ = 0;
    bool tasteBewegt_ = false;
};
