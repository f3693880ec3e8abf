#pragma once
// What the search windows share of their look: the main window's background picture tiled over
// the window with one tile across (again at every new size), and the pictures of the cancel and
// the OK or search button.
class QPushButton;
class QWidget;

namespace suchfenster {

// Tiles the main window's background picture over `fenster`; call it from the window's resize.
void Hintergrund(QWidget* fenster);
// Cancel gets the cancel picture; the other button the search picture of the main toolbar
// (`suchen`) or the OK picture.
void Knopfbilder(QPushButton* abbrechen, QPushButton* ausfuehren, bool suchen);

} // namespace suchfenster
