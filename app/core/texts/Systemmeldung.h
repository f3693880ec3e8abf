#pragma once
// The system's message box with an OK button and the program's title, for error reports that do
// not go through the program's own message box. Tests redirect it to see what would be shown.
#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>

namespace jet {
class JetError;
}

namespace Systemmeldung {

using Ziel = std::function<void(const QString& text, QMessageBox::Icon symbol)>;

void Zeige(const QString& text, QMessageBox::Icon symbol = QMessageBox::NoIcon);
// Replaces where the messages go; an empty target restores the message box.
void SetzeZiel(Ziel ziel);

// "Error <number> (<description>) in procedure <name> of Modul <module>"
QString Fehlertext(int nummer, const QString& beschreibung, const QString& prozedur, const QString& modul,
                   const QString& art = QStringLiteral("Modul"));

// Number and description of the exception being handled (call inside a catch block); a refused
// condition's description is the language table's text for it, an error of the database platform
// is described as JetBeschreibung says.
int AktuelleFehlernummer();
QString AktuelleFehlerbeschreibung();
// The same description for a caught exception.
QString Beschreibung(const std::exception& fehler);

// An error of the database platform in the user's language: the language table's sentence for
// its number (module "jet"), then, on a line of its own, the engine's own text where it has one.
// A file error that names its place (jet::FileError) names it in that sentence: the disk of a
// place that is full, a folder that cannot be written; else on a line of its own.
// Numbers the platform does not define keep their text.
QString JetBeschreibung(const jet::JetError& fehler);

} // namespace Systemmeldung
