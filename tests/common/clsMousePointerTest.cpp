/*
 * Checks that clsMousePointer sets the application's override cursor while it lives. When it goes,
 * it brings back whatever stood before, in nesting order.
 */
#include "common/clsMousePointer.h"

#include "MitAnwendung.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <optional>

namespace {

std::optional<Qt::CursorShape> Override()
{
    const QCursor* c = QApplication::overrideCursor();
    // nullopt means no override cursor is set.
    return c ? std::optional(c->shape()) : std::nullopt;
}

class MousePointer : public MitAnwendung {};

TEST_F(MousePointer, ReleaseRestoresThePointerFromBeforeTheFirstCall)
{
    // Runs once with no override beforehand and once with a cross cursor already set.
    for (std::optional<Qt::CursorShape> before : {std::optional<Qt::CursorShape>(), std::optional(Qt::CrossCursor)}) {
        if (before)
            QApplication::setOverrideCursor(QCursor(*before));
        {
            clsMousePointer guard;
            guard.SetPointer(11);
            EXPECT_EQ(Override(), Qt::WaitCursor);
            guard.SetPointer(0);
            EXPECT_EQ(Override(), Qt::ArrowCursor);
        }
        EXPECT_EQ(Override(), before);
        // Drops the test's own override, so the next round and test start with none.
        if (before)
            QApplication::restoreOverrideCursor();
    }
}

TEST_F(MousePointer, NestedGuardsUnwindInOrder)
{
    {
        clsMousePointer outer;
        outer.SetPointer(11);
        {
            clsMousePointer inner;
            inner.SetPointer(3);
            EXPECT_EQ(Override(), Qt::IBeamCursor);
        }
        EXPECT_EQ(Override(), Qt::WaitCursor);
    }
    EXPECT_EQ(Override(), std::nullopt);
}

TEST_F(MousePointer, GuardNeverSetLeavesPointerAlone)
{
    { clsMousePointer unused; }
    // Without SetPointer, the guard adds and removes nothing.
    EXPECT_EQ(Override(), std::nullopt);
}

} // namespace
