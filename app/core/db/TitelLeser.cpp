#include "core/db/TitelLeser.h"

#include "core/db/DataEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {
// Rows per read between two looks at the clock.
constexpr std::size_t kHappen = 64;
}

TitelLeser::TitelLeser(QObject* parent) : QObject(parent)
{
    timer_ = new QTimer(this);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!Schritt()) {
            timer_->stop();
            return;
        }
        // Behind a wait cursor the loop may idle for long (a message over a long task): look
        // again now and then instead of at every turn.
        timer_->setInterval(QApplication::overrideCursor() ? 50 : 0);
    });
}

TitelLeser::~TitelLeser()
{
    if (Liest())
        Verwirf();
}

void TitelLeser::Starte()
{
    if (!DB().rsAlleTitelDaten.IsOpen())
        DB().AlleTitelDatenInSchritten();
    if (!DB().rsAlleTitelDaten.Reading())
        return;
    titel_ = DB().rsAlleTitelDaten;
    timer_->start();
}

bool TitelLeser::Liest() const { return titel_.Reading(); }

bool TitelLeser::Schritt(int ms)
{
    if (!titel_.Reading())
        return false;
    // While a wait cursor shows, the user waits for something else: that goes first.
    if (QApplication::overrideCursor())
        return true;
    QElapsedTimer uhr;
    uhr.start();
    const std::size_t happen = hoechstens_ > 0 ? std::min(hoechstens_, kHappen) : kHappen;
    std::size_t gelesen = 0;
    try {
        while (titel_.ReadOn(happen)) {
            gelesen += happen;
            if (uhr.elapsed() >= ms || (hoechstens_ > 0 && gelesen >= hoechstens_))
                return true;
        }
    } catch (...) {
        // Nobody waits for these rows: the next use reads them again.
        Verwirf();
    }
    titel_ = jet::Recordset();
    emit Fertig();
    return false;
}

void TitelLeser::Verwirf()
{
    try {
        titel_.Close();
    } catch (...) {
    }
}
