#include "statistics/StatistikModul.h"

#include "statistics/frmListenAnalyse.h"

#include "core/Fensterregister.h"

namespace StatistikModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmListenAnalyse"), [] { return new frmListenAnalyse; });
}

} // namespace StatistikModul
