/*
 * Supplies the hidden resource window's pictures and tiles other widgets' backgrounds with them.
 * The two gradient bars and the background picture are drawn in the constructor, while the file
 * dialog and the icon map are made on first request. MachZQKachel asks ZQKacheln for tile
 * rectangles, paints part of the background picture into each on a pixmap the size of the target,
 * and sets that pixmap as the target's background brush. HalteZQKachel adds a ZQKachelWache child
 * that repeats this at every resize. Instanz hands out a single heap instance that is never
 * deleted.
 */
#include "core/dialogs/frmBilder.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {

// Tiles its target anew whenever the target takes a new size.
class ZQKachelWache : public QObject {
public:
    // Parented to the target, so the guard goes when the target goes; the object name is what
    // HalteZQKachel looks for to avoid a second guard.
    explicit ZQKachelWache(QWidget* ziel) : QObject(ziel)
    {
        setObjectName(QStringLiteral("ZQKachelWache"));
        ziel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Each resize starts again from one column, so the target shows two columns only while it
        // is wider in proportion than the picture. Returning false lets the widget handle the
        // resize as usual.
        if (e->type() == QEvent::Resize) {
            int anzahl = 1;
            frmBilder::Instanz().MachZQKachel(static_cast<QWidget*>(o), anzahl);
        }
        return false;
    }
};

QPixmap Balken(int breite, int hoehe, const QColor& hell, const QColor& dunkel, Qt::Orientation richtung)
{
    QPixmap bild(breite, hoehe);
    QPainter p(&bild);
    // The gradient runs across the thin side: top to bottom for a horizontal bar (2000 x 5), left
    // to right for a vertical one (5 x 2000).
    QLinearGradient verlauf(0, 0, richtung == Qt::Horizontal ? 0 : breite, richtung == Qt::Horizontal ? hoehe : 0);
    verlauf.setColorAt(0.0, hell);
    verlauf.setColorAt(1.0, dunkel);
    p.fillRect(bild.rect(), verlauf);
    return bild;
}

QPixmap Hintergrund()
{
    QPixmap bild(480, 360);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient verlauf(0, 0, 0, bild.height());
    verlauf.setColorAt(0.0, QColor(230, 236, 246));
    verlauf.setColorAt(1.0, QColor(200, 212, 232));
    p.fillRect(bild.rect(), verlauf);
    p.setPen(QPen(QColor(255, 255, 255, 140), 3));
    // Six white, half-transparent ellipses around a centre near the lower right corner, each 45
    // pixels wider and 30 taller than the last; the outer ones run off the picture.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(bild.width() * 0.8, bild.height() * 0.85), 60.0 + i * 45, 40.0 + i * 30);
    return bild;
}

} // namespace

frmBilder& frmBilder::Instanz()
{
    static frmBilder* bilder = new frmBilder;
    return *bilder;
}

frmBilder::frmBilder()
    : orange_(Balken(2000, 5, QColor(255, 196, 120), QColor(236, 134, 32), Qt::Horizontal)),
      blau_(Balken(5, 2000, QColor(120, 160, 230), QColor(40, 80, 160), Qt::Vertical)),
      hintergrund_(Hintergrund())
{
    setObjectName(QStringLiteral("frmBilder"));
    auto* pbLabel = new QLabel(this);
    pbLabel->setObjectName(QStringLiteral("pbLabel"));
    auto* lblTBText = new QLabel(QStringLiteral("Daten:"), pbLabel);
    lblTBText->setObjectName(QStringLiteral("lblTBText"));
}

QFileDialog* frmBilder::publicCD() const
{
    if (!publicCD_) {
        // The dialog is made inside a const getter, hence the const_cast; it becomes a child of
        // this window.
        publicCD_ = new QFileDialog(const_cast<frmBilder*>(this));
        publicCD_->setObjectName(QStringLiteral("publicCD"));
    }
    return publicCD_;
}

