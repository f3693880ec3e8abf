#include "grids/EditorModul.h"

#include "core/Fensterregister.h"
#include "grids/frmBewertungenAendern.h"
#include "grids/frmTitelBearbeiten.h"

namespace EditorModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmBewertungenÄndern"), [] { return new frmBewertungenAendern; });
    Fensterregister::RegistriereFenster(QStringLiteral("frmTitelBearbeiten"), [] { return new frmTitelBearbeiten; });
}

} // namespace EditorModul
