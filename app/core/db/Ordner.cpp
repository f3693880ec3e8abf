/*
 * Works out the user folder and the shipped folder from environment variables, with fallbacks, and
 * builds paths inside them. RichteBenutzerordnerEin prepares the user folder at start. It makes
 * the folder private, turns on the run journal and copies missing shipped databases. Then it loads
 * or writes credentials.ini and makes the folder current. Errors are std::runtime_error texts that
 * name the file.
 */
#include "core/db/Ordner.h"

#include "core/Dateisystem.h"
#include "core/db/Zugangsdaten.h"
#include "core/upkeep/Laufjournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>
#include <sys/stat.h>

namespace Ordner {

namespace {

std::runtime_error Fehler(const QString& datei, const QString& ursache)
{
    return std::runtime_error((datei + QStringLiteral(": ") + ursache).toStdString());
}

// Checks first, so that a missing source file gives an error that names the shipped path.
void KopiereGeliefert(const QString& quelle, const QString& ziel)
{
    if (!QFileInfo::exists(quelle))
        throw Fehler(quelle, QStringLiteral("the shipped file is missing"));
    Dateisystem::KopiereAtomar(quelle, ziel);
}

} // namespace

QString Benutzerordner()
{
    // QUILVAREN_HOME overrides everything; cleanPath turns "/tmp/q/" into "/tmp/q".
    const QString home = qEnvironmentVariable("QUILVAREN_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    // An unset or empty XDG_DATA_HOME falls back to ~/.local/share.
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
    // Relative to the executable: with /usr/bin this cleans to /usr/share/quilvaren.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quilvaren"));
}

QString ImBenutzerordner(const QString& name) { return Benutzerordner() + QLatin1Char('/') + name; }
QString ImLieferordner(const QString& name) { return Lieferordner() + QLatin1Char('/') + name; }

QString Programmsymbol()
{
    return QDir::cleanPath(Lieferordner() + QStringLiteral("/../icons/hicolor/scalable/apps/quilvaren.svg"));
}

void RichteBenutzerordnerEin()
{
    const QString ordner = Benutzerordner();
    if (!QDir().mkpath(ordner))
        throw Fehler(ordner, QStringLiteral("the folder cannot be made"));
    ::chmod(QFile::encodeName(ordner).constData(), 0700);
    // Every temporary file from here on is on the folder's run journal.
    Laufjournal::Aktiviere();
    // The first start is told by the folder itself: no credentials yet. A main database missing
    // at a later start is the user's question (Startsicherheit), never silently an empty one.
    const QString zugang = ImBenutzerordner(QStringLiteral("credentials.ini"));
    // Must be read before LadeOderErzeuge below writes credentials.ini; read afterwards, it would
    // always be false and ZQ.mdb would never be copied.
    const bool ersterStart = !QFileInfo::exists(zugang);
    for (const char* name : {"ZQ.mdb", "velmor.mdw"}) {
        const QString ziel = ImBenutzerordner(QString::fromLatin1(name));
        // velmor.mdw is copied at any start where it is missing, ZQ.mdb only when it is missing at
        // the first start.
        if (!QFileInfo::exists(ziel) && (ersterStart || qstrcmp(name, "ZQ.mdb") != 0))
            KopiereGeliefert(ImLieferordner(QString::fromLatin1(name)), ziel);
    }
    Zugangsdaten::LadeOderErzeuge(zugang);
    // The current folder changes only after every step before it has succeeded.
    QDir::setCurrent(ordner);
}

} // namespace Ordner
