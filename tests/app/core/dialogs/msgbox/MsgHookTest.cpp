#include "core/mainwindow/clsMsgHook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

void SichereApp()
{
    static int argc = 1;
    static char name[] = "test_app_core_msgbox";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Counts the events it handles itself, so a test sees that the handler runs first.
class Zaehler : public QObject {
public:
    int behandelt = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            ++behandelt;
            return true;
        }
        return QObject::event(e);
    }
};

TEST(MsgHookTest, HandlerRunsAfterTheObjectAndMayChangeTheResult)
{
    SichereApp();
    Zaehler fenster;
    clsMsgHook hook;
    int gesehen = 0;
    hook.SetAfterMessage([&](QObject* w, QEvent* e, bool& result) {
        if (e->type() != QEvent::User)
            return;
        EXPECT_EQ(w, &fenster);
        EXPECT_EQ(fenster.behandelt, gesehen + 1);   // the object had it first
        ++gesehen;
        result = false;
    });
    hook.StartSubclass(&fenster);
    QEvent e(QEvent::User);
    QApplication::sendEvent(&fenster, &e);
    EXPECT_EQ(gesehen, 1);
    EXPECT_EQ(fenster.behandelt, 1);   // delivered once
    EXPECT_FALSE(e.isAccepted());      // the changed result reaches the sender
}

TEST(MsgHookTest, RehookingZeroHandleAndDestroyedObjects)
{
    SichereApp();
    std::vector<std::unique_ptr<Zaehler>> fenster;
    for (int i = 0; i < 12; ++i)
        fenster.push_back(std::make_unique<Zaehler>());
    std::vector<std::unique_ptr<clsMsgHook>> hooks;
    std::vector<int> gesehen(12, 0);
    for (int i = 0; i < 12; ++i) {
        hooks.push_back(std::make_unique<clsMsgHook>());
        hooks.back()->SetAfterMessage([&, i](QObject*, QEvent* e, bool&) {
            if (e->type() == QEvent::User)
                ++gesehen[static_cast<std::size_t>(i)];
        });
        hooks.back()->StartSubclass(fenster[static_cast<std::size_t>(i)].get());
    }
    for (auto& f : fenster) {
        QEvent e(QEvent::User);
        QApplication::sendEvent(f.get(), &e);
    }
    EXPECT_EQ(gesehen, std::vector<int>(12, 1));   // more than ten hooked at once

    // A second StartSubclass leaves only the new object hooked; a null object unhooks.
    hooks[0]->StartSubclass(fenster[1].get());
    EXPECT_EQ(hooks[0]->GehakteFenster(), fenster[1].get());
    QEvent e0(QEvent::User);
    QApplication::sendEvent(fenster[0].get(), &e0);
    EXPECT_EQ(gesehen[0], 1);
    hooks[2]->StartSubclass(nullptr);
    QEvent e2(QEvent::User);
    QApplication::sendEvent(fenster[2].get(), &e2);
    EXPECT_EQ(gesehen[2], 1);

    // A destroyed object leaves nothing hooked; StopSubclass afterwards does nothing.
    fenster[3].reset();
    EXPECT_EQ(hooks[3]->GehakteFenster(), nullptr);
    hooks[3]->StopSubclass();
    hooks[3]->StopSubclass();
}

} // namespace
