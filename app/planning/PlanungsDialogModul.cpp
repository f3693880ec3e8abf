#include "planning/PlanungsDialogModul.h"

#include "core/Fensterregister.h"
#include "planning/frmAuswahlAuto.h"

namespace PlanungsDialogModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmAuswahlAuto"), [] { return new frmAuswahlAuto; });
}

} // namespace PlanungsDialogModul
