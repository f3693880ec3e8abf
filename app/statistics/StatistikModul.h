#pragma once
// Registers the statistics windows with the main window.
namespace StatistikModul {
void Registriere();
}
