#include "import/EinleseModul.h"

#include "core/Fensterregister.h"
#include "import/frmMusikDatenSuchen.h"

namespace EinleseModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmMusikDatenSuchen"), [] { return new frmMusikDatenSuchen; });
}

} // namespace EinleseModul
