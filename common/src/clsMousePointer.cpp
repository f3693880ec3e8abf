#include "common/clsMousePointer.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>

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
// The loop runs once so that the pointer shows, but the user's clicks and keys stay queued: the
// caller is in the middle of its work, and input handled here would act on a window or on state
// that is half changed (a window closed and deleted under its routine, a second copy of a window
// being built, a result taken before it is set). They come in their order once the caller returns
// to the loop, or at a yield of its own that admits input.
void clsMousePointer::SetPointer(int pointer)
{
    if (gesetzt_) {
        QApplication::changeOverrideCursor(QCursor(Form(pointer)));
    } else {
        QApplication::setOverrideCursor(QCursor(Form(pointer)));
        gesetzt_ = true;
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

clsMousePointer::~clsMousePointer()
{
    if (gesetzt_)
        QApplication::restoreOverrideCursor();
}
