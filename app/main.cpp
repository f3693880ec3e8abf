#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    // The program places windows and keeps some on top, which Wayland forbids: ask for X11.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quilvaren"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
