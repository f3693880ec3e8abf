/*
 * Registers factories for three core windows by name with the window register; each factory makes
 * a new window, parented to the main window's instance, each time it is called.
 */
#include "core/Kernfenster.h"

#include "core/Fensterregister.h"
#include "core/dlgTipps.h"
#include "core/frmAbspieleMixen.h"
#include "core/frmMain.h"
#include "core/frmOptions.h"

namespace Kernfenster {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmOptions"), [] { return new frmOptions(frmMain::Instanz()); });
    Fensterregister::RegistriereFenster(QStringLiteral("dlgTipps"), [] { return new dlgTipps(frmMain::Instanz()); });
    Fensterregister::RegistriereFenster(QStringLiteral("frmAbspieleMixen"),
                                        [] { return new frmAbspieleMixen(frmMain::Instanz()); });
}

} // namespace Kernfenster
