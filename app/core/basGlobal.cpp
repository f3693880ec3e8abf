/*
 * Holds the program-wide state variables and implements the state-word helpers, the log writer and
 * the shell opener.
 */
#include "core/basGlobal.h"

#include "core/db/DataEnvironment.h"

#include "jet/QtValue.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QUrl>

namespace basGlobal {

std::int32_t StatusBits = 0;
bool DBLeer = false;
bool MixerGeladen = false;
bool HauptfensterGeladen = false;
bool EntwicklerModus = false;
std::int32_t SprachID = 1033;
QString WinampPfad;
std::array<std::int64_t, 3> LeereStammdatenIDs{};
QString DBBenutzer, DBBenutzerPW, DBAdmin, DBPasswort;

void SetzeFlag(std::int32_t bits, bool an)
{
    if (an)
        StatusBits |= bits;
    else
        StatusBits &= ~bits;
}

// With StatusBits = 1, IstFlag(1 | 2) is false because bit 2 is clear.
bool IstFlag(std::int32_t bits) { return (StatusBits & bits) == bits; }

QString JetztAlsText() { return jet::IsoText(QDateTime::currentDateTime()); }

void logit(const QString& ort, const QString& text)
{
    // Any failure, from a closed connection to a missing table, is dropped, so logging never
    // interrupts the caller.
    try {
        DB().TitelDB.Execute("INSERT INTO tblLogs (UserName, LogZeit, Ort, LogDaten) VALUES (?, ?, ?, ?)",
                             {DBBenutzer.toStdString(), JetztAlsText().toStdString(), ort.toStdString(),
                              text.toStdString()});
    } catch (...) {
    }
}

void OeffneDatei(QWidget*, const QString& datei)
{
    // Text without a scheme is taken as a local file path.
    const QUrl url = QUrl::fromUserInput(datei, QString(), QUrl::AssumeLocalFile);
    QDesktopServices::openUrl(url);
}

} // namespace basGlobal
