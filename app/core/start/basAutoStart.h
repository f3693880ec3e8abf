#pragma once
// The start-with-login shortcut "Quilvaren starten": created or removed when the user switches
// the option; nothing is reported, the option line keeps the box's state either way.
#include <QString>

namespace basAutoStart {

inline const QString kName = QStringLiteral("Quilvaren starten");

// On: the shortcut to the program's own executable (as it runs now), no arguments. Off: removed.
void SetzeAutostart(bool an);

} // namespace basAutoStart
