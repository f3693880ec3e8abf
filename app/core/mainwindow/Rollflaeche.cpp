#include "core/mainwindow/Rollflaeche.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const char* const kName = "Rollflaeche";

// A control that the wheel would change: a slider, a box that steps through a list, a number or
// a date. The area's own scroll bars are none of them.
bool AendertSichMitRad(const QObject* o)
{
    return (qobject_cast<const QAbstractSlider*>(o) && !qobject_cast<const QScrollBar*>(o)) ||
           qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
}

} // namespace

Rollflaeche::Rollflaeche(QWidget* inhalt, QWidget* fenster, bool begrenzt) : QScrollArea(fenster), begrenzt_(begrenzt)
{
    setObjectName(QString::fromLatin1(kName));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The window's own background shows through.
    viewport()->setAutoFillBackground(false);
    inhalt->setAutoFillBackground(false);
    setWidget(inhalt);
    inhalt->installEventFilter(this);
    // A slider (or a box) takes the wheel only while it has the keyboard focus: the wheel that
    // scrolls the window must not change a value on its way, also where the window cannot scroll
    // further. Nor does the wheel give it the focus.
    for (QWidget* regler : inhalt->findChildren<QWidget*>()) {
        if (!AendertSichMitRad(regler))
            continue;
        if ((regler->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            regler->setFocusPolicy(Qt::StrongFocus);
        regler->installEventFilter(this);
    }
    FolgeInhalt();
}

bool Rollflaeche::Rollt(const QWidget* fenster)
{
    return fenster->findChild<Rollflaeche*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly) != nullptr;
}

bool Rollflaeche::MachRollbar(QWidget* fenster)
{
    QLayout* alt = fenster->layout();
    if (Rollt(fenster))
        return false;
    // A size fixed on the window itself goes to its controls; the window may then be smaller.
    const bool fest = fenster->minimumSize() == fenster->maximumSize();
    const QSize groesse = fenster->minimumSize();
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("Rollinhalt"));
    const QList<QWidget*> kinder = fenster->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The layout moves with its controls; a control placed by hand moves as it is.
    if (alt)
        inhalt->setLayout(alt);
    for (QWidget* k : kinder) {
        if (k->isWindow() || k->parentWidget() != fenster)
            continue;
        const bool versteckt = k->isHidden();
        const QPoint ort = k->pos();
        k->setParent(inhalt);
        k->move(ort);
        k->setVisible(!versteckt);
    }
    if (!alt)
        inhalt->setFixedSize(fest ? groesse : fenster->size());
    else if (fest && alt->sizeConstraint() != QLayout::SetFixedSize)
        inhalt->setFixedSize(groesse);
    fenster->setMinimumSize(0, 0);
    fenster->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* rolle = new Rollflaeche(inhalt, fenster, fest || (alt && alt->sizeConstraint() == QLayout::SetFixedSize));
    auto* neu = new QVBoxLayout(fenster);
    neu->setContentsMargins(0, 0, 0, 0);
    neu->addWidget(rolle);
    // A window of fixed size never gets larger than designed.
    if (rolle->begrenzt_)
        neu->setSizeConstraint(QLayout::SetMaximumSize);
    rolle->show();
    return true;
}

QSize Rollflaeche::Platz(const QWidget* fenster)
{
    const auto* r = fenster->findChild<Rollflaeche*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    if (!r || !r->widget())
        return {};
    if (r->begrenzt_)
        return r->sizeHint();
    const QWidget* w = r->widget();
    return w->minimumSizeHint().expandedTo(w->minimumSize()).grownBy(r->contentsMargins());
}

bool Rollflaeche::Fest(const QWidget* fenster)
{
    const auto* r = fenster->findChild<Rollflaeche*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    return r && r->begrenzt_;
}

QSize Rollflaeche::Balken(const QWidget* fenster)
{
    const auto* r = fenster->findChild<Rollflaeche*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
    return r ? QSize(r->verticalScrollBar()->sizeHint().width(), r->horizontalScrollBar()->sizeHint().height()) : QSize();
}

QSize Rollflaeche::sizeHint() const
{
    const QWidget* w = widget();
    if (!w)
        return QScrollArea::sizeHint();
    const QMargins r = contentsMargins();
    return w->sizeHint().expandedTo(w->minimumSize()).grownBy(r);
}

QSize Rollflaeche::minimumSizeHint() const
{
    // Room for a little of the controls beside both scroll bars.
    const int balken = verticalScrollBar()->sizeHint().width();
    return QSize(4 * balken, 4 * balken).boundedTo(sizeHint());
}

bool Rollflaeche::eventFilter(QObject* o, QEvent* e)
{
    if (o == widget() && (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize))
        FolgeInhalt();
    // Passed on unhandled, the wheel goes up to the scroll area. (The area watches its own scroll
    // bars too; they take the wheel as ever.)
    if (e->type() == QEvent::Wheel && o != widget() && AendertSichMitRad(o) && !static_cast<QWidget*>(o)->hasFocus()) {
        e->ignore();
        return true;
    }
    return QScrollArea::eventFilter(o, e);
}

void Rollflaeche::FolgeInhalt()
{
    if (!begrenzt_)
        return;
    // Room for the scroll bars beside the controls, no more.
    setMaximumSize(sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height()));
    updateGeometry();
}
