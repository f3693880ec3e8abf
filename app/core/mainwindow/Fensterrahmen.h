#pragma once
// Closes a window where it stands: shown as a child window of the main window, its frame closes
// (which asks the window first), so no empty frame stays behind; alone, the window itself.
class QMdiSubWindow;
class QWidget;

namespace Fensterrahmen {

// False when the window refused to close.
bool SchliesseMitRahmen(QWidget* fenster);
// Stores the window's place under its name, with its frame's place and size when it has one;
// not when minimised or maximised. Errors are ignored: a place not stored loses nothing.
void SpeichereRahmenPos(QWidget* fenster);
// Restores the place stored under the window's name: onto its child-window frame, whose place it
// is, when it has one (the window itself keeps its place in the frame), else onto the window.
// True when a whole place was stored.
bool LadeRahmenPos(QWidget* fenster, bool mitGroesse);
// A child-window frame whose window has a fixed size (equal minimum and maximum, a layout that
// fixes it, or a frame already set up as a dialog's) offers only its close button and stays in
// the normal state, whatever the other child windows do.
bool HatFesteGroesse(const QMdiSubWindow* rahmen);
void HalteFesteGroesse(QMdiSubWindow* rahmen);

} // namespace Fensterrahmen
