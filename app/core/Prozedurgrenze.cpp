/*
 * Runs a window's handler inside a trap: on failure it builds the error text for the exception in
 * flight, shows it in the program's box only after leaving the catch block, and answers false.
 */
#include "core/Prozedurgrenze.h"

#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Systemmeldung.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

bool Prozedurgrenze(QWidget* fenster, const QString& prozedur, const std::function<void()>& handler) noexcept
{
    // Becomes null if the window is destroyed while the handler or the box runs, so the box then
    // gets no parent.
    const QPointer<QWidget> lebt(fenster);
    QString text;
    try {
        const QString modul = fenster ? fenster->objectName() : QString();
        try {
            handler();
            return true;
        } catch (...) {
            text = Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                             Systemmeldung::AktuelleFehlerbeschreibung(), prozedur, modul,
                                             QStringLiteral("Formular"));
        }
    } catch (...) {
        text = QStringLiteral("Error 1 (unknown error) in procedure ") + prozedur;
    }
    // The box outside the catch: what it lets run may fail again without a second error in flight.
    try {
        basTools::ZeigeMsgBox(text, QApplication::applicationDisplayName(), 4, std::nullopt, -1, lebt.data());
    } catch (...) {
    }
    return false;
}
