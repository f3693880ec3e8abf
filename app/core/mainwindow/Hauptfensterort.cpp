#include "core/mainwindow/Hauptfensterort.h"

#include "core/mainwindow/Arbeitsbereich.h"
#include "core/mainwindow/Kindbereich.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr Qt::WindowStates kNichtNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
// The window's design size.
constexpr QSize kEntwurf(1180, 760);
// Before the window manager first framed the window its frame is not known: room for a title bar
// and borders as window managers draw them.
constexpr QMargins kRandVorher(8, 40, 8, 8);

bool Normal(const QWidget* w) { return w->isVisible() && !(w->windowState() & kNichtNormal); }

} // namespace

QSize Hauptfensterort::Normalgroesse(const QRect& arbeit, const QMargins& rand)
{
    if (arbeit.isEmpty())
        return kEntwurf;
    return kEntwurf.boundedTo(arbeit.size().shrunkBy(rand));
}

void Hauptfensterort::VorDemZeigen()
{
    // A window mapped maximised gets its normal place from the window manager, whatever place it
    // asks for: the carried place is given at the first restore.
    anwenden_ = getragen_;
    const QMargins rand = rand_.value_or(kRandVorher);
    if (!verlassen_) {
        // The first showing: on the monitor the window manager picks.
        const QScreen* schirm = fenster_->screen() ? fenster_->screen() : QGuiApplication::primaryScreen();
        fenster_->resize(getragen_ ? getragen_->size() : Normalgroesse(Arbeitsbereich::Von(schirm), rand));
    } else {
        // Back on the monitor it left: mapped with a place of its own there (the carried place
        // where that lies on it, else the middle of its work area), the window manager maximises
        // it on that monitor and shows it nowhere else first.
        const QScreen* monitor = Arbeitsbereich::MonitorFuer(fenster_, *verlassen_);
        const QRect arbeit = Arbeitsbereich::Von(monitor);
        QRect ort = getragen_ ? *getragen_ : QRect(QPoint(), Normalgroesse(arbeit, rand));
        if (!getragen_ || Arbeitsbereich::MonitorFuer(fenster_, getragen_->marginsAdded(rand)) != monitor) {
            ort.setSize(ort.size().boundedTo(arbeit.size().shrunkBy(rand)));
            ort.moveCenter(arbeit.marginsRemoved(rand).center());
        }
        fenster_->setGeometry(ort);
        // The place goes out as the window's own (Qt names it in the size hints only for a window
        // given one, and gives none where it believes the window is there already), and to the X
        // server itself, which may have the window elsewhere since the window manager let it go.
        if (QWindow* w = fenster_->windowHandle())
            w->setGeometry(ort);
        Arbeitsbereich::SetzeUngezeigt(fenster_, ort);
    }
    fenster_->setWindowState(Qt::WindowMaximized);
    pruefen_ = false;
}

void Hauptfensterort::ZustandGeaendert(Qt::WindowStates alt)
{
    const Qt::WindowStates jetzt = fenster_->windowState();
    pruefen_ = (alt & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !(jetzt & kNichtNormal);
    gesehen_.reset();
}

void Hauptfensterort::Versteckt()
{
    LiesNormalenRahmen();
    // Where it lies now, as the X server has it (Qt's idea lags behind the window manager's).
    const std::optional<Arbeitsbereich::XRahmen> x = Arbeitsbereich::RahmenVon(fenster_);
    verlassen_ = x ? x->aussen : fenster_->frameGeometry();
    pruefen_ = false;
}

void Hauptfensterort::Tick()
{
    PruefeWiederhergestellt();
    LiesNormalenRahmen();
}

void Hauptfensterort::LiesNormalenRahmen()
{
    if (!Normal(fenster_) || pruefen_)
        return;
    const std::optional<Arbeitsbereich::XRahmen> x = Arbeitsbereich::RahmenVon(fenster_);
    // Only where the window manager has the window in its normal state and the program has taken
    // the window manager's last word: in a change of state the X server has the window's new
    // place before it says that the state changed.
    if (!x || x->gross || x->fenster != fenster_->geometry())
        return;
    getragen_ = x->fenster;
    rand_ = x->Rand();
}

// Once the window manager has framed the restored window (the same frame at two ticks, so that
// a frame read half changed counts for nothing): a frame not whole in the work area of the
// monitor holding most of it is moved into it, made smaller only where it is larger. A frame that
// changes between the ticks is being moved or sized (by the user, or the window manager still at
// work): the check waits for it to rest and never acts in between.
void Hauptfensterort::PruefeWiederhergestellt()
{
    if (!pruefen_ || !Normal(fenster_))
        return;
    const std::optional<Arbeitsbereich::XRahmen> x = Arbeitsbereich::RahmenVon(fenster_);
    const bool ohneX = QGuiApplication::platformName() != QLatin1String("xcb");
    if ((!x && !ohneX) || (x && x->gross))
        return;
    const QRect aussen = x ? x->aussen : fenster_->frameGeometry();
    if (gesehen_ != aussen) {
        gesehen_ = aussen;
        return;
    }
    pruefen_ = false;
    gesehen_.reset();
    const QRect innen = x ? x->fenster : fenster_->geometry();
    const QMargins rand(innen.left() - aussen.left(), innen.top() - aussen.top(), aussen.right() - innen.right(),
                        aussen.bottom() - innen.bottom());
    // The first restore after the window was shown again: the place it had before it was hidden.
    const QRect ziel = anwenden_ ? anwenden_->marginsAdded(rand) : aussen;
    anwenden_.reset();
    const QRect neu = Kindbereich::Einpassen(ziel, Arbeitsbereich::Fuer(fenster_, ziel));
    if (neu == aussen)
        return;
    if (!x || !Arbeitsbereich::SetzeFenster(fenster_, neu.marginsRemoved(rand)))
        fenster_->setGeometry(neu.marginsRemoved(rand));
}
