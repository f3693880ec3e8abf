/*
 * Registers a factory with the window register that makes a new frmAuswahlAuto under that name.
 */
#include "planning/PlanungsDialogModul.h"

#include "core/mainwindow/Fensterregister.h"
#include "planning/frmAuswahlAuto.h"

namespace PlanungsDialogModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmAuswahlAuto"), [] { return new frmAuswahlAuto; });
}

} // namespace PlanungsDialogModul
