/*
 * Opens one collection list by its id, registers the window with the main window under that id,
 * and shows the list's titles in a grid. The caption shows the row count. Entlade saves the grid
 * layout and gives up the registration.
 */
#include "lists/frmSammelListe.h"

#include "lists/ListenDaten.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/mainwindow/frmMain.h"
#include "common/FuelleParameter.h"
#include "grids/TitelDaten.h"

#include <QComboBox>

frmSammelListe::frmSammelListe(QWidget* parent) : ListenFenster(QStringLiteral("frmSammelListe"), parent) {}

bool frmSammelListe::OeffneDaten()
{
    const std::optional<QString> titel = listen::ListenDaten(DB().TitelDB).ListenTitel(listenID_);
    // An id with no list title shows a warning naming the id, and the window does not open.
    if (!titel) {
        Systemmeldung::Zeige(FuelleParameter(Text(4), QStringList{QString::number(listenID_)}), QMessageBox::Warning);
        return false;
    }
    listenTitel_ = *titel;
    frmMain* haupt = frmMain::Instanz();
    if (haupt) {
        // If the main window refuses the registration, a warning names the list and the window
        // does not open.
        if (!haupt->FuegeFormularHinzu(listenID_, this)) {
            Systemmeldung::Zeige(FuelleParameter(Text(5), QStringList{listenTitel_}), QMessageBox::Warning);
            return false;
        }
        // Without a main window the flag stays false, so Entlade later does nothing.
        registriert_ = true;
    }
    BindeGitter(grids::OeffneTitelDaten("AlleTitelAusListe", {jet::Value(static_cast<long long>(listenID_))}));
    gezeigt_ = Anzahl();
    SetzeCaption(gezeigt_, true);
    return true;
}

void frmSammelListe::Aktualisieren()
{
    if (!Geladen())
        return;
    Controller().AktualisiereGitter();
    gezeigt_ = Anzahl();
    SetzeCaption(gezeigt_, false);
}

void frmSammelListe::SetzeCaption(qint64 anzahl, bool)
{
    setWindowTitle(listenTitel_ + QStringLiteral(" [") + QString::number(anzahl) + QLatin1Char(']'));
}

// Adding is allowed only when the combo box names a different list, so titles are never pasted
// into the list they come from.
bool frmSammelListe::DarfHinzufuegen() const { return Combo()->currentText() != listenTitel_; }

void frmSammelListe::Entlade()
{
    // Only a registered window saves its grid format and removes itself from the main window, and
    // the flag is cleared so a second call does nothing.
    if (!registriert_)
        return;
    if (Geladen())
        Controller().saveGridFormat();
    if (frmMain* haupt = frmMain::Instanz())
        haupt->EntferneFormular(listenID_, this);
    registriert_ = false;
}
