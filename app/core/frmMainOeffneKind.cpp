// The main window's one entry for modules that open another module's window.
#include "core/Fensterregister.h"
#include "core/frmMain.h"

#include <QMdiSubWindow>

QWidget* frmMain::OeffneKind(const QString& fenster, const QList<QPair<QString, QVariant>>& eigenschaften)
{
    QWidget* kind = Fensterregister::ErzeugeFenster(fenster);
    if (!kind)
        return nullptr;
    for (const auto& [name, wert] : eigenschaften)
        kind->setProperty(name.toUtf8().constData(), wert);
    ZeigeAlsKind(kind);
    QWidget* rahmen = kind->parentWidget() ? kind->parentWidget() : kind;
    rahmen->raise();
    return kind;
}
