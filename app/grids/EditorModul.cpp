#include "grids/EditorModul.h"

#include "core/Fensterregister.h"
#include "grids/frmBewertungenAendern.h"

namespace EditorModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmBewertungenÄndern"), [] { return new frmBewertungenAendern; });
}

} // namespace EditorModul
