#pragma once
// The application object of a benchmark that opens the program's windows: offscreen unless a
// platform is given, and named as the program with the program's database user, so that the
// windows read the settings the program reads.
#include "core/basGlobal.h"

#include <QApplication>

namespace benchdaten {

class BenchAnwendung : public QApplication {
public:
    BenchAnwendung(int& argc, char** argv) : QApplication(MitPlattform(argc), argv)
    {
        setApplicationName(QStringLiteral("Quilvaren"));
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    }

private:
    // The platform is read when the application object is made, so it is chosen first.
    static int& MitPlattform(int& argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

} // namespace benchdaten
