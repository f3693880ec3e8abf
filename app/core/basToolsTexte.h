#pragma once
// Texts of windows, modules and classes from tblSprachen of the language database. A window's
// controls are addressed by their Qt object names (the design's names): a control of a control
// array carries its index in the property "ControlIndex"; toolbar buttons are the toolbar's
// actions named by their keys; a drop-down button's entries are the entries of its menu.
#include <QLocale>
#include <QString>
#include <QStringList>

class QWidget;

namespace basTools {

// The Windows language identifier of a locale (German in Germany 1031, Switzerland 2055,
// Austria 3079, Luxembourg 4103, Liechtenstein 5127; English US 1033; French 1036 ...).
int LangIdAusLocale(const QLocale& locale);
// The identifier of the user's locale (the default QLocale).
int GetUserDefaultLangID();

// Decides SprachID (German variants fold to 1031, a language without columns falls back to
// 1033), fills `strings` with the window's message texts and sets its controls' texts. Ignores
// every error: what cannot be read stays as it was.
void SetzeFormTexte(QWidget* form, QStringList& strings);
// Fills `strings` with the message texts of `name` in the column of the exact language id of
// the user's locale (German variants are not folded here), else 1033. Errors reach the caller.
void LadeStrings(const QString& name, QStringList& strings);
// Developer mode: records the window's controls and their present texts as 1031 rows.
void ErfasseFormTexte(QWidget* form);

} // namespace basTools
