#pragma once
// Registers the options dialog, the tip of the day and the shuffle of last plays with the main
// window's routing, under the window names its commands use.
namespace Kernfenster {

void Registriere();

} // namespace Kernfenster
