#pragma once
// Greyed texts stay readable: every window's unavailable labels, boxes and buttons are drawn in a
// grey that reads with a contrast of at least 4.5:1 on the grounds the program's windows lie on.
#include <QColor>

namespace Lesbarkeit {

inline constexpr double kMindestkontrast = 4.5;

// Relative luminance of a colour (sRGB, as the accessibility guidelines count it).
double Leuchtdichte(const QColor& c);
double Kontrast(const QColor& a, const QColor& b);

// `text`, moved towards black on a light ground (white on a dark one) until it reads with a
// contrast of 4.5:1 on `grund`.
QColor Lesbar(const QColor& text, const QColor& grund);

// Sets the application's greyed text colours (window text, text, button text) to what reads on
// the window colour, the shade a group box's frame fills, the buttons and the pictures that
// dialogs are tiled with. Runs by itself once the application has its palette.
void MachGrauLesbar();

} // namespace Lesbarkeit
