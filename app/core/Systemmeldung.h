#pragma once
// The system's message box with an OK button and the program's title, for error reports that do
// not go through the program's own message box. Tests redirect it to see what would be shown.
#include <QMessageBox>
#include <QString>

#include <functional>

namespace Systemmeldung {

using Ziel = std::function<void(const QString& text, QMessageBox::Icon symbol)>;

void Zeige(const QString& text, QMessageBox::Icon symbol = QMessageBox::NoIcon);
// Replaces where the messages go; an empty target restores the message box.
void SetzeZiel(Ziel ziel);

// "Error <number> (<description>) in procedure <name> of Modul <module>"
QString Fehlertext(int nummer, const QString& beschreibung, const QString& prozedur, const QString& modul,
                   const QString& art = QStringLiteral("Modul"));

// Number and description of the exception being handled (call inside a catch block); a refused
// condition's description is the language table's text for it.
int AktuelleFehlernummer();
QString AktuelleFehlerbeschreibung();

} // namespace Systemmeldung
