/*
 * Runs the update migration in a small window that starts it on its own and shows its progress.
 * The constructor builds a row of label, table counter and one button over a progress bar, then
 * arms a single-shot 50 ms timer that calls Updaten once the event loop runs, so the window is
 * shown first. Updaten hands Migration::Updaten three callbacks that feed the bar and the counter
 * and poll a cancel flag. The button's caption tells the click, close and Esc handlers whether the
 * run may still be cancelled.
 */
#include "core/dialogs/frmUpdate.h"

#include "common/FuelleParameter.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/basToolsTexte.h"

#include <QApplication>
#include <climits>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Built-in texts, indexed by the number given to Text(); n must stay between 0 and 7.
const char* const kErsatz[] = {"Die Übernahme wurde abgebrochen.", "Schließen", "OK", "Abbrechen", "Abbrechen",
                               "Abbrechen",
                               "@1 Zeilen und @2 Spalten konnten nicht übernommen werden (sie bleiben in _ZQ_old.mdb).",
                               "Update"};
}

frmUpdate::frmUpdate(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint),
      ok_(new QPushButton(this)), gefunden_(new QLabel(QStringLiteral("0"), this)),
      fortschritt_(new QProgressBar(this)), timer1_(new QTimer(this))
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - ") + Text(7));
    ok_->setObjectName(QStringLiteral("OKButton"));
    gefunden_->setObjectName(QStringLiteral("lblGefunden"));
    fortschritt_->setObjectName(QStringLiteral("ProgressBar1"));
    auto* label = new QLabel(QStringLiteral("Tabellen bearbeitet:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(label);
    zeile->addWidget(gefunden_);
    zeile->addStretch();
    zeile->addWidget(ok_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(zeile);
    lay->addWidget(fortschritt_);
    QStringList texte;
    basTools::SetzeFormTexte(this, texte);
    ok_->setText(Text(5));
    connect(ok_, &QPushButton::clicked, this, &frmUpdate::OKButton_Click);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setSingleShot(true);
    timer1_->setInterval(50);
    connect(timer1_, &QTimer::timeout, this, &frmUpdate::Updaten);
    timer1_->start();
}

QString frmUpdate::Text(int n) const { return Sprachtexte::Text(QStringLiteral("frmUpdate"), n, QString::fromUtf8(kErsatz[n])); }

void frmUpdate::OKButton_Click()
{
    // While the migration runs, a click only raises the flag, and only when the button shows
    // Text(3). The abbrechen callback returns the flag at its next poll.
    if (laeuft_) {
        if (ok_->text() == Text(3))
            abbrechen_ = true;
        return;
    }
    accept();
}

void frmUpdate::closeEvent(QCloseEvent* event)
{
    // Closing the window is refused while the run is in progress and the button shows Text(4).
    if (laeuft_ && ok_->text() == Text(4))
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmUpdate::reject()
{
    // Esc takes the same rule as closing, so neither can end the dialog in the middle of a
    // migration.
    if (!(laeuft_ && ok_->text() == Text(4)))
        QDialog::reject();
}

void frmUpdate::Updaten()
{
    laeuft_ = true;
    abbrechen_ = false;
    Migration::Rueckmeldung rueck;
    // QProgressBar takes int, so both numbers are capped at INT_MAX.
    rueck.fortschritt = [this](long long wert, long long max) {
        fortschritt_->setMaximum(static_cast<int>(std::min<long long>(max, INT_MAX)));
        fortschritt_->setValue(static_cast<int>(std::min<long long>(wert, INT_MAX)));
    };
    rueck.tabelleFertig = [this](int n) {
        gefunden_->setText(QString::number(n));
        // repaint draws at once, because the migration holds the event loop.
        gefunden_->repaint();
    };
    rueck.abbrechen = [this] {
        // Handing events on here is what lets a click on the button reach OKButton_Click during
        // the run.
        QCoreApplication::processEvents();
        return abbrechen_;
    };
    ergebnis_ = Migration::Updaten(rueck);
    laeuft_ = false;
    // On failure the dialog stays open with the button relabelled, showing Text(0) for a cancel or
    // else the migration's error.
    if (!ergebnis_.erfolg) {
        ok_->setText(Text(1));
        Systemmeldung::Zeige(ergebnis_.abgebrochen ? Text(0) : ergebnis_.fehler);
        return;
    }
    ok_->setText(Text(2));
    // Skipped rows or columns only warn; the two counts fill the placeholders of Text(6), and the
    // dialog then closes.
    if (ergebnis_.NichtUebernommeneZeilen() > 0 || ergebnis_.NichtUebernommeneSpalten() > 0)
        Systemmeldung::Zeige(FuelleParameter(Text(6), QStringList{QString::number(ergebnis_.NichtUebernommeneZeilen()),
                                                                  QString::number(ergebnis_.NichtUebernommeneSpalten())}),
                             QMessageBox::Warning);
    accept();
}
