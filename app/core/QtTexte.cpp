/*
 * Loads no Qt translation for any locale: Lade always answers false.
 */
#include "core/QtTexte.h"

namespace QtTexte {

bool Lade(const QLocale&) { return false; }

} // namespace QtTexte
