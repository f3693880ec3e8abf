/*
 * Shows a QFileDialog set up from an Anfrage, unless a target was set with SetzeZiel; that target
 * then answers instead. The target sits in one function-local static shared by every call.
 */
#include "core/dialogs/Dateiwahl.h"

#include <QFileDialog>

#include <memory>

namespace Dateiwahl {

namespace {
Ziel& AktuellesZiel()
{
    static Ziel ziel;
    return ziel;
}
} // namespace

void SetzeZiel(Ziel ziel) { AktuellesZiel() = std::move(ziel); }

QString Waehle(const Anfrage& anfrage, QFileDialog* dialog, QWidget* besitzer)
{
    // A non-empty target answers alone, and no dialog is built or touched.
    if (AktuellesZiel())
        return AktuellesZiel()(anfrage);
    // A dialog made here is freed when Waehle returns; a dialog passed in by the caller is not.
    std::unique_ptr<QFileDialog> eigener;
    if (!dialog) {
        eigener = std::make_unique<QFileDialog>(besitzer);
        dialog = eigener.get();
    }
    dialog->setWindowTitle(anfrage.titel);
    // "A (*.a);;B (*.b)" gives two filters; an empty filter text gives an empty list.
    dialog->setNameFilters(anfrage.filter.isEmpty() ? QStringList{} : anfrage.filter.split(QStringLiteral(";;")));
    dialog->setDefaultSuffix(anfrage.endung);
    // Save mode never asks about overwriting; a caller that cares must check itself.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setOption(QFileDialog::ShowDirsOnly, anfrage.art == Art::Ordner);
    switch (anfrage.art) {
    case Art::Speichern:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case Art::Oeffnen:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case Art::Ordner:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        break;
    }
    if (!anfrage.ordner.isEmpty())
        dialog->setDirectory(anfrage.ordner);
    dialog->selectFile(anfrage.dateiname);
    // Cancel, or acceptance with nothing selected, gives the empty text. Otherwise only the first
    // selected path is returned.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

} // namespace Dateiwahl
