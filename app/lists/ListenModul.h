#pragma once
// Hands the core the list windows: the title list, the collection list windows, the list
// explorer, the two scans and the searches; sets the grids' road to a collection list's window.
#include <QtGlobal>

namespace ListenModul {

void Registriere();

// The one way a collection list is shown: its open window is read again, set to the normal
// state and brought to the front; without one a new window opens on the list.
void ZeigeSammelListe(qint64 ListenID);

} // namespace ListenModul
