#pragma once
// Files replaced atomically: written into a temporary file in the same folder (mode 0600),
// synced, renamed over the target, and the folder synced, so a crash leaves the old file or the
// new one, never half of one. Errors throw std::runtime_error naming the file and the cause.
#include <QByteArray>
#include <QString>

namespace Dateisystem {

void SchreibeAtomar(const QString& ziel, const QByteArray& inhalt);
void KopiereAtomar(const QString& quelle, const QString& ziel);

} // namespace Dateisystem
