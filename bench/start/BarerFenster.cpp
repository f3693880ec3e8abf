// The start benchmark's peer: a bare Qt window, from exec to mapped.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget fenster;
    fenster.setWindowTitle(QStringLiteral("Quilvaren peer"));
    fenster.resize(800, 600);
    fenster.show();
    return app.exec();
}
