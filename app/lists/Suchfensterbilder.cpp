/*
 * Two helpers for the search windows' look. Hintergrund hands the window to frmBilder for its
 * tiled background with a count of one. Knopfbilder sets the style's icons, and for the action
 * button uses the main window's search icon when asked and available.
 */
#include "lists/Suchfensterbilder.h"

#include "core/dialogs/frmBilder.h"
#include "core/mainwindow/frmMain.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

namespace suchfenster {

void Hintergrund(QWidget* fenster)
{
    int anzahl = 1;
    frmBilder::Instanz().MachZQKachel(fenster, anzahl);
}

void Knopfbilder(QPushButton* abbrechen, QPushButton* ausfuehren, bool suchen)
{
    const QStyle* stil = QApplication::style();
    abbrechen->setIcon(stil->standardIcon(QStyle::SP_DialogCancelButton));
    QIcon bild;
    if (suchen && frmMain::Instanz())
        bild = frmMain::Instanz()->imgTBIcons().value(QStringLiteral("Suchen"));
    ausfuehren->setIcon(bild.isNull() ? stil->standardIcon(QStyle::SP_DialogOkButton) : bild);
}

} // namespace suchfenster
