/*
 * Shows one tip of the day from the tips recordset in a fixed-size window laid out in twips. The
 * constructor picks a random starting row and calls ZeigeTip, which splits the row's text for the
 * user's language into headline, hint and picture name. HolTippBild then loads the picture through
 * BildDatei, falling back to "ZQ_Tipp.jpg" or to the painted Platzhalter. cmdNaechsterTipp_Click
 * moves the shared recordset on and shows the next row. When there is nothing to show, leer_ makes
 * showEvent close the window at once.
 */
#include "core/dialogs/dlgTipps.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/dialogs/frmMsgBox.h"

#include "jet/Value.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QTimer>

#include <cmath>

namespace {

const QString kPlatzhalterName = QStringLiteral("ZQ_Tipp.jpg");
constexpr int kBildBreite = 4000 / 15;
constexpr int kBildHoehe = 3000 / 15;

// Converts twips at 15 per pixel: the 8310 × 4545 window becomes 554 × 303 pixels.
int Px(int twips) { return twips / 15; }

} // namespace

dlgTipps::dlgTipps(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      schatten_(new QLabel(this)),
      headline_(new QLabel(this)),
      bild_(new QLabel(this)),
      hinweis_(new QLabel(this)),
      anzeige_(new QCheckBox(this)),
      label1_(new QLabel(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      weiter_(new QPushButton(this))
{
    setObjectName(QStringLiteral("dlgTipps"));
    schatten_->setObjectName(QStringLiteral("lblHdSchatten"));
    headline_->setObjectName(QStringLiteral("lblHeadline"));
    bild_->setObjectName(QStringLiteral("picTipp"));
    hinweis_->setObjectName(QStringLiteral("lblHinweis"));
    anzeige_->setObjectName(QStringLiteral("chkAnzeige"));
    label1_->setObjectName(QStringLiteral("Label1"));
    ok_->setObjectName(QStringLiteral("cmdOK"));
    weiter_->setObjectName(QStringLiteral("cmdNächsterTipp"));

    setFixedSize(Px(8310), Px(4545));
    QPalette hintergrund = palette();
    hintergrund.setColor(QPalette::Window, QColor(0xF8, 0xCA, 0x37));
    setPalette(hintergrund);
    setAutoFillBackground(true);
    frmBilder::Instanz().MachBalkenKachel(this);

    QFont fett = font();
    fett.setBold(true);
    fett.setPointSize(12);
    for (QLabel* l : {schatten_, headline_}) {
        l->setFont(fett);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setAttribute(Qt::WA_TranslucentBackground);
    }
    schatten_->setStyleSheet(QStringLiteral("color: #404040; background: transparent;"));
    headline_->setStyleSheet(QStringLiteral("color: #4B67EE; background: transparent;"));
    // The shadow label sits one pixel right of the headline with the same text, so the dark copy
    // shows as an edge behind the blue one.
    schatten_->setGeometry(Px(120) + 1, Px(60), Px(8055), Px(615));
    headline_->setGeometry(Px(120), Px(60), Px(8055), Px(615));
    bild_->setGeometry(Px(120), Px(720), kBildBreite, kBildHoehe);
    bild_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hinweis_->setGeometry(Px(4200), Px(720), Px(4000), Px(3000));
    hinweis_->setWordWrap(true);
    hinweis_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    anzeige_->setGeometry(Px(120), Px(3900), Px(300), Px(300));
    label1_->setGeometry(Px(420), Px(3900), Px(4000), Px(300));
    ok_->setGeometry(Px(5640), Px(3840), Px(1215), Px(405));
    weiter_->setGeometry(Px(6960), Px(3840), Px(1215), Px(405));
    weiter_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    weiter_->setDefault(true);
    weiter_->setAutoDefault(true);
    anzeige_->setChecked(true);
    label1_->installEventFilter(this);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(weiter_, &QPushButton::clicked, this, &dlgTipps::cmdNaechsterTipp_Click);
    // Each toggle of the check box writes option 20 at once, as "1" or "0"; the OK button is not
    // needed for this.
    connect(anzeige_, &QCheckBox::toggled, this,
            [](bool an) { basTools::SetzeOption(20, an ? QStringLiteral("1") : QStringLiteral("0")); });

    basTools::SetzeFormTexte(this, texte_);
    // Padded to at least five entries so that indices 0 to 4 below exist even when fewer texts
    // were loaded.
    texte_.resize(std::max<qsizetype>(texte_.size(), 5));
    try {
        basTools::ErfasseFormTexte(this);
        setWindowTitle(QApplication::applicationName() + texte_.at(4));
        label1_->setText(texte_.at(3));
        jet::Recordset& rs = DB().rsTagesTipps;
        if (!rs.IsOpen())
            DB().TagesTipps();
        const std::int64_t n = rs.RecordCount();
        if (n == 0) {
            leer_ = true;
            // An empty table shows a message and sets leer_, so the dialog rejects itself as soon
            // as it is shown.
            basTools::ZeigeMsgBox(texte_.at(2), QApplication::applicationName() + texte_.at(1), 1, std::nullopt, -1, parent);
            return;
        }
        // Every tip is equally likely to come first.
        rs.MoveFirst();
        const double r = QRandomGenerator::global()->generateDouble();
        // r lies in [0, 1), so floor(r·n) lies in 0 to n−1. For example n = 7 and r = 0.5 give 3,
        // which moves three rows on from the first. The min only guards against rounding up to n.
        rs.Move(std::min<std::int64_t>(n - 1, static_cast<std::int64_t>(std::floor(r * static_cast<double>(n)))));
        ZeigeTip();
    } catch (...) {
        leer_ = true;
        // A failure while loading also sets leer_, so the window closes after the error box.
        basTools::ZeigeMsgBox(Systemmeldung::AktuelleFehlerbeschreibung(), texte_.at(0), 4, std::nullopt, -1, parent);
    }
}

QString dlgTipps::BildDatei(const QString& name)
{
    // Only a file name: a path in the table never leads out of the pictures folder.
    QString datei = name;
    datei.replace(u'\\', u'/');
    // Keeps the text after the last separator: "..\bilder\a.jpg" becomes "a.jpg". A name ending in
    // a separator leaves an empty text and yields no file.
    datei = datei.section(u'/', -1);
    if (datei.isEmpty() || datei == QLatin1String(".") || datei == QLatin1String(".."))
        return {};
    return Ordner::ImLieferordner(QStringLiteral("TippBilder/") + datei);
}

QPixmap dlgTipps::Platzhalter()
{
    QPixmap bild(kBildBreite, kBildHoehe);
    bild.fill(QColor(0xFF, 0xF4, 0xD0));
    QPainter maler(&bild);
    maler.setPen(QPen(QColor(0xEE, 0x67, 0x4B), 2));
    maler.drawRect(bild.rect().adjusted(1, 1, -2, -2));
    const QPixmap symbol = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64);
    // Centres the 64-pixel icon in the 266 × 200 image: (266 − 64) / 2 = 101 across and (200 − 64)
    // / 2 = 68 down.
    maler.drawPixmap((kBildBreite - symbol.width()) / 2, (kBildHoehe - symbol.height()) / 2, symbol);
    return bild;
}

void dlgTipps::ZeigeTip()
{
    try {
        jet::Recordset& rs = DB().rsTagesTipps;
        // The column depends on the language: SprachID 1 reads "1_TipTexte".
        const std::string spalte = std::to_string(basGlobal::SprachID) + "_TipTexte";
        const jet::Value wert = rs.GetValue(spalte);
        // A null cell is turned into an exception so that it is reported through the same
        // Systemmeldung path as recordset errors.
        if (wert.IsNull())
            throw std::runtime_error("Invalid use of Null");
        // The cell holds headline, hint and picture name separated by the character with code 1.
        // Any other number of parts shows "---" and the placeholder picture.
        const QStringList teile = QString::fromStdString(wert.AsText()).split(QChar(1));
        if (teile.size() == 3) {
            headline_->setText(teile.at(0));
            schatten_->setText(teile.at(0));
            hinweis_->setText(teile.at(1));
            HolTippBild(teile.at(2));
        } else {
            for (QLabel* l : {headline_, schatten_, hinweis_})
                l->setText(QStringLiteral("---"));
            HolTippBild(kPlatzhalterName);
        }
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                       Systemmeldung::AktuelleFehlerbeschreibung(),
                                                       QStringLiteral("ZeigeTip"), objectName(),
                                                       QStringLiteral("Formular")));
    }
}

