#pragma once
// Hands the core the windows of this module: the scan dialog (the main window's command
// "mnuDBmp3suchen" and its toolbar button "DatenEinlesen"), the file-name split and the actions
// dialog (the grids' commands "Splitten", "Taggen" and the copy buttons of the list windows).
namespace EinleseModul {

void Registriere();

} // namespace EinleseModul
