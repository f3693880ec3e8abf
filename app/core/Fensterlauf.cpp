#include "core/Fensterlauf.h"

#include "core/mainwindow/Fensterrahmen.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

std::vector<Fensterlauf*>& Laeufe()
{
    static std::vector<Fensterlauf*> laeufe;
    return laeufe;
}

std::vector<QPointer<QWidget>>& Wartende()
{
    static std::vector<QPointer<QWidget>> wartende;
    return wartende;
}

void SchliesseSpaeter(QWidget* fenster)
{
    // From the event loop, after the work's caller has returned too.
    QTimer::singleShot(0, fenster, [f = QPointer<QWidget>(fenster)] {
        if (f)
            Fensterrahmen::SchliesseMitRahmen(f);
    });
}

} // namespace

// Turns a close of its window into a stop while the window's works run; one per window, a child
// of the window, gone with the window's last work.
class FensterlaufWache : public QObject {
public:
    explicit FensterlaufWache(QWidget* fenster) : QObject(fenster), fenster_(fenster)
    {
        setObjectName(QStringLiteral("Fensterlauf"));
        fenster->installEventFilter(this);
    }

    static FensterlaufWache* Von(QWidget* fenster)
    {
        return fenster ? fenster->findChild<FensterlaufWache*>(QStringLiteral("Fensterlauf"), Qt::FindDirectChildrenOnly)
                       : nullptr;
    }

    int laeufe = 0;
    bool schliessen = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != fenster_ || e->type() != QEvent::Close)
            return false;
        e->ignore();
        schliessen = true;
        // The close would take the window's inner widgets with it (a frame its child window): their
        // works stop too.
        const std::vector<Fensterlauf*> laeufe = Laeufe();
        for (Fensterlauf* l : laeufe)
            if (l->fenster_ && (l->fenster_ == fenster_ || fenster_->isAncestorOf(l->fenster_)))
                l->Stoppe();
        return true;
    }

private:
    QWidget* fenster_;
};

Fensterlauf::Fensterlauf(QWidget* fenster, std::function<void()> stoppe, Schluss schluss)
    : fenster_(fenster), stoppe_(std::move(stoppe)), schluss_(schluss)
{
    Laeufe().push_back(this);
    if (schluss_ == Schluss::Anhalten && fenster) {
        FensterlaufWache* wache = FensterlaufWache::Von(fenster);
        if (!wache)
            wache = new FensterlaufWache(fenster);
        ++wache->laeufe;
    }
}

Fensterlauf::~Fensterlauf()
{
    auto& laeufe = Laeufe();
    laeufe.erase(std::remove(laeufe.begin(), laeufe.end(), this), laeufe.end());
    if (schluss_ == Schluss::Anhalten && fenster_) {
        if (FensterlaufWache* wache = FensterlaufWache::Von(fenster_); wache && --wache->laeufe == 0) {
            const bool schliessen = wache->schliessen;
            delete wache;
            if (schliessen)
                SchliesseSpaeter(fenster_);
        }
    }
    if (laeufe.empty()) {
        const std::vector<QPointer<QWidget>> wartende = std::exchange(Wartende(), {});
        for (const QPointer<QWidget>& w : wartende)
            if (w)
                SchliesseSpaeter(w);
    }
}

void Fensterlauf::Stoppe()
{
    gestoppt_ = true;
    if (stoppe_)
        stoppe_();
}

bool Fensterlauf::Laeuft() { return !Laeufe().empty(); }

void Fensterlauf::StoppeAlle()
{
    const std::vector<Fensterlauf*> laeufe = Laeufe();
    for (Fensterlauf* l : laeufe)
        l->Stoppe();
}

void Fensterlauf::SchliesseDanach(QWidget* fenster)
{
    if (!fenster)
        return;
    if (Laeufe().empty()) {
        SchliesseSpaeter(fenster);
        return;
    }
    Wartende().emplace_back(fenster);
}

Fensterhalt::Fensterhalt(QWidget* fenster) : fenster_(fenster)
{
    if (auto* rahmen = fenster ? qobject_cast<QMdiSubWindow*>(fenster->parentWidget()) : nullptr)
        rahmen_.emplace(rahmen);
}
