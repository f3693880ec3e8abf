#pragma once
// Message texts of modules and windows by number, from tblSprachen of the language database in
// the column of the user's language. While the main connection to it is not open yet (the
// database opening reports its failures before that), the shipped file is read directly.
#include <QString>
#include <QStringList>

namespace Sprachtexte {

// The language column for a language id: 1031 for German, else 1033.
int SpracheFuer(int sprachId);
// The language id of the user's locale: 1031 for German and its regional variants, else 1033.
int SprachIdDesSystems();

// Fills `texte` by ControlIndex with the "String" rows of `formular`. Errors reach the caller.
void LadeStrings(const QString& formular, QStringList& texte);

// Text `nummer` of `formular`, or `ersatz` when it cannot be read.
QString Text(const QString& formular, int nummer, const QString& ersatz = {});

} // namespace Sprachtexte
