/*
 * Reads and writes credentials.ini as plain key=value lines. Standard gives the built-in values
 * and Schreibe writes them atomically. LadeOderErzeuge writes the file only when it is missing,
 * makes it private again, then parses it with Lade.
 */
#include "core/db/Zugangsdaten.h"

#include "core/Dateisystem.h"

#include "QuilvarenCredentials.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <sys/stat.h>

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
    // Each line is taken by value so that it can be chopped in place.
    for (QByteArray zeile : zeilen) {
        // Allows CRLF line ends.
        if (zeile.endsWith('\r'))
            zeile.chop(1);
        // Comments and section headers are skipped. The section name is never checked, so the keys
        // count in any section.
        if (zeile.isEmpty() || zeile.startsWith('#') || zeile.startsWith('['))
            continue;
        const int gleich = zeile.indexOf('=');
        if (gleich < 0)
            continue;
        // Only the key is trimmed: "DBPasswort = x" gives the value " x", with its leading space.
        const QByteArray schluessel = zeile.left(gleich).trimmed();
        const QString wert = QString::fromUtf8(zeile.mid(gleich + 1));
        // Unknown keys are ignored; a key that repeats keeps its last value.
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
    // Each of the three keys must appear, but an empty value such as "DBPasswort=" still counts as
    // present.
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
    Dateisystem::SchreibeAtomar(pfad, text);
}

Zugangsdaten Zugangsdaten::LadeOderErzeuge(const QString& pfad)
{
    // A file that exists is never rewritten.
    if (!QFileInfo::exists(pfad))
        Schreibe(pfad, Standard());
    const QByteArray name = QFile::encodeName(pfad);
    struct stat st {};
    // Any group or other bit makes the file private again: 0644 & 077 is 044, so it becomes 0600.
    // When stat fails the mode is left alone, and Lade reports the unreadable file.
    if (::stat(name.constData(), &st) == 0 && (st.st_mode & 077) != 0)
        ::chmod(name.constData(), 0600);
    return Lade(pfad);
}
