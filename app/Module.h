#pragma once
// The program's modules register their windows and routines with the main window's routing; the
// program does this once at its start, before the first window.
namespace Module {

void RegistriereAlle();

} // namespace Module
