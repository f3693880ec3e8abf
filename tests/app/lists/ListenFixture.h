#pragma once
// A small main database with titles, lists and saved searches, the main window, and the list
// module registered; message boxes answered by the test.
#include "TestUmgebung.h"

#include "core/mainwindow/frmMain.h"

#include <QStringList>

#include <memory>
#include <optional>

class MitListen : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override;
    void TearDown() override;

    // A value straight from the database (empty for none).
    QString Wert(const std::string& sql);
    qint64 Zahl(const std::string& sql);
    // The keys of a list's titles, ascending, joined by ";".
    QString TitelVon(qint64 liste);
    // The windows open in the MDI area with this object name.
    QList<QWidget*> Fenster(const QString& name) const;
    static void Warte(int ms = 0);

    QStringList meldungen;      // own message box
    QStringList systemmeldungen;
    int antwort = 0;
    std::unique_ptr<frmMain> haupt;
};
