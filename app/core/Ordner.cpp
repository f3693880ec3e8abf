/*
 * Finds the user folder and the shipped-files folder, each overridable by an environment variable,
 * and sets the user folder up. The folder is made with owner-only rights, seeded with copies of
 * any shipped databases not yet there, given its credentials file and made the current folder.
 * Copies go through a temporary file that is synced and renamed, so the real name holds either
 * nothing or a whole file.
 */
#include "core/Ordner.h"

#include "core/Zugangsdaten.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace Ordner {

namespace {

std::runtime_error Fehler(const QString& datei, const QString& ursache)
{
    return std::runtime_error((datei + QStringLiteral(": ") + ursache).toStdString());
}

// Copies into a temporary file in the target folder, syncs it and renames it into place, so a
// crash never leaves half a database under the real name.
void KopiereAtomar(const QString& quelle, const QString& ziel)
{
    if (!QFileInfo::exists(quelle))
        throw Fehler(quelle, QStringLiteral("the shipped file is missing"));
    const QByteArray von = QFile::encodeName(quelle);
    const QByteArray nach = QFile::encodeName(ziel);
    // The temporary file sits in the same folder as the target, so the rename stays on one file
    // system and swaps the name in one step.
    const QByteArray temp = nach + ".new";
    const int in = ::open(von.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw Fehler(quelle, QString::fromLocal8Bit(std::strerror(errno)));
    // O_TRUNC drops whatever an earlier killed copy left under the temporary name.
    const int out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        throw Fehler(ziel, QString::fromLocal8Bit(std::strerror(e)));
    }
    char buffer[65536];
    int fehler = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fehler = errno;
            break;
        }
        if (n == 0)
            break;
        // A write may take fewer bytes than asked; the loop goes on from where it stopped.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                fehler = errno;
                break;
            }
            done += w;
        }
        if (fehler)
            break;
    }
    // Synced before the rename, so the name never points at data still held only in the cache.
    if (!fehler && ::fsync(out) != 0)
        fehler = errno;
    ::close(in);
    if (::close(out) != 0 && !fehler)
        fehler = errno;
    if (!fehler && ::rename(temp.constData(), nach.constData()) != 0)
        fehler = errno;
    // On any failure the temporary file is removed and an existing target is left as it was.
    if (fehler) {
        ::unlink(temp.constData());
        throw Fehler(ziel, QString::fromLocal8Bit(std::strerror(fehler)));
    }
}

} // namespace

QString Benutzerordner()
{
    // A set QUILVAREN_HOME wins; otherwise the XDG data folder is used, with ~/.local/share when
    // XDG_DATA_HOME is empty.
    const QString home = qEnvironmentVariable("QUILVAREN_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    QString daten = qEnvironmentVariable("XDG_DATA_HOME");
    if (daten.isEmpty())
        daten = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(daten + QStringLiteral("/Quilvaren"));
}

QString Lieferordner()
{
    const QString share = qEnvironmentVariable("QUILVAREN_SHARE_DIR");
    if (!share.isEmpty())
        return QDir::cleanPath(share);
    // Without the override, the folder is share/quilvaren one level above the executable's folder.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quilvaren"));
}

QString ImBenutzerordner(const QString& name) { return Benutzerordner() + QLatin1Char('/') + name; }
QString ImLieferordner(const QString& name) { return Lieferordner() + QLatin1Char('/') + name; }

void RichteBenutzerordnerEin()
{
    const QString ordner = Benutzerordner();
    if (!QDir().mkpath(ordner))
        throw Fehler(ordner, QStringLiteral("the folder cannot be made"));
    ::chmod(QFile::encodeName(ordner).constData(), 0700);
    for (const char* name : {"ZQ.mdb", "velmor.mdw"}) {
        const QString ziel = ImBenutzerordner(QString::fromLatin1(name));
        // Only missing files are copied, so a database the user already has is never overwritten.
        if (!QFileInfo::exists(ziel))
            KopiereAtomar(ImLieferordner(QString::fromLatin1(name)), ziel);
    }
    Zugangsdaten::LadeOderErzeuge(ImBenutzerordner(QStringLiteral("credentials.ini")));
    // Done last, so relative paths used later resolve inside the user folder.
    QDir::setCurrent(ordner);
}

} // namespace Ordner
