/*
 * Creates or removes the login autostart entry named kName, pointing at the running executable
 * without arguments.
 */
#include "core/start/basAutoStart.h"

#include "core/start/AutostartEintrag.h"

#include <QCoreApplication>

namespace basAutoStart {

void SetzeAutostart(bool an)
{
    if (an)
        AutostartEintrag::Erzeuge(kName, QCoreApplication::applicationFilePath(), {});
    else
        AutostartEintrag::Entferne(kName);
}

} // namespace basAutoStart
