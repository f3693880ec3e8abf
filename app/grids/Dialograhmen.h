#pragma once
// The editing windows are dialogs of a fixed size, whether the main window shows them as child
// windows or they stand alone (the player's single-title editor): no minimise and maximise
// buttons, a frame wide enough for the caption, centred over the child-window area or the screen;
// closing one goes through Fensterrahmen::SchliesseMitRahmen, so no empty frame stays behind.
class QEvent;
class QWidget;

namespace grids {

// Call from the window's constructor: a window without parent stands alone as a fixed dialog.
void MacheDialog(QWidget* fenster);
// Call from the window's event(): sets the frame up when the window enters a child-window frame.
void DialograhmenEreignis(QWidget* fenster, QEvent* e);
// Call from the window's showEvent(): fixes the size and centres the frame.
void ZeigeDialograhmen(QWidget* fenster);

} // namespace grids
