/*
 * Makes the list analysis and title display windows known to the main window, each by its name
 * with a factory.
 */
#include "statistics/StatistikModul.h"

#include "statistics/frmListenAnalyse.h"
#include "statistics/frmTitelAnzeige.h"

#include "core/mainwindow/Fensterregister.h"

namespace StatistikModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmListenAnalyse"), [] { return new frmListenAnalyse; });
    Fensterregister::RegistriereFenster(QStringLiteral("frmTitelAnzeige"), [] { return new frmTitelAnzeige; });
}

} // namespace StatistikModul
