#pragma once
// The file and folder pickers of the core windows (QFileDialog). Tests put a target in place of
// the dialog and answer for the user.
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace Dateiwahl {

enum class Art { Speichern, Oeffnen, Ordner };

struct Anfrage {
    Art art = Art::Speichern;
    QString titel;
    QString ordner;          // initial folder; empty: the dialog's own
    QString filter;          // "Text (*.txt)"; several joined by ";;"
    QString dateiname;       // proposed name
    QString endung;          // default suffix without the dot
};

// The chosen path (a folder for Art::Ordner), or the empty text on cancel. Uses `dialog` when
// given (set up for this request), else a dialog of its own owned by `besitzer`. The dialog
// never changes the process's current folder.
QString Waehle(const Anfrage& anfrage, QFileDialog* dialog = nullptr, QWidget* besitzer = nullptr);

using Ziel = std::function<QString(const Anfrage&)>;
void SetzeZiel(Ziel ziel);   // an empty target shows the dialog again

} // namespace Dateiwahl
