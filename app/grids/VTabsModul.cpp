/*
 * Registers a factory under "frmVTabsBearbeiten", so the window register creates the editor on
 * demand.
 */
#include "grids/VTabsModul.h"

#include "core/mainwindow/Fensterregister.h"
#include "grids/frmVTabsBearbeiten.h"

namespace VTabsModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmVTabsBearbeiten"), [] { return new frmVTabsBearbeiten; });
}

} // namespace VTabsModul
