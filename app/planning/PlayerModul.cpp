#include "planning/PlayerModul.h"

#include "core/Einzelinstanz.h"
#include "core/Fensterregister.h"
#include "core/Startablauf.h"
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
    Einzelinstanz::SetzeMixerAnzeige([] {
        frmZQFlashPlayer* player = frmZQFlashPlayer::Geladen();
        if (!player)
            return false;
        player->ZeigeFenster();
        return true;
    });
}

} // namespace PlayerModul
