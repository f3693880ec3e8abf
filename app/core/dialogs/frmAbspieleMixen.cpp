/*
 * Runs an AbspieleMischer over the title database from one button whose role follows the state:
 * Start begins the run, Laeuft cancels it, and Schliessen closes the window. Lauf drives the mixer
 * step by step in the GUI thread. It updates the progress bar and calls processEvents between
 * steps, so the button, Esc and the close box are handled during the run. reject and closeEvent
 * turn a close during a run into a cancel plus a deferred accept, and showEvent resets a finished
 * dialog for the next opening.
 */
#include "core/dialogs/frmAbspieleMixen.h"

#include "core/dialogs/AbspieleMischer.h"
#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/dialogs/frmMsgBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmAbspieleMixen::frmAbspieleMixen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      hinweis_(new QLabel(this)),
      but_(new QPushButton(this)),
      fortschritt_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmAbspieleMixen"));
    hinweis_->setObjectName(QStringLiteral("lblHinweis"));
    but_->setObjectName(QStringLiteral("cmdBut"));
    fortschritt_->setObjectName(QStringLiteral("ProgressBar1"));
    setFixedSize(6375 / 15, 2655 / 15);

    hinweis_->setWordWrap(true);
    hinweis_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    but_->setFixedSize(1575 / 15, 375 / 15);
    fortschritt_->setTextVisible(false);
    fortschritt_->setValue(fortschritt_->minimum());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hinweis_, 1);
    layout->addWidget(but_, 0, Qt::AlignHCenter);
    layout->addWidget(fortschritt_);
    frmBilder::Instanz().MachBalkenKachel(this);

    basTools::SetzeFormTexte(this, texte_);
    basTools::ErfasseFormTexte(this);
    texte_.resize(std::max<qsizetype>(texte_.size(), 9));
    setWindowTitle(QApplication::applicationName() + texte_.at(8));
    // The hint is texts 7, 6 and 5 run together, then a line break and text 4.
    hinweis_->setText(texte_.at(7) + texte_.at(6) + texte_.at(5) + u'\n' + texte_.at(4));
    SetzeZustand(Zustand::Start);
    connect(but_, &QPushButton::clicked, this, &frmAbspieleMixen::cmdBut_Click);
}

frmAbspieleMixen::~frmAbspieleMixen() = default;

void frmAbspieleMixen::SetzeZustand(Zustand z)
{
    zustand_ = z;
    // Button caption per state: Start uses text 3, Laeuft text 2, Schliessen text 1.
    but_->setText(texte_.at(z == Zustand::Start ? 3 : z == Zustand::Laeuft ? 2 : 1));
}

void frmAbspieleMixen::cmdBut_Click()
{
    switch (zustand_) {
    case Zustand::Schliessen:
        accept();
        return;
    case Zustand::Laeuft:
        if (mischer_)
            mischer_->Abbrechen();
        return;
    case Zustand::Start:
        Lauf();
        return;
    }
}

void frmAbspieleMixen::Lauf()
{
    try {
        // Each run builds a new mixer and replaces the one from any earlier run.
        mischer_ = std::make_unique<AbspieleMischer>(DB().TitelDB, stapel_);
        const std::int64_t n = mischer_->Beginne();
        // With no titles the button goes straight to closing and the bar is left untouched.
        if (n == 0) {
            SetzeZustand(Zustand::Schliessen);
            return;
        }
        SetzeZustand(Zustand::Laeuft);
        // A single title fills the bar at once.
        fortschritt_->setRange(n == 1 ? 0 : 1, static_cast<int>(std::min<std::int64_t>(n, INT32_MAX)));
        fortschritt_->setValue(fortschritt_->minimum());
        while (mischer_->Schritt()) {
            fortschritt_->setValue(static_cast<int>(std::min<std::int64_t>(mischer_->Erledigt(), INT32_MAX)));
            if (zwischen_)
                zwischen_();
            QCoreApplication::processEvents();
        }
        fortschritt_->setValue(fortschritt_->maximum());
    } catch (...) {
        // The batches written before the error keep their times.
        basTools::ZeigeMsgBox(Systemmeldung::AktuelleFehlerbeschreibung(), texte_.at(0), 4, std::nullopt, -1, this);
    }
    // Reached after success, cancel or error, so the button always ends as the close button.
    SetzeZustand(Zustand::Schliessen);
    // Set by reject while the run went on; the close that was asked for is carried out now.
    if (schliessenNachLauf_)
        accept();
}

void frmAbspieleMixen::reject()
{
    // Esc and the close box during a run cancel it first; the window closes when it has ended.
    if (zustand_ == Zustand::Laeuft) {
        if (mischer_)
            mischer_->Abbrechen();
        schliessenNachLauf_ = true;
        return;
    }
    QDialog::reject();
}

void frmAbspieleMixen::closeEvent(QCloseEvent* event)
{
    if (zustand_ == Zustand::Laeuft) {
        // Ignoring the event keeps the window open until Lauf has returned.
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

void frmAbspieleMixen::showEvent(QShowEvent* event)
{
    // The main window keeps one instance: a new opening starts again.
    if (zustand_ == Zustand::Schliessen) {
        // Also clears a close request left over from the earlier run, so the new run does not end
        // with an immediate accept.
        schliessenNachLauf_ = false;
        fortschritt_->reset();
        SetzeZustand(Zustand::Start);
    }
    QDialog::showEvent(event);
}
