/*
 * Draws and drives the range slider. Mouse presses and plain arrow keys set an anchor and hand
 * each new position to Ziehe, which spans the anchor to it, passes the range through korrektur and
 * emits AuswahlGeaendert. In handle mode, GriffTaste and Schiebe move one end of the range a step
 * at a time instead. WertBei and XVon map between pixels and values over the width left after
 * kRand on each side, and paintEvent draws with the same mapping. zieht_ marks a drag in progress
 * and tasteBewegt_ a key move not yet reported; a release ends either with Losgelassen.
 */
#include "planning/Bereichsregler.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kRand = 10;   // room for the handle and its focus ring at both ends
}

// Reversed bounds collapse to a single value, since max_ is raised to minimum. Position, anchor
// and range all start at minimum, the range with zero length.
Bereichsregler::Bereichsregler(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), min_(minimum), max_(std::max(minimum, maximum)), pos_(minimum), anker_(minimum),
      auswahl_{minimum, 0}
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(80);
}

QSize Bereichsregler::sizeHint() const { return {160, 22}; }

void Bereichsregler::SetzeAuswahl(planung::Bereich b)
{
    b.start = std::clamp(b.start, min_, max_);
    // Start is clamped first so that the length limit can use it: on a scale of 0 to 23, {20, 10}
    // becomes {20, 3}.
    b.laenge = std::clamp(b.laenge, 0, max_ - b.start);
    auswahl_ = b;
    update();
}

void Bereichsregler::SetzePosition(int p)
{
    pos_ = std::clamp(p, min_, max_);
    update();
}

int Bereichsregler::WertBei(int x) const
{
    // Example: a width of 180 leaves 160 pixels, and x 90 is a share of 0.5. On a scale of 0 to
    // 23, lround(11.5) gives 12. Points beyond either end of the track clamp to min_ or max_.
    const int breite = std::max(1, width() - 2 * kRand);
    const double anteil = std::clamp(double(x - kRand) / breite, 0.0, 1.0);
    return min_ + static_cast<int>(std::lround(anteil * (max_ - min_)));
}

int Bereichsregler::XVon(int wert) const
{
    const int breite = std::max(1, width() - 2 * kRand);
    // Integer division truncates: on a scale of 0 to 23 over 160 pixels, value 12 lands at 10 +
    // 1920/23 = 93.
    return kRand + (max_ == min_ ? 0 : (wert - min_) * breite / (max_ - min_));
}

void Bereichsregler::Ziehe(int wert)
{
    pos_ = std::clamp(wert, min_, max_);
    // Anker() follows the shared anchor when one is set, so the span starts where any slider
    // sharing it was last pressed.
    planung::Bereich b = planung::Spanne(Anker(), pos_);
    if (korrektur)
        b = korrektur(b);
    auswahl_ = b;
    update();
    emit AuswahlGeaendert(auswahl_.start, auswahl_.laenge);
}

void Bereichsregler::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    const int wert = WertBei(static_cast<int>(e->position().x()));
    zieht_ = true;
    // Set before Ziehe so that the first range spans the pressed value to itself.
    Anker() = wert;
    Ziehe(wert);
}

void Bereichsregler::mouseMoveEvent(QMouseEvent* e)
{
    if (zieht_)
        Ziehe(WertBei(static_cast<int>(e->position().x())));
}

void Bereichsregler::mouseReleaseEvent(QMouseEvent* e)
{
    if (!zieht_ || e->button() != Qt::LeftButton)
        return;
    zieht_ = false;
    // The keys go on with the handle the mouse left.
    griff_ = pos_ > auswahl_.start ? 1 : 0;
    emit Losgelassen();
}

bool Bereichsregler::Schiebe(int griff, int schritte)
{
    const int richtung = schritte < 0 ? -1 : 1;
    bool bewegt = false;
    // Counts toward schritte in the direction of its sign. It stops at the first step that would
    // leave the scale, cross the other end or be altered by korrektur. Zero steps moves nothing
    // and returns false.
    for (int i = 0; i != schritte; i += richtung) {
        const int start = auswahl_.start + (griff == 0 ? richtung : 0);
        const int ende = auswahl_.Ende() + (griff == 1 ? richtung : 0);
        if (start < min_ || ende > max_ || start > ende)
            break;
        planung::Bereich neu{start, ende - start};
        // A range the slider would correct (the hour slider's limits) is one the handle cannot reach.
        if (korrektur) {
            const planung::Bereich k = korrektur(neu);
            if (k.start != neu.start || k.laenge != neu.laenge)
                break;
        }
        auswahl_ = neu;
        bewegt = true;
    }
    if (bewegt) {
        pos_ = auswahl_.start;
        update();
        emit AuswahlGeaendert(auswahl_.start, auswahl_.laenge);
    }
    return bewegt;
}