void dlgTipps::HolTippBild(const QString& name)
{
    const QString datei = BildDatei(name);
    if (!datei.isEmpty() && QFileInfo(datei).isFile()) {
        QImageReader leser(datei);
        const QImage bild = leser.read();
        if (!bild.isNull()) {
            bild_->setPixmap(QPixmap::fromImage(bild));
            return;
        }
        // A file that exists but cannot be decoded is reported with the reader's error text, and
        // then the placeholder is used below.
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(481, leser.errorString(), QStringLiteral("HolTippBild"),
                                                       objectName(), QStringLiteral("Formular")));
    }
    // A missing or broken picture shows the placeholder, never the previous tip's picture.
    const QImage ersatz(BildDatei(kPlatzhalterName));
    // The shipped "ZQ_Tipp.jpg" is preferred; only when it cannot be loaded is the placeholder
    // painted.
    bild_->setPixmap(ersatz.isNull() ? Platzhalter() : QPixmap::fromImage(ersatz));
}

void dlgTipps::cmdNaechsterTipp_Click()
{
    try {
        jet::Recordset& rs = DB().rsTagesTipps;
        if (!rs.IsOpen() || rs.RecordCount() == 0)
            return;
        if (!rs.Eof())
            rs.MoveNext();
        // On the last row MoveNext reaches Eof, so the first tip follows. If the recordset was
        // already at Eof, this also starts again at the first tip.
        if (rs.Eof())
            rs.MoveFirst();
    } catch (...) {
        // An error while moving leaves the current tip shown without any message.
        return;
    }
    ZeigeTip();
}

void dlgTipps::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (leer_)
        QTimer::singleShot(0, this, &QDialog::reject);
}

bool dlgTipps::eventFilter(QObject* watched, QEvent* event)
{
    // A left click on the caption label toggles the check box, which in turn writes option 20.
    // Returning true consumes the click.
    if (watched == label1_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        anzeige_->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
