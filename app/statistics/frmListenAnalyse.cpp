/*
 * Shows the rating distribution of a list in a fixed-size modal tool window: a combo box of
 * ratings above a drawing surface. The first show runs Lade. Lade reads the texts, takes the
 * list's recordset when none was given, and has Bewertungsverteilung count it once. The inner
 * surface then paints either the "no titles" text or the distribution of the rating chosen in the
 * combo. Changing the choice repaints, except while Lade fills the combo, when beschaeftigt_ is
 * set.
 */
#include "statistics/frmListenAnalyse.h"

#include "statistics/Vorrangfarben.h"

#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Systemmeldung.h"
#include "grids/ITitelAuswahl.h"

#include <QComboBox>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

// Drawing surface of the window; it reads the window's load state, counts and choice when it
// paints.
class frmListenAnalyse::Zeichenflaeche : public QWidget {
public:
    explicit Zeichenflaeche(frmListenAnalyse* fenster) : QWidget(fenster), fenster_(fenster)
    {
        setObjectName(QStringLiteral("PB"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        // The background is filled from the palette with the chart background colour.
        pal.setColor(QPalette::Window, Vorrangfarben::Hintergrund());
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Before Lade runs, only the background shows.
        if (!fenster_->geladen_)
            return;
        // An empty list shows text 0 in bold 12-point Verdana, 100 twips in from the top left
        // corner.
        if (fenster_->verteilung_.Zeilen() == 0) {
            QFont f(QStringLiteral("Verdana"));
            f.setPointSize(12);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QPointF(100 / 15.0, 100 / 15.0 + QFontMetricsF(f, this).ascent()), fenster_->Text(0));
            return;
        }
        // Bewertung is -1 until the count succeeded, so a list whose count failed shows only the
        // background.
        const int k = fenster_->Bewertung();
        if (k >= 0)
            fenster_->verteilung_.Zeichne(p, width(), height(), k, locale());
    }

private:
    frmListenAnalyse* fenster_;
};

frmListenAnalyse::frmListenAnalyse(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmListenAnalyse"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(8.25);
    setFont(f);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    cmbDefs_ = new QComboBox(this);
    cmbDefs_->setObjectName(QStringLiteral("cmbDefs"));
    l->addWidget(cmbDefs_);
    pb_ = new Zeichenflaeche(this);
    l->addWidget(pb_, 1);
    connect(cmbDefs_, &QComboBox::currentIndexChanged, this, [this] {
        // Repaints caused by Lade filling the combo are skipped; Lade repaints once at its end.
        if (!beschaeftigt_)
            pb_->update();
    });
    // A small modal tool window of fixed size, without minimise and maximise, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    // 5010 by 3300 twips is 334 by 220 pixels.
    setFixedSize(5010 / 15, 3300 / 15);
}

int frmListenAnalyse::Bewertung() const
{
    return gezaehlt_ ? cmbDefs_->currentIndex() : -1;
}

void frmListenAnalyse::showEvent(QShowEvent* e)
{
    // Centring happens only before the first load, so later shows keep the window where the user
    // put it.
    if (!geladen_ && parentWidget()) {
        // Centred on its owner.
        const QRect besitzer = parentWidget()->window()->frameGeometry();
        move(besitzer.center() - rect().center());
    }
    QWidget::showEvent(e);
    // The base show runs first, so the window is on screen while the list is counted.
    if (!geladen_)
        Lade();
}

QString frmListenAnalyse::FehlerText() const
{
    // Each error kind picks a text and fills it with the failing field and, for a bad value, the
    // value. No error gives an empty text.
    switch (verteilung_.LetzterFehler()) {
    case Bewertungsverteilung::Fehler::FeldFehlt:
        return Text(1).arg(verteilung_.FehlerFeld());
    case Bewertungsverteilung::Fehler::Null:
        return Text(2).arg(verteilung_.FehlerFeld());
    case Bewertungsverteilung::Fehler::KeineZahl:
    case Bewertungsverteilung::Fehler::Bereich:
        return Text(3).arg(verteilung_.FehlerFeld(), verteilung_.FehlerWert());
    case Bewertungsverteilung::Fehler::Ueberlauf:
        return Text(4);
    case Bewertungsverteilung::Fehler::Keiner:
        break;
    }
    return {};
}

void frmListenAnalyse::Lade()
{
    // Set before anything can fail, so a later show never loads again, even after an error.
    geladen_ = true;
    try {
        basTools::ErfasseFormTexte(this);
        basTools::SetzeFormTexte(this, texte_);
        // Fallbacks when the language database cannot be read.
        const QStringList vorgabe = {QStringLiteral("Keine Titel in der Liste"),
                                     QStringLiteral("Das Feld %1 fehlt in der Liste."),
                                     QStringLiteral("Ein Titel hat keinen Wert in %1."),
                                     QStringLiteral("Ungültiger Wert in %1: %2 (erlaubt sind 0 bis 10)."),
                                     QStringLiteral("Zu viele Titel für die Zählung.")};
        // Only entries missing from the loaded texts are filled, each with the fallback at the
        // same index.
        for (int i = texte_.size(); i < vorgabe.size(); ++i)
            texte_.append(vorgabe[i]);
        if (!rsGesetzt_) {
            // Counts of the whole list: rows still coming are waited for; a list cut short or
            // gone meanwhile gives none (its window said why).
            ITitelAuswahl* auswahl = AuswahlVon(this);
            // The selection is fetched again after the wait, because the list may be gone by then.
            if (auswahl && auswahl->WarteAufGanzeListe() && (auswahl = AuswahlVon(this)))
                SetzeListenRS(auswahl->TitelRecordset());
        }
        setWindowTitle(ueberschrift_);
        // Without a recordset, or with one that is not open, the list counts as empty, and the
        // surface shows text 0.
        const std::int64_t n = rsGesetzt_ && rs_.IsOpen() ? rs_.RecordCount() : 0;
        verteilung_.SetzeZeilen(qMax<std::int64_t>(n, 0));
        if (n <= 0) {
            pb_->update();
            return;
        }
        if (!verteilung_.Zaehle(rs_)) {
            // gezaehlt_ stays false, so the surface stays empty apart from its background.
            basTools::ZeigeMsgBox(FehlerText(), windowTitle(), 4, std::nullopt, -1, this);
            pb_->update();
            return;
        }
        gezaehlt_ = true;
        // The combo's change signal would otherwise repaint on each step of the fill.
        beschaeftigt_ = true;
        cmbDefs_->clear();
        cmbDefs_->addItems(basTools::HoleKatNamen().mid(0, Bewertungsverteilung::kBewertungen));
        // Missing names are padded: the first entry becomes "Vorrang", later ones "Def" with their
        // position. For example, two names give a third entry "Def3".
        while (cmbDefs_->count() < Bewertungsverteilung::kBewertungen)
            cmbDefs_->addItem(cmbDefs_->count() == 0 ? QStringLiteral("Vorrang")
                                                     : QStringLiteral("Def%1").arg(cmbDefs_->count() + 1));
        cmbDefs_->setCurrentIndex(0);
        beschaeftigt_ = false;
        pb_->update();
    } catch (const std::exception& ex) {
        // Both flags are cleared, so the combo repaints again and nothing is drawn from a
        // half-finished count.
        beschaeftigt_ = false;
        gezaehlt_ = false;
        basTools::ZeigeMsgBox(Systemmeldung::Beschreibung(ex), windowTitle(), 4, std::nullopt, -1, this);
    }
}
