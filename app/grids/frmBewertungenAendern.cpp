/*
 * Provides a window that sets up to five rating values on the titles chosen in the window's
 * selection. Each row pairs a checkable button named after a rating category with a two-digit box,
 * and the box is enabled only while its button is checked. Ok normalizes every box and collects
 * values from the checked rows. It writes them for all selected titles, refreshes the grid and
 * closes the window. Rejected keystrokes go to a beep hook that can be replaced through SetzePiep.
 */
#include "grids/frmBewertungenAendern.h"

#include "core/mainwindow/Fensterrahmen.h"
#include "grids/Dialograhmen.h"
#include "grids/ITitelAuswahl.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Systemmeldung.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <exception>

namespace {

// The function-local static holds one hook for all windows. While it is empty, Piep falls back to
// the system beep.
std::function<void()>& PiepZiel()
{
    static std::function<void()> ziel;
    return ziel;
}

} // namespace

void frmBewertungenAendern::SetzePiep(std::function<void()> piep) { PiepZiel() = std::move(piep); }

void frmBewertungenAendern::Piep()
{
    if (PiepZiel())
        PiepZiel()();
    else
        QApplication::beep();
}

frmBewertungenAendern::frmBewertungenAendern(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBewertungenÄndern"));
    setAttribute(Qt::WA_DeleteOnClose);
    grids::MacheDialog(this);
    auto* raster = new QGridLayout(this);
    const QStringList namen = basTools::HoleKatNamen();
    // One validator serves all five boxes and accepts zero to two digits, so an empty box is valid
    // input.
    auto* nurZiffern = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
    for (int i = 0; i < 5; ++i) {
        auto* haken = new QPushButton(namen.value(i), this);
        haken->setObjectName(QStringLiteral("chkBewertung"));
        haken->setProperty("ControlIndex", i);
        haken->setCheckable(true);
        // Evaluates to 209 pixels; the value box below gets 375 / 15 + 8 = 33.
        haken->setMinimumWidth(3135 / 15);
        auto* wert = new QLineEdit(this);
        wert->setObjectName(QStringLiteral("txtWert"));
        wert->setProperty("ControlIndex", i);
        wert->setMaxLength(2);
        wert->setValidator(nurZiffern);
        wert->setFixedWidth(375 / 15 + 8);
        wert->setEnabled(false);
        chkBewertung_[i] = haken;
        txtWert_[i] = wert;
        raster->addWidget(haken, i, 0);
        raster->addWidget(wert, i, 1);
        connect(haken, &QPushButton::clicked, this, [this, i] { Geklickt(i); });
        connect(wert, &QLineEdit::inputRejected, this, [] { Piep(); });
        connect(wert, &QLineEdit::editingFinished, this, [this, i] { Verlassen(i); });
    }
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    auto* abbrechen = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    abbrechen->setObjectName(QStringLiteral("cmdAktion"));
    abbrechen->setProperty("ControlIndex", 0);
    abbrechen->setToolTip(QStringLiteral("Abbrechen"));
    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    ok->setObjectName(QStringLiteral("cmdAktion"));
    ok->setProperty("ControlIndex", 1);
    ok->setToolTip(QStringLiteral("OK"));
    knoepfe->addWidget(abbrechen);
    knoepfe->addWidget(ok);
    raster->addLayout(knoepfe, 5, 0, 1, 2);
    connect(abbrechen, &QPushButton::clicked, this, &frmBewertungenAendern::Abbrechen);
    connect(ok, &QPushButton::clicked, this, &frmBewertungenAendern::Ok);
    // Resulting tab order is ok, abbrechen, then button 0, box 0, button 1, box 1, and so on up to
    // box 4.
    setTabOrder(ok, abbrechen);
    QWidget* vorher = abbrechen;
    for (int i = 0; i < 5; ++i) {
        setTabOrder(vorher, chkBewertung_[i]);
        setTabOrder(chkBewertung_[i], txtWert_[i]);
        vorher = txtWert_[i];
    }

    frmBilder::Instanz().HalteZQKachel(this);
    basTools::SetzeFormTexte(this, texte_);
    // The default title is used only when SetzeFormTexte left the first text empty.
    if (texte_.value(0).isEmpty())
        texte_ = QStringList{QStringLiteral(" - Bewertungen ändern")};
    setWindowTitle(QApplication::applicationName() + texte_.value(0));
    // The rating names win over any caption the language database holds.
    for (int i = 0; i < 5; ++i)
        chkBewertung_[i]->setText(namen.value(i));
}

frmBewertungenAendern::~frmBewertungenAendern()
{
    // QWidget's destructor hides the window, which takes the focus from a value box; the box then
    // reports editingFinished while this window's own members are already gone.
    for (QObject* kind : findChildren<QObject*>())
        disconnect(kind, nullptr, this, nullptr);
}

void frmBewertungenAendern::Geklickt(int zeile)
{
    const bool an = chkBewertung_[zeile]->isChecked();
    // Unchecking clears the colour and disables the box but keeps its text; Ergebnis ignores
    // unchecked rows, so that text is not written.
    chkBewertung_[zeile]->setStyleSheet(an ? QStringLiteral("background-color: #ff0000;") : QString());
    txtWert_[zeile]->setEnabled(an);
    if (an) {
        txtWert_[zeile]->setFocus();
        txtWert_[zeile]->selectAll();
    }
}

void frmBewertungenAendern::Verlassen(int zeile)
{
    // Whenever the parsed value is 10, the box is rewritten to show "10".
    if (const auto w = grids::BewertungAusText(txtWert_[zeile]->text()); w && *w == 10)
        txtWert_[zeile]->setText(QStringLiteral("10"));
}

grids::Bewertungswerte frmBewertungenAendern::Ergebnis() const
{
    grids::Bewertungswerte werte;
    // Unchecked rows keep the default entry of werte.wert. A checked row takes whatever
    // BewertungAusText returns, even for an empty box.
    for (int i = 0; i < 5; ++i)
        if (chkBewertung_[i]->isChecked())
            werte.wert[i] = grids::BewertungAusText(txtWert_[i]->text());
    return werte;
}

void frmBewertungenAendern::Ok()
{
    // Each box is normalized here again, so the values read match what Verlassen would show,
    // whether or not editingFinished ran.
    for (int i = 0; i < 5; ++i)
        Verlassen(i);
    const grids::Bewertungswerte werte = Ergebnis();
    ITitelAuswahl* auswahl = AuswahlVon(this);
    // With no values or no selection, nothing is written, but the window still closes.
    if (!werte.Leer() && auswahl) {
        try {
            grids::SchreibeBewertungen(DB().TitelDB, auswahl->AusgewaehlteTitel(), werte, basGlobal::JetztAlsText(),
                                       basGlobal::DBBenutzer);
        } catch (const std::exception& e) {
            // After a write error the message is shown and the window stays open without a grid
            // refresh, so the user can retry or cancel.
            basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(e), QString(), 3);
            return;
        }
        auswahl->AktualisiereGitter();
    }
    Fensterrahmen::SchliesseMitRahmen(this);
}

void frmBewertungenAendern::Abbrechen() { Fensterrahmen::SchliesseMitRahmen(this); }

bool frmBewertungenAendern::event(QEvent* e)
{
    // Every event first goes to the dialog frame helper and is then handled as usual, so the frame
    // cannot swallow it.
    grids::DialograhmenEreignis(this, e);
    return QWidget::event(e);
}

void frmBewertungenAendern::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The frame is shown only after the base show has made the widget visible.
    grids::ZeigeDialograhmen(this);
}
