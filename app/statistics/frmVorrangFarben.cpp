/*
 * Builds the priority legend: ten swatch-and-tick rows and two buttons, with each swatch painted
 * from the program's colour table. A click on a swatch reaches FeldKlick through the event filter,
 * and the chosen colour is written into that table and into a last-colour memory that every legend
 * shares. The owner is watched through its destroyed signal, so "Anzeigen" turns off when the
 * owner goes. Tests swap the colour dialog out through SetzeFarbwahl.
 */
#include "statistics/frmVorrangFarben.h"

#include "statistics/Vorrangfarben.h"

#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"

#include "shell/ModalAusweicher.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Shared by every legend; while it is empty, FeldKlick opens a real QColorDialog.
frmVorrangFarben::Farbwahl& Wahl()
{
    static frmVorrangFarben::Farbwahl wahl;
    return wahl;
}

// The colour chosen last in the dialog, for the whole program.
QColor& LetzteFarbe()
{
    static QColor farbe(Qt::white);
    return farbe;
}

} // namespace

void frmVorrangFarben::SetzeFarbwahl(Farbwahl wahl) { Wahl() = std::move(wahl); }

frmVorrangFarben::frmVorrangFarben(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmVorrangFarben"));
    // Closing deletes the legend, so whoever keeps it needs a guarded pointer that turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QGridLayout(this);
    // Priority 10 at the top.
    for (int i = 0; i < 10; ++i) {
        // Row 9 - i puts priority 1 (i = 0) on row 9 and priority 10 (i = 9) on row 0; the buttons
        // go on row 10 below all of them.
        const int zeile = 9 - i;
        pic_[i] = new QWidget(this);
        pic_[i]->setObjectName(QStringLiteral("picVrng"));
        pic_[i]->setProperty("ControlIndex", i);
        pic_[i]->setFixedSize(17, 17);
        pic_[i]->setAutoFillBackground(true);
        pic_[i]->setCursor(Qt::PointingHandCursor);
        // A plain widget has no click signal, so this object's eventFilter turns a left-button
        // release on a swatch into FeldKlick.
        pic_[i]->installEventFilter(this);
        chk_[i] = new QCheckBox(QString::number(i + 1), this);
        chk_[i]->setObjectName(QStringLiteral("chkVrngAnzeige"));
        chk_[i]->setProperty("ControlIndex", i);
        l->addWidget(pic_[i], zeile, 0, Qt::AlignCenter);
        l->addWidget(chk_[i], zeile, 1);
    }
    for (int i = 0; i < 2; ++i) {
        cmd_[i] = new QPushButton(i == 0 ? QStringLiteral("Standard-Farben") : QStringLiteral("Anzeigen"), this);
        cmd_[i]->setObjectName(QStringLiteral("cmdAktion"));
        cmd_[i]->setProperty("ControlIndex", i);
        l->addWidget(cmd_[i], 10, i);
    }
    connect(cmd_[0], &QPushButton::clicked, this, &frmVorrangFarben::StandardFarben);
    connect(cmd_[1], &QPushButton::clicked, this, &frmVorrangFarben::Anzeigen);
    frmBilder::Instanz().HalteZQKachel(this);
    basTools::SetzeFormTexte(this, texte_);
    basTools::ErfasseFormTexte(this);
    setWindowTitle(texte_.value(0, QStringLiteral("Vorrang")));
    // On top of the program's windows, but never over the questions they ask.
    new shell::ModalAusweicher(this);
    ZeigeFarben();
    // The owner starts null, so "Anzeigen" stays disabled until SetzeForm gives one.
    PruefeBesitzer();
}

void frmVorrangFarben::SetzeForm(QObject* owner)
{
    // Drops the old owner's destroyed connection, so that owner's later destruction cannot clear
    // the new one.
    if (owner_)
        disconnect(owner_, nullptr, this, nullptr);
    owner_ = owner;
    if (owner_)
        connect(owner_, &QObject::destroyed, this, [this] {
            owner_ = nullptr;
            PruefeBesitzer();
        });
    PruefeBesitzer();
}

void frmVorrangFarben::PruefeBesitzer()
{
    cmd_[1]->setEnabled(!owner_.isNull());
}

void frmVorrangFarben::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Each show starts with no ticks, so a reopened legend never hands over an old condition.
    for (QCheckBox* c : chk_)
        c->setChecked(false);
    ZeigeFarben();
}

void frmVorrangFarben::ZeigeFarben()
{
    // The table is replaced by AufZehn's result before its entries 0 to 9 are read.
    Vorrangfarben::Tabelle() = Vorrangfarben::AufZehn(Vorrangfarben::Tabelle());
    for (int i = 0; i < 10; ++i) {
        QPalette pal = pic_[i]->palette();
        pal.setColor(QPalette::Window, Vorrangfarben::Tabelle()[i]);
        pic_[i]->setPalette(pal);
        // A style sheet with a border draws the widget itself on screen: the fill goes with it.
        pic_[i]->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                                   .arg(Vorrangfarben::Tabelle()[i].name()));
    }
}

bool frmVorrangFarben::eventFilter(QObject* o, QEvent* e)
{
    // Only a left-button release on one of the ten swatches is consumed; every other event passes
    // on.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        for (int i = 0; i < 10; ++i)
            if (o == pic_[i]) {
                FeldKlick(i);
                return true;
            }
    return QWidget::eventFilter(o, e);
}

void frmVorrangFarben::FeldKlick(int i)
{
    std::optional<QColor> farbe;
    if (Wahl()) {
        farbe = Wahl()(this, LetzteFarbe());
    } else {
        // Parented to the legend, so the top-most legend never hides its own dialog.
        QColorDialog dialog(LetzteFarbe(), this);
        if (dialog.exec() == QDialog::Accepted)
            farbe = dialog.selectedColor();
    }
    // A cancel (no colour) or an invalid colour leaves both the table and the last colour
    // unchanged.
    if (!farbe || !farbe->isValid())
        return;
    LetzteFarbe() = *farbe;
    Vorrangfarben::Tabelle() = Vorrangfarben::AufZehn(Vorrangfarben::Tabelle());
    Vorrangfarben::Tabelle()[i] = *farbe;
    ZeigeFarben();
}

void frmVorrangFarben::StandardFarben()
{
    // Rebuilds the table from an empty list through AufZehn, dropping every chosen colour.
    Vorrangfarben::Tabelle() = Vorrangfarben::AufZehn({});
    ZeigeFarben();
}

void frmVorrangFarben::Anzeigen()
{
    if (!owner_)
        return;
    std::array<bool, 10> an{};
    for (int i = 0; i < 10; ++i)
        an[static_cast<size_t>(i)] = chk_[i]->isChecked();
    // The call goes by name through the meta-object, so the owner needs only an invokable
    // SetzeVorrangFilter(QString); without one, the call does nothing.
    QMetaObject::invokeMethod(owner_, "SetzeVorrangFilter", Q_ARG(QString, Vorrangfarben::Bedingung(an)));
}
