#pragma once
// Qt's own texts (standard buttons, file dialogs, key names) in the interface's language, from
// the distribution's Qt translations.
#include <QLocale>

namespace QtTexte {

// Installs Qt's translation for `sprache` into the application; true when one was found.
bool Lade(const QLocale& sprache);

} // namespace QtTexte
