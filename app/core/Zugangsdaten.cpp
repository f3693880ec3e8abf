/*
 * Reads, writes and seeds the credentials file, an INI-like text with three keys. LadeOderErzeuge
 * writes the compiled-in defaults when the file is missing, narrows its rights to the owner, then
 * reads it back, so the values it answers always come from the file. Writes go through a synced
 * temporary file that is renamed into place.
 */
#include "core/Zugangsdaten.h"

#include "QuilvarenCredentials.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::runtime_error Fehler(const QString& pfad, const QString& ursache)
{
    return std::runtime_error((pfad + QStringLiteral(": ") + ursache).toStdString());
}

} // namespace

Zugangsdaten Zugangsdaten::Standard()
{
    namespace c = quilvaren::credentials;
    return {QString::fromUtf8(c::kDBBenutzerPW), QString::fromUtf8(c::kDBPasswortAlt), QString::fromUtf8(c::kDBPasswort)};
}

Zugangsdaten Zugangsdaten::Lade(const QString& pfad)
{
    QFile file(pfad);
    if (!file.open(QIODevice::ReadOnly))
        throw Fehler(pfad, file.errorString());
    Zugangsdaten werte;
    bool benutzer = false, alt = false, neu = false;
    const QList<QByteArray> zeilen = file.readAll().split('\n');
    // Lines are split at LF with a trailing CR dropped; blank lines, '#' and '[' lines, and lines
    // without '=' are skipped.
    for (QByteArray zeile : zeilen) {
        if (zeile.endsWith('\r'))
            zeile.chop(1);
        if (zeile.isEmpty() || zeile.startsWith('#') || zeile.startsWith('['))
            continue;
        const int gleich = zeile.indexOf('=');
        if (gleich < 0)
            continue;
        // Only the key is trimmed: the value keeps its spaces, and a later line with the same key
        // overwrites an earlier one.
        const QByteArray schluessel = zeile.left(gleich).trimmed();
        const QString wert = QString::fromUtf8(zeile.mid(gleich + 1));
        if (schluessel == "DBBenutzerPW") {
            werte.DBBenutzerPW = wert;
            benutzer = true;
        } else if (schluessel == "DBPasswortAlt") {
            werte.DBPasswortAlt = wert;
            alt = true;
        } else if (schluessel == "DBPasswort") {
            werte.DBPasswort = wert;
            neu = true;
        }
    }
    // All three keys must appear; an empty value counts as present.
    if (!benutzer || !alt || !neu)
        throw Fehler(pfad, QStringLiteral("a value is missing"));
    return werte;
}

void Zugangsdaten::Schreibe(const QString& pfad, const Zugangsdaten& werte)
{
    const QByteArray text = "# Quilvaren database credentials. Keep this file private.\n"
                            "[Datenbank]\n"
                            "DBBenutzerPW=" + werte.DBBenutzerPW.toUtf8() + "\n"
                            "DBPasswortAlt=" + werte.DBPasswortAlt.toUtf8() + "\n"
                            "DBPasswort=" + werte.DBPasswort.toUtf8() + "\n";
    const QByteArray ziel = QFile::encodeName(pfad);
    const QByteArray temp = ziel + ".new";
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Fehler(pfad, QString::fromLocal8Bit(std::strerror(errno)));
    int fehler = 0;
    // The umask can narrow the 0600 given to open; this sets it to exactly owner read and write.
    if (::fchmod(fd, 0600) != 0)
        fehler = errno;
    for (qsizetype done = 0; !fehler && done < text.size();) {
        const ssize_t w = ::write(fd, text.constData() + done, static_cast<size_t>(text.size() - done));
        if (w < 0 && errno != EINTR)
            fehler = errno;
        else if (w > 0)
            done += w;
    }
    if (!fehler && ::fsync(fd) != 0)
        fehler = errno;
    if (::close(fd) != 0 && !fehler)
        fehler = errno;
    if (!fehler && ::rename(temp.constData(), ziel.constData()) != 0)
        fehler = errno;
    if (fehler) {
        ::unlink(temp.constData());
        throw Fehler(pfad, QString::fromLocal8Bit(std::strerror(fehler)));
    }
}

Zugangsdaten Zugangsdaten::LadeOderErzeuge(const QString& pfad)
{
    if (!QFileInfo::exists(pfad))
        Schreibe(pfad, Standard());
    const QByteArray name = QFile::encodeName(pfad);
    struct stat st {};
    // Any group or other bit present narrows the file to 0600; a failed stat skips this step and
    // leaves the error to Lade.
    if (::stat(name.constData(), &st) == 0 && (st.st_mode & 077) != 0)
        ::chmod(name.constData(), 0600);
    // An existing file that lacks one of the keys makes this throw.
    return Lade(pfad);
}
