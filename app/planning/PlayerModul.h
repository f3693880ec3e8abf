#pragma once
// Hands the core the player window: the main window's command, the first window of the start
// and the second start's request to show the program.
namespace PlayerModul {

void Registriere();

} // namespace PlayerModul
