/*
 * Shows a small frameless progress panel that stays on top without taking the focus: a bold,
 * wrapping text above a bar, centred on the work area and painted with a tiled orange image.
 * Callers set the text with LabelString, the maximum with MaxWert and the value with
 * NeuerVerlaufsWert. The range starts at 0 to 100, so the maximum must be raised before any larger
 * value is set.
 */
#include "planning/frmVerlaufAnzeigen.h"

#include "core/dialogs/frmBilder.h"
#include "core/mainwindow/Arbeitsbereich.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <stdexcept>

frmVerlaufAnzeigen::frmVerlaufAnzeigen(QWidget* parent)
    // It asks nothing: shown over whatever the user is typing in (another program during the
    // start), it leaves the keyboard there, also when clicked.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      label1_(new QLabel(this)),
      fortschritt_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmVerlaufAnzeigen"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    label1_->setObjectName(QStringLiteral("Label1"));
    fortschritt_->setObjectName(QStringLiteral("Fortschritt"));
    // 3540 × 2 / 15 and 615 × 2 / 15 give a fixed 472 × 82 pixels.
    setFixedSize(3540 * 2 / 15, 615 * 2 / 15);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    label1_->setFont(f);
    label1_->setAttribute(Qt::WA_TranslucentBackground);
    label1_->setWordWrap(true);   // a longer text takes a second line rather than being cut
    fortschritt_->setFixedHeight(255 / 15);
    fortschritt_->setTextVisible(false);
    fortschritt_->setRange(0, 100);
    fortschritt_->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(120 / 15, 120 / 15, 0, 0);
    layout->addWidget(label1_, 1);
    layout->addWidget(fortschritt_);
    setCursor(Qt::WaitCursor);
    Arbeitsbereich::Mittig(this);
}

void frmVerlaufAnzeigen::MaxWert(int wert)
{
    // A negative maximum is ignored and the previous range stays.
    if (wert < 0)
        return;
    fortschritt_->setMaximum(wert);
}

void frmVerlaufAnzeigen::LabelString(const QString& text) { label1_->setText(text); }

void frmVerlaufAnzeigen::NeuerVerlaufsWert(int wert)
{
    // A value outside the current range throws instead of being clamped, and the bar keeps its old
    // value.
    if (wert < fortschritt_->minimum() || wert > fortschritt_->maximum())
        throw std::out_of_range("progress value out of range");
    fortschritt_->setValue(wert);
}

QString frmVerlaufAnzeigen::Text() const { return label1_->text(); }
int frmVerlaufAnzeigen::Wert() const { return fortschritt_->value(); }
int frmVerlaufAnzeigen::Maximum() const { return fortschritt_->maximum(); }

void frmVerlaufAnzeigen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap& balken = frmBilder::Instanz().imgOrangerBalken();
    // When the image is not loaded, a plain orange fill stands in for it.
    if (!balken.isNull())
        p.drawTiledPixmap(rect(), balken);
    else
        p.fillRect(rect(), QColor(236, 134, 32));
}