bool Bereichsregler::GriffTaste(QKeyEvent* e)
{
    bool bewegt = false;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // Handled keys return true even when nothing moved, so an arrow at a stop is not passed on
        // to the parent.
        bewegt = Schiebe(griff_, -1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        bewegt = Schiebe(griff_, 1);
        break;
    case Qt::Key_Home:
        griff_ = 0;
        // Asks for more steps than the scale holds, so Schiebe runs until it reaches a stop: on a
        // scale of 0 to 23 that is -24 steps. update() repaints the focus ring even when nothing
        // moved.
        bewegt = Schiebe(0, min_ - max_ - 1);
        update();
        break;
    case Qt::Key_End:
        griff_ = 1;
        bewegt = Schiebe(1, max_ - min_ + 1);
        update();
        break;
    default:
        return false;
    }
    tasteBewegt_ = tasteBewegt_ || bewegt;
    return true;
}

void Bereichsregler::keyPressEvent(QKeyEvent* e)
{
    if (griffTasten_) {
        if (!GriffTaste(e))
            QWidget::keyPressEvent(e);
        return;
    }
    int schritt = 0;
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Down)
        schritt = -1;
    else if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Up)
        schritt = 1;
    if (!schritt) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The anchor is taken only at the first real press of a key move. Auto-repeats and a running
    // drag keep it, and a shared anchor keeps what the last press set.
    if (!geteilterAnker_ && !e->isAutoRepeat() && !zieht_)
        anker_ = pos_;
    zieht_ = true;
    Ziehe(pos_ + schritt);
}

void Bereichsregler::keyReleaseEvent(QKeyEvent* e)
{
    if (griffTasten_) {
        // The range is chosen once the key is let go, as with the mouse.
        if (tasteBewegt_ && !e->isAutoRepeat()) {
            tasteBewegt_ = false;
            emit Losgelassen();
            return;
        }
        QWidget::keyReleaseEvent(e);
        return;
    }
    // Only a release of an arrow key that is not an auto-repeat ends a key drag.
    if (zieht_ && !e->isAutoRepeat() &&
        (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right || e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        zieht_ = false;
        emit Losgelassen();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void Bereichsregler::focusInEvent(QFocusEvent* e)
{
    // Entering by Tab picks the lower handle and by Shift+Tab the upper one, so focusNextPrevChild
    // can then step to the other. Any other focus reason keeps griff_.
    if (e->reason() == Qt::TabFocusReason)
        griff_ = 0;
    else if (e->reason() == Qt::BacktabFocusReason)
        griff_ = 1;
    QWidget::focusInEvent(e);
    update();
}

void Bereichsregler::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

bool Bereichsregler::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab go from one handle to the other before they leave the slider.
    if (griffTasten_ && hasFocus() && griff_ == (next ? 0 : 1)) {
        griff_ = next ? 1 : 0;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void Bereichsregler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const int mitte = height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(pal.color(QPalette::Mid));
    p.drawRoundedRect(QRect(kRand, mitte - 2, width() - 2 * kRand, 4), 2, 2);
    const QColor farbe = isEnabled() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Dark);
    p.setBrush(farbe);
    const int x1 = XVon(auswahl_.start), x2 = XVon(auswahl_.Ende());
    // At least 2 pixels wide, so a zero-length range still shows.
    p.drawRect(QRect(x1, mitte - 3, std::max(2, x2 - x1), 6));
    p.setPen(pal.color(QPalette::Text));
    // One tick per value, with both ends included.
    for (int w = min_; w <= max_; ++w)
        p.drawLine(XVon(w), height() - 3, XVon(w), height() - 1);
    p.setPen(pal.color(QPalette::Shadow));
    p.setBrush(pal.color(QPalette::Button));
    if (!griffTasten_) {
        p.drawEllipse(QPoint(XVon(pos_), mitte), 6, 6);
        return;
    }
    // Both ends are handles; the one the keys move is ringed while the slider has the focus.
    const int enden[2] = {auswahl_.start, auswahl_.Ende()};
    for (int g = 0; g < 2; ++g)
        p.drawEllipse(QPoint(XVon(enden[g]), mitte), 6, 6);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(pal.color(QPalette::Highlight), 2));
        p.drawEllipse(QPoint(XVon(enden[griff_]), mitte), 8, 8);
    }
}
