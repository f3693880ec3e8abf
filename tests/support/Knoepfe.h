#pragma once
// The visible push buttons of a box, in reading order (top to bottom, then left to right).
#include <QList>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace testsupport {

inline QList<QPushButton*> Knoepfe(QWidget* box)
{
    QList<QPushButton*> k;
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->isVisible())
            k << b;
    std::sort(k.begin(), k.end(), [](QPushButton* a, QPushButton* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    return k;
}

} // namespace testsupport
