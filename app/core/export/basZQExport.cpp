/*
 * Exports the open view as a text file. The module's texts give the dialog's title and filter, and
 * option 15 gives the start folder. ExportSchreiber writes the rows, replacing any existing file;
 * a failed write or an exception is reported with the path and the error text.
 */
#include "core/export/basZQExport.h"

#include "core/dialogs/Dateiwahl.h"
#include "core/export/ExportSchreiber.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"

#include "common/FuelleParameter.h"

#include <QApplication>

namespace basZQExport {

namespace {
const QString kModul = QStringLiteral("basZQExport");
}

void ExportiereText(jet::Recordset& rs, QFileDialog* dialog)
{
    if (!dialog || !rs.IsOpen())
        return;
    QStringList texte;
    try {
        Sprachtexte::LadeStrings(kModul, texte);
    } catch (...) {
    }
    Dateiwahl::Anfrage anfrage;
    anfrage.art = Dateiwahl::Art::Speichern;
    anfrage.titel = texte.value(1);
    anfrage.filter = texte.value(0);
    anfrage.endung = QStringLiteral("txt");
    try {
        // A failing option read leaves the folder empty for the dialog to choose.
        anfrage.ordner = basTools::HoleOption(15);
    } catch (...) {
    }
    const QString datei = Dateiwahl::Waehle(anfrage, dialog);
    if (datei.isEmpty())
        return;
    QString fehler;
    try {
        // Success returns at once; a false result falls through to the report with the error
        // Schreibe filled in.
        if (ExportSchreiber::Schreibe(datei, ExportSchreiber::TextExport(rs), false, &fehler))
            return;
    } catch (...) {
        fehler = Systemmeldung::AktuelleFehlerbeschreibung();
    }
    basTools::ZeigeMsgBox(FuelleParameter(texte.value(2), QStringList{datei, fehler}), QApplication::applicationName(), 4);
}

} // namespace basZQExport
