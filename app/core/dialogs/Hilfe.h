#pragma once
// The program's help object (HilfeObjekt) and the help folders by language.
#include <QString>

namespace shell { class HilfeViewer; }

namespace Hilfe {

// "<language id>_ZQHlp" in the shipped folder when it exists, else "<language id>_ZQmini-Hlp".
QString HilfedateiFuer(int sprachId);
// The short help "<language id>_ZQmini-Hlp" in the shipped folder.
QString KurzhilfeFuer(int sprachId);
// Hands the help window its title and tab texts in the program's language.
void SetzeTexte(shell::HilfeViewer& viewer);

// The shared help object, made on first use with the help of the present language.
shell::HilfeViewer& HilfeObjekt();
void GibHilfeObjektFrei();

} // namespace Hilfe
