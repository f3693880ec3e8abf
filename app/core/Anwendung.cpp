#include "core/Anwendung.h"

#include "core/Klickwache.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Systemmeldung.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QMetaEnum>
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

// A window by the name the program's boxes give it.
QString NameVon(const QObject* o)
{
    if (!o->objectName().isEmpty())
        return o->objectName();
    if (const auto* w = qobject_cast<const QWidget*>(o); w && !w->windowTitle().isEmpty())
        return w->windowTitle();
    return QString::fromLatin1(o->metaObject()->className());
}

// What the user did, or what came by itself: the event's kind ("MouseButtonRelease", "Paint",
// "Timer").
QString EreignisVon(const QEvent* e)
{
    const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(e->type());
    return name ? QString::fromLatin1(name) : QStringLiteral("Event %1").arg(static_cast<int>(e->type()));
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
            const QString prozedur = EreignisVon(ereignis);
            QString modul = QStringLiteral("?");
            QString art = QStringLiteral("Formular");
            // The receiver's window; an object of no window (a timer of the program's own) ran
            // while the user was in the active one.
            QObject* formular = lebt ? FormularVon(empfaenger) : nullptr;
            if (!formular)
                formular = FormularVon(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                                         : QApplication::activeWindow());
            if (formular) {
                modul = NameVon(formular);
            } else if (lebt) {
                modul = NameVon(empfaenger);
                art = QStringLiteral("Klassenmodul");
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