const QMap<QString, QIcon>& frmBilder::iml16x16Icons() const
{
    // The map is filled once; later calls return the same map.
    if (!icons_.isEmpty())
        return icons_;
    const QStyle* s = QApplication::style();
    icons_ = {
        {QStringLiteral("Arbeitsplatz"), s->standardIcon(QStyle::SP_ComputerIcon)},
        {QStringLiteral("OrdnerAuf"), s->standardIcon(QStyle::SP_DirOpenIcon)},
        {QStringLiteral("OrdnerZu"), s->standardIcon(QStyle::SP_DirClosedIcon)},
        {QStringLiteral("CD-Rom"), s->standardIcon(QStyle::SP_DriveCDIcon)},
        {QStringLiteral("Festplatte"), s->standardIcon(QStyle::SP_DriveHDIcon)},
        {QStringLiteral("Diskette"), s->standardIcon(QStyle::SP_DriveFDIcon)},
        {QStringLiteral("Netzlaufwerk"), s->standardIcon(QStyle::SP_DriveNetIcon)},
    };
    return icons_;
}

void frmBilder::MachBalkenKachel(QWidget* ziel) const
{
    if (!ziel)
        return;
    QPalette palette = ziel->palette();
    // A pixmap brush repeats over the whole area; without autoFillBackground the palette's
    // background would not be painted.
    palette.setBrush(ziel->backgroundRole(), QBrush(orange_));
    ziel->setPalette(palette);
    ziel->setAutoFillBackground(true);
}

std::vector<QRect> frmBilder::ZQKacheln(QSize ziel, QSize bild, int& anzahl)
{
    std::vector<QRect> kacheln;
    if (ziel.isEmpty() || bild.isEmpty())
        return kacheln;
    // Example with the 480 x 360 picture (ratio 1.33): a target of 800 x 400 (ratio 2) moves
    // anzahl from 1 to 2, so breite 400, hoehe round(400 / 480 * 360) = 300, and rows at y 0 and
    // 300 give four rectangles. A target of 400 x 400 keeps anzahl at 1. Each call moves anzahl by
    // one step only.
    const double r = static_cast<double>(bild.width()) / bild.height();
    if (static_cast<double>(ziel.width()) / ziel.height() > r)
        anzahl += 1;
    else
        anzahl = anzahl > 1 ? anzahl - 1 : 1;
    const int breite = static_cast<int>(std::lround(static_cast<double>(ziel.width()) / anzahl));
    const int hoehe = static_cast<int>(std::lround(static_cast<double>(breite) / bild.width() * bild.height()));
    // A height of 0 would never move y forward in the loop below.
    if (breite <= 0 || hoehe <= 0)
        return kacheln;
    // The last row may reach below the target; the painter clips it.
    for (int y = 0; y < ziel.height(); y += hoehe)
        for (int i = 0; i < anzahl; ++i)
            kacheln.emplace_back(i * breite, y, breite, hoehe);
    return kacheln;
}

void frmBilder::HalteZQKachel(QWidget* ziel) const
{
    // At most one guard per target, found by name among its direct children.
    if (!ziel || ziel->findChild<QObject*>(QStringLiteral("ZQKachelWache"), Qt::FindDirectChildrenOnly))
        return;
    new ZQKachelWache(ziel);
    int anzahl = 1;
    MachZQKachel(ziel, anzahl);
}

void frmBilder::MachZQKachel(QWidget* ziel, int& anzahl) const
{
    if (!ziel)
        return;
    const auto kacheln = ZQKacheln(ziel->size(), hintergrund_.size(), anzahl);
    if (kacheln.empty())
        return;
    // The part of the picture that starts at its top-left corner and is a third of the main
    // window's size, as the main window shows it.
    QSize haupt = ziel->size();
    // The main window is found by its object name; without one the target's own size is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            haupt = w->size();
    // A third of the main window, but never larger than the picture and never below 1 pixel on a
    // side.
    const QRect ausschnitt(0, 0, std::max(1, std::min(hintergrund_.width(), haupt.width() / 3)),
                           std::max(1, std::min(hintergrund_.height(), haupt.height() / 3)));
    QPixmap flaeche(ziel->size());
    QPainter p(&flaeche);
    for (const QRect& k : kacheln)
        p.drawPixmap(k, hintergrund_, ausschnitt);
    // The painter has to end before the pixmap becomes a brush.
    p.end();
    QPalette palette = ziel->palette();
    palette.setBrush(ziel->backgroundRole(), QBrush(flaeche));
    ziel->setPalette(palette);
    ziel->setAutoFillBackground(true);
}
