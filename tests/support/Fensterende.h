#pragma once
// The end of a test that drove the real windows: every other visible top-level window closes, the
// main window goes, and the deletes left behind are made.
#include <QApplication>
#include <QWidget>

namespace testhilfe {

inline void SchliesseAlleFenster(QWidget* haupt)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != haupt && w->isVisible() && !w->inherits("QMenu"))
            w->close();
    delete haupt;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace testhilfe
