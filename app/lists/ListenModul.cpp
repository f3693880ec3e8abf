/*
 * Registers a factory for each list and search window with the window register, keyed by its
 * object name, and gives the grids a callback that shows a collection list by its ID.
 * ZeigeSammelListe asks the main window for a child open on that list ID. If it finds one, it
 * refreshes the window and brings it forward. Otherwise the main window opens a new frmSammelListe
 * child, with the ID passed as its "liste" parameter.
 */
#include "lists/ListenModul.h"

#include "lists/frmExplorer.h"
#include "lists/frmSammelListe.h"
#include "lists/frmTitelliste.h"
#include "lists/Scandialoge.h"
#include "lists/Bereichssuchen.h"
#include "lists/frmBewertungenSuchen.h"
#include "lists/frmSQLEingabe.h"
#include "lists/frmSchnellSuche.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/texts/Systemmeldung.h"
#include "core/mainwindow/frmMain.h"
#include "grids/Titeltransfer.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ListenModul {

void Registriere()
{
    using Fensterregister::RegistriereFenster;
    RegistriereFenster(QStringLiteral("frmTitelliste"), [] { return new frmTitelliste; });
    RegistriereFenster(QStringLiteral("frmSammelListe"), [] { return new frmSammelListe; });
    RegistriereFenster(QStringLiteral("frmExplorer"), [] { return new frmExplorer; });
    RegistriereFenster(QStringLiteral("frmGleicheTitelUndInterpreten"), [] { return new frmGleicheTitelUndInterpreten; });
    RegistriereFenster(QStringLiteral("frmLeichenSuchen"), [] { return new frmLeichenSuchen; });
    RegistriereFenster(QStringLiteral("frmSchnellSuche"), [] { return new frmSchnellSuche; });
    RegistriereFenster(QStringLiteral("frmBewertungenSuchen"), [] { return new frmBewertungenSuchen; });
    RegistriereFenster(QStringLiteral("frmSQLEingabe"), [] { return new frmSQLEingabe; });
    RegistriereFenster(QStringLiteral("frmZeitfelderSuchen"), [] { return new frmZeitfelderSuchen; });
    RegistriereFenster(QStringLiteral("frmZahlenFelderSuchen"), [] { return new frmZahlenFelderSuchen; });
    // The grids get a callback, so a grid can show a collection list without including this
    // module; the lambda only forwards the ID.
    grids::SetzeZeigeSammelListe([](qint64 id) { ZeigeSammelListe(id); });
}

void ZeigeSammelListe(qint64 ListenID)
{
    frmMain* haupt = frmMain::Instanz();
    // Without a main window there is no open window to find and no place to open one, so nothing
    // happens.
    if (!haupt)
        return;
    // The cast yields null when no child is open on that ID or the child is no collection list
    // window; in either case a new window opens below.
    if (auto* offen = qobject_cast<frmSammelListe*>(haupt->Formular(ListenID))) {
        // A failed refresh is shown as a message, but the window is still brought forward.
        try {
            offen->Aktualisieren();
        } catch (...) {
            Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
        }
        auto* rahmen = qobject_cast<QMdiSubWindow*>(offen->parentWidget());
        if (rahmen) {
            // Only the minimised and maximised bits are cleared, so a minimised frame comes back
            // at normal size and any other state bits stay as they were.
            rahmen->setWindowState(rahmen->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            rahmen->show();
            if (rahmen->mdiArea())
                rahmen->mdiArea()->setActiveSubWindow(rahmen);
            rahmen->raise();
        } else {
            // A window that sits in no MDI frame is restored and raised by itself.
            offen->showNormal();
            offen->raise();
        }
        return;
    }
    haupt->OeffneKind(QStringLiteral("frmSammelListe"), {{QStringLiteral("liste"), QVariant::fromValue<qint64>(ListenID)}});
}

} // namespace ListenModul
