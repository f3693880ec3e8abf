/*
 * Registers a factory for each of the module's three windows with the core's window register,
 * keyed by the window's class name. Each factory makes a new window without a parent every time it
 * is called.
 */
#include "import/EinleseModul.h"

#include "core/mainwindow/Fensterregister.h"
#include "import/frmAktionenAnzeigen.h"
#include "import/frmDateinameSplit.h"
#include "import/frmMusikDatenSuchen.h"

namespace EinleseModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmMusikDatenSuchen"), [] { return new frmMusikDatenSuchen; });
    Fensterregister::RegistriereFenster(QStringLiteral("frmDateinameSplit"), [] { return new frmDateinameSplit; });
    Fensterregister::RegistriereFenster(QStringLiteral("frmAktionenAnzeigen"), [] { return new frmAktionenAnzeigen; });
}

} // namespace EinleseModul
