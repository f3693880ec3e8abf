/*
 * Wires the player window into the core through four callbacks. The window register and the mixer
 * start both use the shared instance, and the mixer start also shows it and sends it to the tray.
 * Playlists from list windows go to SpieleFremdeDatei. A second start shows the player only when
 * one is already loaded and returns false otherwise.
 */
#include "planning/PlayerModul.h"

#include "core/start/Einzelinstanz.h"
#include "core/export/basDateienOpsPlaylist.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/start/Startablauf.h"
#include "planning/WinampDienst.h"
#include "planning/frmZQFlashPlayer.h"

namespace PlayerModul {

void Registriere()
{
    Fensterregister::RegistriereFenster(QStringLiteral("frmZQFlashPlayer"),
                                        [] { return frmZQFlashPlayer::GemeinsameInstanz(); });
    Startablauf::SetzeMixerStart([] {
        frmZQFlashPlayer* player = frmZQFlashPlayer::GemeinsameInstanz();
        player->show();
        player->TuEsInDenTray(true);
        return true;
    });
    // A playlist saved from a list window is played as another window's file.
    basDateienOps::SetzeSpieler([](const QString& datei, bool behalten) { planung::SpieleFremdeDatei(datei, behalten); });
    Einzelinstanz::SetzeMixerAnzeige([] {
        frmZQFlashPlayer* player = frmZQFlashPlayer::Geladen();
        if (!player)
            return false;
        player->ZeigeFenster();
        return true;
    });
}

} // namespace PlayerModul
