#pragma once
// One step of a gui test that opens windows. While the step runs, each modal window that comes up
// is handed to `beiModal` once the window manager has framed it, then rejected or closed until it
// goes; after the step, Neue() lists the windows it left open: new child windows of the main
// window's area and new top-level windows (menus, tool tips and the modal ones already handled
// left out).
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testhilfe {

class Fensterschritt {
public:
    using Gerahmt = std::function<bool(QWidget*)>;
    using BeiModal = std::function<void(QWidget*, const QString& name)>;

    Fensterschritt(QMdiArea* flaeche, Gerahmt gerahmt, BeiModal beiModal)
        : flaeche_(flaeche), kinderVorher_(flaeche->subWindowList()), gerahmt_(std::move(gerahmt)),
          beiModal_(std::move(beiModal))
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                obenVorher_ << w;
        QObject::connect(&bediener_, &QTimer::timeout, [this] { Bediene(); });
    }

    // Starts answering modal windows and runs the step; answering goes on until Halte().
    void Laufe(const std::function<void()>& schritt)
    {
        bediener_.start(50);
        schritt();
    }
    void Halte() { bediener_.stop(); }

    // The modal windows handled so far.
    int Modale() const { return static_cast<int>(erledigt_.size()); }

    QList<QWidget*> Neue() const
    {
        QList<QWidget*> neu;
        for (QMdiSubWindow* s : flaeche_->subWindowList())
            if (!kinderVorher_.contains(s) && s->isVisible() && s->widget())
                neu << s->widget();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !obenVorher_.contains(w) && !w->inherits("QMenu") && !w->inherits("QTipLabel") &&
                w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && !erledigt_.contains(w))
                neu << w;
        return neu;
    }

    static QString Name(const QWidget* w)
    {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }

    // Closes a window the step left open: a child window through its frame in the area.
    static void Schliesse(QWidget* w)
    {
        if (auto* r = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            r->close();
        else
            w->close();
    }

private:
    void Bediene()
    {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || !gerahmt_(m))
            return;
        bediener_.stop();
        if (!erledigt_.contains(m)) {
            erledigt_ << m;
            beiModal_(m, Name(m));
        }
        // A dialog busy with its work stays open until it is done: it is asked again at the
        // next tick, as a user would press Escape again.
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
        bediener_.start();
    }

    QMdiArea* flaeche_;
    const QList<QMdiSubWindow*> kinderVorher_;
    QList<QWidget*> obenVorher_;
    QList<QPointer<QWidget>> erledigt_;
    Gerahmt gerahmt_;
    BeiModal beiModal_;
    QTimer bediener_;
};

}  // namespace testhilfe
