#include "common/clsMousePointer.h"

#include <QApplication>
#include <QCursor>

namespace {

Qt::CursorShape Form(int pointer)
{
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 15: return Qt::SizeAllCursor;
    case 16: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

// Qt keeps override pointers on a stack: the guard pushes one entry at its first SetPointer and
// pops exactly that entry when it goes, which restores whatever was shown before, guards of
// callers included.
// The event loop does not run here: the caller is in the middle of its work, and whatever waits
// in the queue comes in its order once the caller returns to the loop, or at a yield of its own.
// - Input handled here would act on a window or on state that is half changed (a window closed
//   and deleted under its routine, a second copy of a window being built, a result taken before
//   it is set).
// - A loop that held the input back would still take the window manager's focus changes, and
//   the keys typed before a switch of window would then go to the window switched to.
// - Nor are the windows drawn here: a view may show a model its routine is changing.
// The X server gets the new pointer at once all the same: Qt sends it straight away.
void clsMousePointer::SetPointer(int pointer)
{
    if (gesetzt_) {
        QApplication::changeOverrideCursor(QCursor(Form(pointer)));
    } else {
        QApplication::setOverrideCursor(QCursor(Form(pointer)));
        gesetzt_ = true;
    }
}

clsMousePointer::~clsMousePointer()
{
    if (gesetzt_)
        QApplication::restoreOverrideCursor();
}
