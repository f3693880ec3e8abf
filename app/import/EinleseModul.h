#pragma once
// Hands the core the scan dialog: the main window's command "mnuDBmp3suchen" and its toolbar
// button "DatenEinlesen" open it.
namespace EinleseModul {

void Registriere();

} // namespace EinleseModul
