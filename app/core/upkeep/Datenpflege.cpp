/*
 * Registers the upkeep commands by name with Fensterregister, each as a lambda into Sicherung,
 * Komprimierung or Startpflege, plus the factory of the frmÄndereLöschPW window. Restore and
 * compaction receive Zeitgeber, which stops the main window's Timer1 before the file is swapped
 * and restarts it afterwards. Startpflege gets a callback that enables the ZumMixer action only
 * when there are titles and the main window has that target.
 */
#include "core/upkeep/Datenpflege.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/upkeep/Komprimierung.h"
#include "core/upkeep/Sicherung.h"
#include "core/upkeep/Startpflege.h"
#include "core/dialogs/frmAendereLoeschPW.h"
#include "core/mainwindow/frmMain.h"

#include <QAction>
#include <QTimer>

namespace Datenpflege {

namespace {

// The main window's timer uses the database on every tick: it rests while the file is swapped.
// Once the database is open again, the windows that show its rows read them again.
void Zeitgeber(bool an)
{
    frmMain* haupt = frmMain::Instanz();
    if (!haupt)
        return;
    if (an)
        emit haupt->DatenbankNeuGeoeffnet();
    QTimer* timer = haupt->findChild<QTimer*>(QStringLiteral("Timer1"));
    if (!timer)
        return;
    if (an)
        timer->start();
    else
        timer->stop();
}

} // namespace

void Registriere()
{
    using Fensterregister::RegistriereRoutine;
    RegistriereRoutine(QStringLiteral("mnuDBSave"), [] { Sicherung::mnuDBSave(); });
    RegistriereRoutine(QStringLiteral("mnuDBRestore"), [] { Sicherung::mnuDBRestore(&Zeitgeber); });
    RegistriereRoutine(QStringLiteral("mnuDBaufräumen"), [] { Komprimierung::mnuDBaufraeumen(&Zeitgeber); });
    RegistriereRoutine(QStringLiteral("mnuDBLeeren"), [] { Komprimierung::mnuDBLeeren(); });
    RegistriereRoutine(QStringLiteral("mnuDBLogListeLöschen"), [] { Komprimierung::mnuDBLogListeLoeschen(); });
    RegistriereRoutine(QStringLiteral("mnuDBUserdatenLöschen"), [] { Komprimierung::mnuDBUserdatenLoeschen(); });
    RegistriereRoutine(QStringLiteral("PrüfeStandardSuche"), [] { Startpflege::PruefeStandardSuche(); });
    Fensterregister::RegistriereFenster(QStringLiteral("frmÄndereLöschPW"), [] { return new frmAendereLoeschPW; });
    Startpflege::SetzeMixerKnopf([](bool hatTitel) {
        frmMain* haupt = frmMain::Instanz();
        if (QAction* knopf = haupt ? haupt->Taste(QStringLiteral("ZumMixer")) : nullptr)
            knopf->setEnabled(hatTitel && haupt->HatZiel(QStringLiteral("ZumMixer")));
    });
}

} // namespace Datenpflege
