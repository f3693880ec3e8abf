#pragma once
// The main window taken the user's road from its maximised start on a real window manager: the
// user restores it by the title bar (the state request a double-click sends), drags its corner as
// soon as the restored frame is seen, maximises it, restores it and drags its edge at once,
// without waiting for the restored frame, then maximises and restores it twice more. Each time
// the frame lies whole in the monitor's work area (so its title bar, which the user grabs, is in
// it), and from the drags on it keeps the place and size the user gave it.
#include "support/Ruhe.h"
#include "support/XSchirm.h"

#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <iostream>
#include <tuple>

namespace testhilfe {

inline std::string Als(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window's frame where the window manager's work comes to rest, once the program knows that
// place too; empty when it never does.
inline QRect RuhigerRahmen(XSchirm& x, const QWidget* w)
{
    const auto id = static_cast<uint32_t>(w->winId());
    const auto z = BisRuhig(
        [&] { return std::make_tuple(x.Rahmen(id), x.Ort(id), QRect(w->mapToGlobal(QPoint(0, 0)), w->size())); },
        [](const std::tuple<QRect, QRect, QRect>& r) { return !std::get<0>(r).isEmpty() && std::get<1>(r) == std::get<2>(r); });
    return z ? std::get<0>(*z) : QRect();
}

// Maximised or restored by the window manager as the title bar's button asks, and seen so by
// the window manager and the program.
inline bool MaximiereWieNutzer(XSchirm& x, QWidget* w, bool an, const QRect& arbeit)
{
    const auto id = static_cast<uint32_t>(w->winId());
    x.Maximiere(id, an);
    return QTest::qWaitFor(
        [&] {
            const QRect r = x.Rahmen(id);
            return x.Maximiert(id) == an && w->isMaximized() == an && !r.isEmpty() && (an == (r == arbeit));
        },
        10000);
}

// The window in its normal state given the size `groesse` by its corner and dragged to where
// its frame's corner is at `ecke`, as a user does with the mouse (an edge the window passes
// holds it a little: the user drags on until it is there). True once the X server has it so.
inline bool SetzeMitDerMaus(XSchirm& x, QWidget* w, QPoint ecke, QSize groesse)
{
    const auto id = static_cast<uint32_t>(w->winId());
    for (int mal = 0; mal < 3 && RuhigerRahmen(x, w).isValid() && x.Ort(id).size() != groesse; ++mal)
        if (!x.Ziehe(id, XSchirm::Kante::UntenRechts, QPoint(groesse.width() - x.Ort(id).width(), groesse.height() - x.Ort(id).height())))
            return false;
    for (int mal = 0; mal < 3 && RuhigerRahmen(x, w).isValid() && x.Rahmen(id).topLeft() != ecke; ++mal)
        if (!x.Ziehe(id, XSchirm::Kante::Ganz, ecke - x.Rahmen(id).topLeft()))
            return false;
    if (QTest::qWaitFor([&] { return x.Rahmen(id).topLeft() == ecke && x.Ort(id).size() == groesse && w->size() == groesse; }, 10000))
        return true;
    std::cerr << "wanted the frame at (" << ecke.x() << "," << ecke.y() << ") with the window at " << groesse.width() << "x"
              << groesse.height() << ", it is " << Als(x.Rahmen(id)) << " with the window " << Als(x.Ort(id)) << ", to Qt "
              << w->width() << "x" << w->height() << std::endl;
    return false;
}

// The road above for the maximised window `w` on the monitor whose work area is `arbeit`.
inline void PruefeGroesseDesNutzers(XSchirm& x, QWidget* w, const QRect& arbeit)
{
    const auto id = static_cast<uint32_t>(w->winId());
    ASSERT_TRUE(x.Maximiert(id) && x.Rahmen(id) == arbeit) << "not maximised: " << Als(x.Rahmen(id));
    const auto ganz = [&](const QRect& r, const char* wann) {
        EXPECT_TRUE(!r.isEmpty() && arbeit.contains(r)) << wann << ": frame " << Als(r) << " not whole in " << Als(arbeit);
    };

    // The corner, as soon as the restored frame is seen (the window at another size than the
    // maximised one: the window manager may say that the state changed before it sizes it).
    const QSize maximiert = x.Ort(id).size();
    x.Maximiere(id, false);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !x.Maximiert(id) && !x.Rahmen(id).isEmpty() && x.Rahmen(id) != arbeit && x.Ort(id).size() != maximiert; },
        10000))
        << "never restored: " << Als(x.Rahmen(id));
    const QSize wiederhergestellt = x.Ort(id).size();
    ASSERT_TRUE(x.Ziehe(id, XSchirm::Kante::UntenRechts, QPoint(-150, -100)));
    QRect r = RuhigerRahmen(x, w);
    ganz(r, "after the corner's drag");
    EXPECT_EQ(x.Ort(id).size(), wiederhergestellt - QSize(150, 100)) << "frame " << Als(r);
    const QRect nachEcke = r;

    // The edge, right after the restore is asked for.
    ASSERT_TRUE(MaximiereWieNutzer(x, w, true, arbeit));
    x.Maximiere(id, false);
    ASSERT_TRUE(x.Ziehe(id, XSchirm::Kante::Rechts, QPoint(-200, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isMaximized(); }, 10000));
    r = RuhigerRahmen(x, w);
    ganz(r, "after the edge's drag");
    EXPECT_EQ(r, nachEcke.adjusted(0, 0, -200, 0)) << "frame " << Als(r);
    const QRect nutzer = r;
    const QSize groesse = x.Ort(id).size();

    for (int mal = 1; mal <= 2; ++mal) {
        SCOPED_TRACE(mal);
        ASSERT_TRUE(MaximiereWieNutzer(x, w, true, arbeit));
        ASSERT_TRUE(MaximiereWieNutzer(x, w, false, arbeit));
        r = RuhigerRahmen(x, w);
        ganz(r, "restored again");
        EXPECT_EQ(r, nutzer) << "frame " << Als(r);
        EXPECT_EQ(w->size(), groesse);
    }
}

} // namespace testhilfe
