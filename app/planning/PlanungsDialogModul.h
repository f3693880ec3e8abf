#pragma once
// Hands the core the planning dialog: the main window's command "&erzeugen..." and its toolbar
// button open it.
namespace PlanungsDialogModul {

void Registriere();

} // namespace PlanungsDialogModul
