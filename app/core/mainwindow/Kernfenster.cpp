/*
 * Registers three windows under their class names. Each factory builds a new object at every call
 * and asks frmMain::Instanz for the parent at that moment, so the main window must exist when a
 * command runs, not when Registriere runs.
 */
#include "core/mainwindow/Kernfenster.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/dlgTipps.h"
#include "core/dialogs/frmAbspieleMixen.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmOptions.h"

namespace Kernfenster {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmOptions"), [] { return new frmOptions(frmMain::Instanz()); });
    Fensterregister::RegistriereFenster(QStringLiteral("dlgTipps"), [] { return new dlgTipps(frmMain::Instanz()); });
    Fensterregister::RegistriereFenster(QStringLiteral("frmAbspieleMixen"),
                                        [] { return new frmAbspieleMixen(frmMain::Instanz()); });
}

} // namespace Kernfenster
