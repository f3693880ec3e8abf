#pragma once
// The ten default priority colours (priority 1 to 10) and the background of the charts.
#include <QColor>
#include <QString>

#include <QVector>

#include <array>

namespace Vorrangfarben {

// Background of the drawing boxes: RGB(180, 200, 220).
inline QColor Hintergrund() { return QColor(180, 200, 220); }

// Element i is the colour of priority i + 1.
inline const std::array<QColor, 10>& Standard()
{
    static const std::array<QColor, 10> farben = {
        QColor(255, 255, 255), QColor(204, 204, 204), QColor(136, 136, 136), QColor(255, 0, 255),
        QColor(192, 192, 255), QColor(0, 255, 255),   QColor(0, 255, 0),     QColor(255, 255, 0),
        QColor(255, 128, 0),   QColor(255, 0, 0)};
    return farben;
}

// The program's colour table (element i: priority i + 1), always ten colours. The play-log window
// loads and saves it; the legend changes it in place; each chart keeps its own copy.
QVector<QColor>& Tabelle();
// `farben` padded with the defaults or cut to ten.
QVector<QColor> AufZehn(const QVector<QColor>& farben);

// The condition over Vorrang for the ticked priorities (element i: priority i + 1): none gives
// "Vorrang=0", all ten the empty text, else "Vorrang=a OR Vorrang=b ..." in increasing order.
QString Bedingung(const std::array<bool, 10>& angehakt);

} // namespace Vorrangfarben
