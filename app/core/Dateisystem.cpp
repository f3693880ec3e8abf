/*
 * ErsetzeAtomar carries both public writes: it gets a temporary file next to the target from jet,
 * lets a callback fill the descriptor, then syncs, closes and renames it over the target.
 * SchreibeAtomar passes a buffer, KopiereAtomar a read loop over the source; both write through
 * SchreibeAlles and throw Fehler's message.
 */
#include "core/Dateisystem.h"

#include "core/upkeep/Laufjournal.h"
#include "jet/FileSwap.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace Dateisystem {

namespace {

// `fuelle` writes the new content into the descriptor and returns 0 or an error number.
void ErsetzeAtomar(const QString& ziel, const std::function<int(int fd)>& fuelle)
{
    const QByteArray name = QFile::encodeName(ziel);
    // On the run journal before it is made, so a start after a kill removes it.
    std::string pfad;
    const int fd = jet::CreateTempFile(name.toStdString() + jet::kTempMarker, "", pfad);
    const int angelegt = errno;   // before anything else can change it
    if (fd == journaltemp::kJournalRefused)
        throw Laufjournal::Verweigert(angelegt);   // the journal's disk, not the target's
    if (fd < 0)
        throw Fehler(ziel, angelegt);
    const QByteArray temp = QByteArray::fromStdString(pfad);
    // Calls jet::StrikeTempFile on the path on every exit of this function, the throws included.
    struct Streichen {
        const std::string& pfad;
        ~Streichen() { jet::StrikeTempFile(pfad); }
    } streichen{pfad};
    int fehler = fuelle(fd);
    // The sync comes before the rename, so the name never points at data not yet on disk; each
    // step runs only while no error has come.
    if (!fehler && ::fsync(fd) != 0)
        fehler = errno;
    // Close runs even after an error, so the descriptor is not left open; the first error number
    // is the one kept.
    if (::close(fd) != 0 && !fehler)
        fehler = errno;
    if (!fehler && ::rename(temp.constData(), name.constData()) != 0)
        fehler = errno;
    if (fehler) {
        ::unlink(temp.constData());
        throw Fehler(ziel, fehler);
    }
    // Syncing the folder makes the rename itself lasting; a folder that cannot be opened is
    // skipped without an error.
    const QByteArray ordner = QFile::encodeName(QFileInfo(ziel).absolutePath());
    const int dir = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

void SchreibeAtomar(const QString& ziel, const QByteArray& inhalt)
{
    ErsetzeAtomar(ziel, [&](int fd) { return SchreibeAlles(fd, inhalt.constData(), static_cast<std::size_t>(inhalt.size())); });
}

void KopiereAtomar(const QString& quelle, const QString& ziel)
{
    const int in = ::open(QFile::encodeName(quelle).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw Fehler(quelle, errno);
    try {
        ErsetzeAtomar(ziel, [in](int fd) {
            char puffer[65536];
            for (;;) {
                const ssize_t n = ::read(in, puffer, sizeof puffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return errno;
                if (n == 0)
                    return 0;
                if (const int f = SchreibeAlles(fd, puffer, static_cast<std::size_t>(n)))
                    return f;
            }
        });
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
}

std::runtime_error Fehler(const QString& datei, int fehler)
{
    return std::runtime_error((datei + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(fehler))).toStdString());
}

int SchreibeAlles(int fd, const char* daten, std::size_t laenge)
{
    // A write may take fewer bytes than asked: for laenge 10, writes of 6 and then 4 end the loop;
    // laenge 0 makes no call.
    for (std::size_t fertig = 0; fertig < laenge;) {
        const ssize_t n = ::write(fd, daten + fertig, laenge - fertig);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        fertig += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace Dateisystem
