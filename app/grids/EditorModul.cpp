/*
 * Registers four editor windows with Fensterregister, each under a name with a factory lambda.
 * Three factories build a new window on every call. The search-and-replace factory instead returns
 * frmSuchenErsetzen::Instanz(), so each opening by that name gets whatever that call yields.
 */
#include "grids/EditorModul.h"

#include "core/mainwindow/Fensterregister.h"
#include "grids/frmBewertungenAendern.h"
#include "grids/frmSongDatenAendern.h"
#include "grids/frmSuchenErsetzen.h"
#include "grids/frmTitelBearbeiten.h"

namespace EditorModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmBewertungenÄndern"), [] { return new frmBewertungenAendern; });
    Fensterregister::RegistriereFenster(QStringLiteral("frmTitelBearbeiten"), [] { return new frmTitelBearbeiten; });
    // One window serves every grid.
    Fensterregister::RegistriereFenster(QStringLiteral("frmSuchenErsetzen"), [] { return frmSuchenErsetzen::Instanz(); });
    Fensterregister::RegistriereFenster(QStringLiteral("frmSongDatenÄndern"), [] { return new frmSongDatenAendern; });
}

} // namespace EditorModul
