#pragma once
// The error trap of a window's handler: a failure ends the handler and is shown in the program's
// own message box as "Error <number> (<description>) in procedure <name> of Formular <window>";
// the program goes on. Nothing of the window is touched after the box (it may have gone).
// False when the handler failed.
#include <QString>

#include <functional>

class QWidget;

bool Prozedurgrenze(QWidget* fenster, const QString& prozedur, const std::function<void()>& handler) noexcept;
