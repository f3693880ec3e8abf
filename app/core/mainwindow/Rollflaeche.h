#pragma once
// A window's controls in a scroll area of the window's own, for a window of fixed size that is
// larger than its area, or a window whose minimum is: at its design size nothing scrolls and the
// window looks as designed; made smaller to fit the area, it scrolls to every control. A window
// of fixed size cannot grow beyond its design size. Nothing gets a smaller font.
#include <QScrollArea>

class Rollflaeche : public QScrollArea {
public:
    // Moves the window's layout and controls into a scroll area that becomes its only control.
    // False when the window already scrolls.
    static bool MachRollbar(QWidget* fenster);
    static bool Rollt(const QWidget* fenster);
    // The room the controls of a window that scrolls need to be seen without scrolling: their
    // design size in a window of fixed size, else their minimum; an invalid size for a window
    // that does not scroll.
    static QSize Platz(const QWidget* fenster);
    // Whether the window scrolls and has a fixed design size, which it never exceeds.
    static bool Fest(const QWidget* fenster);
    // The width of the vertical and the height of the horizontal scroll bar of the window's
    // scroll area; none when it has none.
    static QSize Balken(const QWidget* fenster);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Rollflaeche(QWidget* inhalt, QWidget* fenster, bool begrenzt);
    void FolgeInhalt();

    bool begrenzt_;
};
