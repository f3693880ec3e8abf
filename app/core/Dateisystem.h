#pragma once
// Files replaced atomically: written into a temporary file in the same folder (mode 0600),
// synced, renamed over the target, and the folder synced, so a crash leaves the old file or the
// new one, never half of one. Errors throw std::runtime_error naming the file and the cause.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <stdexcept>

namespace Dateisystem {

void SchreibeAtomar(const QString& ziel, const QByteArray& inhalt);
void KopiereAtomar(const QString& quelle, const QString& ziel);

// Writes all of `daten` to the descriptor, again after an interruption; 0 or the error number.
int SchreibeAlles(int fd, const char* daten, std::size_t laenge);
// The error for `datei` with the system's text of the error number.
std::runtime_error Fehler(const QString& datei, int fehler);

} // namespace Dateisystem
