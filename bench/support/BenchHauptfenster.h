#pragma once
// The main window as the benchmarks of the list roads open it: the list windows registered with
// its routing, a roomy size, shown, and its first events handled.
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"
#include "lists/ListenModul.h"

#include <QApplication>

#include <memory>

namespace benchdaten {

inline std::unique_ptr<frmMain> HauptfensterMitListen()
{
    Fensterregister::LeereRegister();
    ListenModul::Registriere();
    auto haupt = std::make_unique<frmMain>();
    haupt->resize(1600, 1000);
    haupt->show();
    QApplication::processEvents();
    return haupt;
}

} // namespace benchdaten
