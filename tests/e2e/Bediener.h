#pragma once
// Stands for the user at the screen while the program runs its own modal loops: answers the
// program's message boxes as planned and notes every text it was shown, and works the modal
// windows that come up (file dialogs, name boxes) with the steps it was given. Whatever comes
// that nobody planned for fails the test, with its text.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QList>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

class QWidget;

namespace e2e {

class Bediener : public QObject {
public:
    Bediener();
    ~Bediener() override;

    // The next message box whose text holds `teil` is answered with button `knopf`. `teil` names
    // the box: an empty one fails the test. A box without a planned answer fails the test and
    // takes its default button, so the run goes on to the step's checks.
    void Antworte(const QString& teil, int knopf);
    // Every message the program showed since the last call (own boxes and system messages), for
    // the step to check.
    QStringList Gesehen();
    // Waits until at least `anzahl` messages were shown since the last call of Gesehen, at most
    // `ms`; false when they did not come.
    [[nodiscard]] bool WarteAufMeldungen(int anzahl, int ms = 10000);
    // Planned answers that found no box, and planned steps that found no window.
    QStringList Offen() const;

    // A step for the next modal window in front (a file dialog, a name box); it gets the window
    // and is done when it returns true. Modal windows without a step fail the test and are closed.
    void BeiModal(std::function<bool(QWidget*)> schritt);
    // Modal windows that came without a step (or that their step did not take), by object name,
    // title and text.
    QStringList Unerwartet();

    // What a step left behind: messages it did not take with Gesehen, answers and steps planned
    // that were not used, and windows nobody planned for. Empty after a clean step; clears all.
    QStringList Rest();

private:
    void Tick();
    void Schliesse(QWidget* fenster, const char* warum);

    struct Antwort {
        QString teil;
        int knopf;
    };
    std::deque<Antwort> antworten_;
    QStringList gesehen_;
    std::deque<std::function<bool(QWidget*)>> schritte_;
    QStringList unerwartet_;
    QList<QPointer<QWidget>> inArbeit_;   // windows a step works or worked
    QPointer<QWidget> wartet_;            // the modal window without a step, and since when
    int wartetTicks_ = 0;
    int fehlgriffe_ = 0;                  // ticks the next step did not take the window in front
    QTimer uhr_;
};

} // namespace e2e
