#pragma once
// Finding things on screen by their names: the column of a grid that shows a field, and a visible
// child window of the main window's child area.
#include "grids/RecordsetModell.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

namespace testsupport {

// The column of `modell` bound to the field `feld`, or -1.
inline int SpalteDesFelds(const grids::RecordsetModell* modell, const QString& feld)
{
    const auto& spalten = modell->Spalten();
    for (int i = 0; i < spalten.size(); ++i)
        if (spalten[i].dataField == feld)
            return i;
    return -1;
}

// The visible child window of `bereich` whose widget is named `name`, as a T, or null.
template <typename T>
T* OffenesKind(const QMdiArea* bereich, const QString& name)
{
    for (QMdiSubWindow* s : bereich->subWindowList())
        if (s->widget() && s->widget()->objectName() == name && s->isVisible())
            return qobject_cast<T*>(s->widget());
    return nullptr;
}

} // namespace testsupport
