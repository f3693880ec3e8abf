#include "core/basStart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The program places windows and keeps some on top, which Wayland forbids: ask for X11.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(QUILVAREN_VERSION_MAJOR)
                                            .arg(QUILVAREN_VERSION_MINOR)
                                            .arg(QUILVAREN_VERSION_PATCH));

    if (!basStart::Main())
        return 1;
    return app.exec();
}
