#pragma once
// The main window's routing: which window each command opens (instance, how it is shown,
// properties set before showing, in order) and which routine of another module it runs.
#include <QString>
#include <QVariant>

#include <vector>

namespace Befehlstabelle {

enum class Instanz {
    Gemeinsam,   // one shared window object, made on first use and kept
    Neu,         // a new window object each time
};

enum class Anzeige {
    Kind,        // modeless child window in the main window's MDI area
    Fenster,     // modeless top-level window
    Modal,
};

// A property set before the window is shown: a fixed value, or text n of the main window.
struct Eigenschaft {
    QString name;         // "Fensterstatus" sets the window state to normal, "Caption" the caption
    QVariant wert;
    int text = -1;        // >= 0: text n of the main window's texts instead of `wert`
};

struct Fensterbefehl {
    QString befehl;                       // menu entry or routine name
    QString fenster;                      // the window's object name
    Instanz instanz;
    Anzeige anzeige;
    bool besitzer = false;                // owned by the main window (stays above it)
    std::vector<Eigenschaft> vorher = {};
    QString nachher = {};                 // method called once shown ("InitTab")
    QStringList nachherArgumente = {};
    bool nachVorn = false;                // brought to the front after showing
    bool freigeben = false;               // released after its modal use
};

// Commands that open a window, in menu order.
const std::vector<Fensterbefehl>& Fensterbefehle();
const Fensterbefehl* FensterbefehlFuer(const QString& befehl);

// Commands that run a routine another module registers (Fensterregister) under the same name.
const QStringList& Routinenbefehle();

// Commands that close or replace the database: refused while the player window is loaded or a
// planning runs.
const QStringList& Datenbankersetzer();

// Toolbar button keys and drop-down entry keys, each with the menu command it runs.
struct Zuordnung {
    QString taste;
    QString befehl;
};
const std::vector<Zuordnung>& Toolbartasten();
const std::vector<Zuordnung>& Dropdowneintraege();
QString BefehlFuerTaste(const QString& taste);     // empty: runs nothing
QString BefehlFuerEintrag(const QString& eintrag);

} // namespace Befehlstabelle
