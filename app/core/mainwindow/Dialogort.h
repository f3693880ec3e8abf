#pragma once
// Where a top-level window of the program shows: a window that is hidden and shown again (a kept
// dialog, the scan window) comes back where its frame was, and a dialog that opens centred on its
// owner is centred by its frame. Qt forgets a hidden window's frame and places it again by a
// guess of it, so such a window would creep by a frame at every showing.
#include <QHash>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace Dialogort {

// Centres the window's frame on its owner's (the main window's for a window without owner),
// whole in the work area. Called before the window is mapped (in its show event).
void ZentriereAufBesitzer(QWidget* fenster);

// Watches the program's owned top-level windows: each remembers its frame when it is hidden and
// is shown again there, unless the program moved it meanwhile.
class Wiederkehr : public QObject {
public:
    explicit Wiederkehr(QObject* parent);
    static Wiederkehr* Instanz();
    // The frame the window's own had when it was last seen; empty margins when never known.
    QMargins Rand(const QWidget* fenster) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Ort {
        QPoint rahmen;   // the frame's top left corner
        QMargins rand;   // the frame around the window
        QPoint pos;      // where Qt had the window itself when it was hidden
    };
    QHash<const QObject*, Ort> orte_;
};

} // namespace Dialogort
