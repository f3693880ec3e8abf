#pragma once
// The program's application object, with the last net for errors: an exception that no handler
// caught and that reaches the dispatch of an event ends there, not the program. Its box
// ("Error <number> (<description>) in procedure <event> of Formular <window>": what the user did
// and the window it was done in) comes once the event is over (never from inside a paint or a
// tick), one at a time: errors that come while a box is up or due wait for it, in their order;
// one that is already waiting is not told twice.
#include <QApplication>
#include <QStringList>

class Anwendung : public QApplication {
    Q_OBJECT
public:
    Anwendung(int& argc, char** argv);

    bool notify(QObject* empfaenger, QEvent* ereignis) override;

private:
    void Melde(const QString& text) noexcept;
    void ZeigeWartende();

    QStringList wartend_;
    QString gezeigt_;
    bool faellig_ = false;   // the boxes are due or up
};
