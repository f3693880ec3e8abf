// Writes PNG pictures of the main window and of every menu and popup into a folder.
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    const QString ordner = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(ordner);
    auto* haupt = new frmMain;
    haupt->showMaximized();
    QTimer::singleShot(500, [&] {
        haupt->grab().save(ordner + QStringLiteral("/frmMain.png"));
        const auto menues = haupt->findChildren<QMenu*>();
        for (QMenu* m : menues) {
            if (m->objectName().isEmpty() || m->objectName() == QLatin1String("mnuPopUps"))
                continue;
            m->popup(QPoint(10, 10));
            QApplication::processEvents();
            m->grab().save(ordner + QStringLiteral("/") + m->objectName() + QStringLiteral(".png"));
            m->hide();
        }
        // The help viewer on the main window's topic, and the tutorial.
        haupt->Befehl(QStringLiteral("mnuHelpDatenbankFenster"));
        haupt->Befehl(QStringLiteral("mnuHelpTutorial"));
        QApplication::processEvents();
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("HilfeFenster") && w->isVisible())
                w->grab().save(ordner + QStringLiteral("/Hilfe%1.png").arg(++n));
        // The backup reminder as the close shows it when no backup date is stored.
        const frmMain::Erinnerung e = haupt->BackupErinnerung(QString(), QDate::currentDate());
        frmMsgBox box(haupt);
        box.init(e.text, QStringLiteral("Quilvaren - Info"), 1, e.buttons, 0);
        box.show();
        QApplication::processEvents();
        box.grab().save(ordner + QStringLiteral("/frmMsgBox.png"));
        box.close();
        basTools::SetzeMsgBoxZiel([](auto&&...) { return 1; });
        app.quit();
    });
    return app.exec();
}
