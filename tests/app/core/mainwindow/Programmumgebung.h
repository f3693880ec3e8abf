#pragma once
// The program as the window tests start it: a title database in the test's user folder, the
// shipped language database, the user and empty master data, and every module's commands.
#include "Titelbestand.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/dialogs/KombiSuche.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/Kernfenster.h"
#include "core/upkeep/Datenpflege.h"
#include "grids/EditorModul.h"
#include "grids/VTabsModul.h"
#include "import/EinleseModul.h"
#include "lists/ListenModul.h"
#include "planning/PlanungsDialogModul.h"
#include "planning/PlayerModul.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmTitelAnzeige.h"

#include <string>

// `titel` titles in the database at `pfad`; the player's commands too with `mitPlayer`. No tip
// of the day comes over the first activation. False when the database could not be made.
inline bool RichteProgrammEin(const std::string& pfad, int titel, bool mitPlayer)
{
    if (!OeffneTitelbestand(pfad, titel))
        return false;
    DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                         ";Mode=Read");
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    basGlobal::LeereStammdatenIDs = {1, 1, 1};
    frmTitelAnzeige::LogWahl() = 0;
    basTools::SetzeOption(20, 0);
    Fensterregister::LeereRegister();
    Datenpflege::Registriere();
    Kernfenster::Registriere();
    KombiSuche::Registriere();
    ListenModul::Registriere();
    EditorModul::Registriere();
    VTabsModul::Registriere();
    EinleseModul::Registriere();
    PlanungsDialogModul::Registriere();
    StatistikModul::Registriere();
    if (mitPlayer)
        PlayerModul::Registriere();
    return true;
}
