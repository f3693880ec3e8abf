#pragma once
// The windows and routines that the main window's commands reach, registered by the modules
// that build them (a module registers from its own init call at start). A command whose target
// is not registered is disabled in the menus and toolbar and runs nothing.
#include <QString>

#include <functional>

class QWidget;

namespace Fensterregister {

// Makes a new object of the window; its object name is the window's name.
using Fabrik = std::function<QWidget*()>;
void RegistriereFenster(const QString& fenster, Fabrik fabrik);
bool HatFenster(const QString& fenster);
QWidget* ErzeugeFenster(const QString& fenster);   // null when not registered

using Routine = std::function<void()>;
void RegistriereRoutine(const QString& name, Routine routine);
bool HatRoutine(const QString& name);
// Runs the routine; false when none is registered.
bool RufeRoutine(const QString& name);

// Forgets every registration (tests).
void LeereRegister();

} // namespace Fensterregister
