#pragma once
// Registers the lookup table editor with the main window's routing, so the four table commands
// open it.
namespace VTabsModul {
void Registriere();
}
