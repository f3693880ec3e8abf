#include "core/Anwendung.h"

#include "core/Klickwache.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Systemmeldung.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace {

// Many different errors while a box is up come from one fault; the first few tell it.
constexpr int kWartendHoechstens = 10;

// The window a receiver belongs to: a top-level window or the window in a child-window frame.
QObject* FormularVon(QObject* o)
{
    for (QObject* p = o; p; p = p->parent())
        if (auto* w = qobject_cast<QWidget*>(p)) {
            for (QWidget* v = w; v; v = v->parentWidget())
                if (v->isWindow() || qobject_cast<QMdiSubWindow*>(v->parentWidget()))
                    return v;
            return w;
        }
    return nullptr;
}

QString NameVon(const QObject* o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

} // namespace

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv) { Klickwache::Installiere(); }

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis)
{
    // The handler may take its receiver with it before it fails.
    const QPointer<QObject> lebt(empfaenger);
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (...) {
        QString text;
        try {
            QString prozedur = QStringLiteral("?");
            QString modul = QStringLiteral("?");
            QString art = QStringLiteral("Formular");
            if (lebt) {
                prozedur = NameVon(empfaenger);
                if (QObject* formular = FormularVon(empfaenger)) {
                    modul = NameVon(formular);
                } else {
                    modul = prozedur;
                    art = QStringLiteral("Klassenmodul");
                }
            }
            text = Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                             Systemmeldung::AktuelleFehlerbeschreibung(), prozedur, modul, art);
        } catch (...) {
            text = QStringLiteral("Error 1 (unknown error)");
        }
        Melde(text);
        return false;
    }
}

void Anwendung::Melde(const QString& text) noexcept
{
    try {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        if (text != gezeigt_ && !wartend_.contains(text) && wartend_.size() < kWartendHoechstens)
            wartend_ << text;
        if (faellig_)
            return;
        faellig_ = true;
        // Queued: the event that failed is over first, whatever it was (a paint, a tick).
        QMetaObject::invokeMethod(this, &Anwendung::ZeigeWartende, Qt::QueuedConnection);
    } catch (...) {
    }
}

void Anwendung::ZeigeWartende()
{
    while (!wartend_.isEmpty()) {
        gezeigt_ = wartend_.takeFirst();
        try {
            basTools::ZeigeMsgBox(gezeigt_, QApplication::applicationDisplayName(), 4, std::nullopt, -1, nullptr);
        } catch (...) {
        }
    }
    gezeigt_.clear();
    faellig_ = false;
}
