#pragma once
// Keeps every window whole in its area, so that no part of it lies where the user cannot reach
// it: a child window in the main window's child area (which shows no scroll bars), a top-level
// window in the work area of its screen (the screen less the panels that reserve room). A place
// is moved, and the window made smaller where it is larger than its area; never below its
// minimum size, so a window that cannot shrink keeps at least its title bar in the area.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace Kindbereich {

// The room a child window at `ort` is kept in: the child area, less the strip of a window docked
// at its left edge (the list explorer: no frame, at the top left, as high as the area) when the
// window lies beside that strip and fits there (a window of fixed size at its size). A window the
// user put over the strip stays there.
QRect Bereich(const QMdiSubWindow* rahmen, const QRect& ort);

// `fenster` moved, and made smaller where needed (not below `minimum`), so that it lies whole in
// `bereich`; where it cannot, its top left corner lies in it. An empty area changes nothing.
QRect Einpassen(const QRect& fenster, const QRect& bereich, const QSize& minimum = QSize());

// A place and size stored for the window, brought into the area the window lies in: the frame's
// child area when it sits in a child-window frame (the place is then the frame's), else the work
// area of the monitor that holds most of the place, or of its parent's monitor (the main
// window's for a window without one) where the place is on no screen (the place is then that of
// the window manager's frame, the size the window's own, as top-level windows keep them).
QRect EingepasstePosition(const QWidget* fenster, const QRect& gespeichert);

// Brings the window, or its child-window frame, whole into its area as it stands now. A
// maximised, minimised or hidden window is left alone.
void HalteImBereich(QWidget* fenster);

// Watches the main window's child area: a child window is brought inside when it opens, when it
// is restored from maximised or placed by the program, every child window when the area gets
// smaller, and a window of fixed size that it made smaller when the area gets larger again. The
// owner of the area deletes the watcher before the area goes: the viewport's last events come
// while the area is already half destroyed.
class Waechter : public QObject {
public:
    explicit Waechter(QMdiArea* flaeche);
    ~Waechter() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Spaeter(QMdiSubWindow* rahmen);
    // Every child window, or only those of fixed size that scroll.
    void AlleEinpassen(bool nurFeste);

    QPointer<QMdiArea> flaeche_;
    QPointer<QWidget> sicht_;   // the area's viewport, told apart without asking the area
    QSize letzteGroesse_;
};

// Watches the program's top-level windows: each is brought whole into the work area once shown,
// and again once the window manager has restored it from maximised (all but its parent, the main
// window, which places itself after a restore).
class Fensterwaechter : public QObject {
public:
    explicit Fensterwaechter(QObject* parent);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Wiederherstellen(QWidget* w, bool zuletzt);

    // Windows restored from maximised a moment ago, with the size they had maximised.
    struct Wiederhergestellt {
        QPointer<QWidget> fenster;
        QSize maximiert;
    };
    QList<Wiederhergestellt> wiederhergestellt_;
};

} // namespace Kindbereich
