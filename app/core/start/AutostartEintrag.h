#pragma once
// The desktop's autostart entry (XDG autostart: a .desktop file in $XDG_CONFIG_HOME/autostart,
// else ~/.config/autostart): what the session starts when the user logs in.
#include <QString>
#include <QStringList>

namespace AutostartEintrag {

// The folder of the autostart entries.
QString Ordner();
// The entry's file for a shortcut name.
QString Datei(const QString& name);

// The text of the entry: an application named `name` that runs `ziel` with `argumente`,
// quoted as the desktop-entry format asks.
QString Inhalt(const QString& name, const QString& ziel, const QStringList& argumente);

// Writes the entry (replacing one of the same name); false when it cannot be written.
bool Erzeuge(const QString& name, const QString& ziel, const QStringList& argumente);
// Removes the entry; true also when there is none.
bool Entferne(const QString& name);

} // namespace AutostartEintrag
