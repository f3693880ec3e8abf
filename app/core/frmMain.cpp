/*
 * Builds the main window's frame and keeps basGlobal::HauptfensterGeladen true for as long as the
 * window object exists.
 */
#include "core/frmMain.h"

#include "core/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), meldung_(new QLabel(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quilvaren"));
    resize(800, 600);
    meldung_->setObjectName(QStringLiteral("Meldung"));
    statusBar()->addWidget(meldung_, 1);
    basGlobal::HauptfensterGeladen = true;
}

frmMain::~frmMain() { basGlobal::HauptfensterGeladen = false; }

void frmMain::closeEvent(QCloseEvent* event)
{
    // While the mixer is loaded, the database stays open and no exit is logged; the close is
    // accepted either way.
    if (!basGlobal::MixerGeladen) {
        basGlobal::logit(QStringLiteral("frmMain"), QStringLiteral("ausgelogged"));
        GibDBFrei();
    }
    event->accept();
}
