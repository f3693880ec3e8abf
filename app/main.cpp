#include "Module.h"
#include "core/Anwendung.h"
#include "core/db/DataEnvironment.h"
#include "core/start/Einzelinstanz.h"
#include "core/db/Ordner.h"
#include "core/texts/QtTexte.h"
#include "core/start/Startablauf.h"

#include <QIcon>

int main(int argc, char* argv[])
{
    // The program places windows and keeps some on top, which Wayland forbids: ask for X11.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    Anwendung app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(QUILVAREN_VERSION_MAJOR)
                                            .arg(QUILVAREN_VERSION_MINOR)
                                            .arg(QUILVAREN_VERSION_PATCH));
    // The desktop matches the windows to the menu entry quilvaren.desktop and its icon.
    QApplication::setDesktopFileName(QStringLiteral("quilvaren"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quilvaren"), QIcon(Ordner::Programmsymbol())));

    // Qt's own texts (standard buttons, file dialogs, key names) in the desktop's language.
    QtTexte::Lade(QLocale::system());

    Module::RegistriereAlle();
    Einzelinstanz instanz;
    if (const std::optional<int> ende = Startablauf::Main(instanz)) {
        GibDBFrei();
        return *ende;
    }
    const int rc = app.exec();
    // Before the statics of the database platform go.
    GibDBFrei();
    return rc;
}
