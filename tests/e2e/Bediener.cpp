#include "Bediener.h"

#include "core/Systemmeldung.h"
#include "core/frmMsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace e2e {

Bediener::Bediener()
{
    basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int, const std::optional<QStringList>&,
                                     int standard) {
        gesehen_ << text;
        for (auto it = antworten_.begin(); it != antworten_.end(); ++it)
            if (text.contains(it->teil)) {
                const int knopf = it->knopf;
                antworten_.erase(it);
                return knopf;
            }
        return standard >= 0 ? standard : 0;
    });
    Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { gesehen_ << text; });
    uhr_.setInterval(50);
    connect(&uhr_, &QTimer::timeout, this, &Bediener::Tick);
    uhr_.start();
}

Bediener::~Bediener()
{
    uhr_.stop();
    basTools::SetzeMsgBoxZiel({});
    Systemmeldung::SetzeZiel({});
}

void Bediener::Antworte(const QString& teil, int knopf) { antworten_.push_back({teil, knopf}); }

QStringList Bediener::Gesehen()
{
    QStringList g;
    g.swap(gesehen_);
    return g;
}

QStringList Bediener::Offen() const
{
    QStringList o;
    for (const Antwort& a : antworten_)
        o << a.teil;
    return o;
}

void Bediener::BeiModal(std::function<bool(QWidget*)> schritt) { schritte_.push_back(std::move(schritt)); }

QStringList Bediener::Unerwartet()
{
    QStringList u;
    u.swap(unerwartet_);
    return u;
}

void Bediener::Tick()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || inArbeit_.contains(modal))
        return;
    if (!schritte_.empty()) {
        wartet_ = nullptr;
        // The step runs outside this timer's slot: a window it opens (a modal loop of its own)
        // is worked by the next steps meanwhile.
        auto schritt = std::move(schritte_.front());
        schritte_.pop_front();
        inArbeit_ << modal;
        QPointer<QWidget> fenster(modal);
        QTimer::singleShot(0, this, [this, schritt = std::move(schritt), fenster]() mutable {
            const bool fertig = fenster && schritt(fenster);
            if (fertig) {
                fehlgriffe_ = 0;
                return;
            }
            inArbeit_.removeAll(fenster);
            schritte_.push_front(std::move(schritt));
            // A window in front that the next step does not take, for five seconds: closed
            // and noted, so the run goes on and fails instead of waiting for ever.
            if (fenster && ++fehlgriffe_ >= 100) {
                fehlgriffe_ = 0;
                unerwartet_ << fenster->objectName() + QStringLiteral(": ") + fenster->windowTitle();
                if (auto* d = qobject_cast<QDialog*>(fenster.data()))
                    d->reject();
                else
                    fenster->close();
            }
        });
        return;
    }
    // A window nobody planned for: after a second in front it is closed and noted.
    if (modal != wartet_) {
        wartet_ = modal;
        wartetTicks_ = 0;
        return;
    }
    if (++wartetTicks_ < 20)
        return;
    unerwartet_ << modal->objectName() + QStringLiteral(": ") + modal->windowTitle();
    wartet_ = nullptr;
    if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
    else
        modal->close();
}

} // namespace e2e
