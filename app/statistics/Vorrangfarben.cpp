/*
 * Keeps the shared ten priority colours and builds the Vorrang condition from ten checkboxes.
 */
#include "statistics/Vorrangfarben.h"

#include <QStringList>

namespace Vorrangfarben {

QVector<QColor>& Tabelle()
{
    static QVector<QColor> tabelle = AufZehn({});
    return tabelle;
}

QVector<QColor> AufZehn(const QVector<QColor>& farben)
{
    // Keeps at most ten colours and fills missing places with the defaults.
    QVector<QColor> zehn = farben.mid(0, 10);
    for (int i = static_cast<int>(zehn.size()); i < 10; ++i)
        zehn.append(Standard()[static_cast<size_t>(i)]);
    return zehn;
}

QString Bedingung(const std::array<bool, 10>& angehakt)
{
    QStringList teile;
    for (int i = 0; i < 10; ++i)
        if (angehakt[static_cast<size_t>(i)])
            teile << QStringLiteral("Vorrang=%1").arg(i + 1);
    // No box checked gives a condition that matches priority 0 only.
    if (teile.isEmpty())
        return QStringLiteral("Vorrang=0");
    // All ten checked gives no condition.
    if (teile.size() == 10)
        return {};
    return teile.join(QLatin1String(" OR "));
}

} // namespace Vorrangfarben
