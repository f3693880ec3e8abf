#pragma once
// Stands for the user at the screen while the program runs its own modal loops: answers the
// program's message boxes as planned and notes every text it was shown, and works the modal
// windows that come up (file dialogs, name boxes) with the steps it was given.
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

    // The next message box whose text holds `teil` is answered with button `knopf`. A box
    // without a planned answer takes its default button.
    void Antworte(const QString& teil, int knopf);
    // Every message the program showed since the last call (own boxes and system messages).
    QStringList Gesehen();
    // Planned answers that found no box.
    QStringList Offen() const;

    // A step for the next modal window in front (a file dialog, a name box); it gets the window
    // and is done when it returns true. Modal windows without a step are closed, and noted.
    void BeiModal(std::function<bool(QWidget*)> schritt);
    // Modal windows that came without a step, by object name and title.
    QStringList Unerwartet();

private:
    void Tick();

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
