/*
 * RegistriereAlle calls the Registriere of each of seven modules in turn; a module added to the
 * program is reached only once it is listed here.
 */
#include "Module.h"

#include "grids/EditorModul.h"
#include "grids/VTabsModul.h"
#include "import/EinleseModul.h"
#include "lists/ListenModul.h"
#include "planning/PlanungsDialogModul.h"
#include "planning/PlayerModul.h"
#include "statistics/StatistikModul.h"

namespace Module {

void RegistriereAlle()
{
    PlayerModul::Registriere();
    PlanungsDialogModul::Registriere();
    EinleseModul::Registriere();
    VTabsModul::Registriere();
    EditorModul::Registriere();
    ListenModul::Registriere();
    StatistikModul::Registriere();
}

} // namespace Module
