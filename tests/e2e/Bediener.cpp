#include "Bediener.h"

#include "core/texts/Systemmeldung.h"
#include "core/dialogs/frmMsgBox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace e2e {

Bediener::Bediener()
{
    basTools::SetzeMsgBoxZiel([this](const QString& text, const QString& titel, int, const std::optional<QStringList>&,
                                     int standard) {
        gesehen_ << text;
        for (auto it = antworten_.begin(); it != antworten_.end(); ++it)
            if (text.contains(it->teil)) {
                const int knopf = it->knopf;
                antworten_.erase(it);
                return knopf;
            }
        ADD_FAILURE() << "A message box nobody planned for: \"" << text.toStdString() << "\" (" << titel.toStdString()
                      << ")";
        unerwartet_ << QStringLiteral("message box: ") + text;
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

void Bediener::Antworte(const QString& teil, int knopf)
{
    if (teil.isEmpty())
        ADD_FAILURE() << "A planned answer must name the text of the box it answers";
    else
        antworten_.push_back({teil, knopf});
}

QStringList Bediener::Gesehen()
{
    QStringList g;
    g.swap(gesehen_);
    return g;
}

bool Bediener::WarteAufMeldungen(int anzahl, int ms)
{
    const QDeadlineTimer ende(ms);
    while (gesehen_.size() < anzahl && !ende.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return gesehen_.size() >= anzahl;
}

QStringList Bediener::Offen() const
{
    QStringList o;
    for (const Antwort& a : antworten_)
        o << QStringLiteral("answer not used: ") + a.teil;
    if (!schritte_.empty())
        o << QStringLiteral("%1 step(s) for modal windows not used").arg(schritte_.size());
    return o;
}

void Bediener::BeiModal(std::function<bool(QWidget*)> schritt) { schritte_.push_back(std::move(schritt)); }

QStringList Bediener::Unerwartet()
{
    QStringList u;
    u.swap(unerwartet_);
    return u;
}

QStringList Bediener::Rest()
{
    QStringList r;
    for (const QString& g : Gesehen())
        r << QStringLiteral("message not checked: ") + g;
    r << Offen() << Unerwartet();
    antworten_.clear();
    schritte_.clear();
    return r;
}

void Bediener::Schliesse(QWidget* fenster, const char* warum)
{
    QString was = fenster->objectName() + QStringLiteral(": ") + fenster->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(fenster))
        was += QStringLiteral(" \"") + box->text() + QLatin1Char('"');
    ADD_FAILURE() << warum << ": " << was.toStdString();
    unerwartet_ << was;
    if (auto* d = qobject_cast<QDialog*>(fenster))
        d->reject();
    else
        fenster->close();
}

void Bediener::Tick()
{
    // A window disabled for a step of its own (the combined search while it loads or counts)
    // takes no input from the user: its steps wait until it is enabled again.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !modal->isEnabled() || inArbeit_.contains(modal))
        return;
    // Nor do the user's keys reach a window before the window manager has given it the keyboard
    // (the program takes the activation at its next turn of the loop, not inside a step of its
    // own): a planned step waits until then.
    if (!schritte_.empty() && !modal->isActiveWindow())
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
            if (fenster && (!fenster->isEnabled() || !fenster->isActiveWindow())) {
                inArbeit_.removeAll(fenster);
                schritte_.push_front(std::move(schritt));
                return;
            }
            const bool fertig = fenster && schritt(fenster);
            if (fertig) {
                fehlgriffe_ = 0;
                return;
            }
            inArbeit_.removeAll(fenster);
            schritte_.push_front(std::move(schritt));
            // A window in front that the next step does not take, for five seconds: it fails
            // the test and is closed, so the run goes on instead of waiting for ever.
            if (fenster && ++fehlgriffe_ >= 100) {
                fehlgriffe_ = 0;
                Schliesse(fenster, "A modal window the planned step did not take");
            }
        });
        return;
    }
    // A window nobody planned for: after a second in front it fails the test and is closed.
    if (modal != wartet_) {
        wartet_ = modal;
        wartetTicks_ = 0;
        return;
    }
    if (++wartetTicks_ < 20)
        return;
    wartet_ = nullptr;
    Schliesse(modal, "A modal window nobody planned for");
}

} // namespace e2e
