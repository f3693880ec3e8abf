/*
 * Builds the XDG autostart entry and writes or deletes its file. Ordner picks the folder, Datei
 * turns a shortcut name into a file there, and Inhalt assembles the entry text by quoting each
 * Exec argument and escaping the values. Erzeuge writes that text through jet::FileSwap, and
 * Entferne deletes the file.
 */
#include "core/start/AutostartEintrag.h"

#include <QDir>
#include "jet/FileSwap.h"

#include <QFile>

namespace AutostartEintrag {

namespace {

// An argument of the Exec key: always quoted; inside quotes ", `, $ and \ take a backslash.
QString ExecArgument(const QString& argument)
{
    // Example: a"b$ becomes "a\"b\$". An empty argument becomes "", so it still counts as one
    // argument.
    QString q = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    return q + u'"';
}

// A string value of the desktop file: backslash and line breaks escaped; % is a field code in Exec.
QString Wert(const QString& text)
{
    // Only escaping happens here; doubling % is left to Inhalt and applies to Exec alone, so a %
    // in Name stays single.
    QString w;
    for (const QChar c : text) {
        if (c == u'\\')
            w += QStringLiteral("\\\\");
        else if (c == u'\n')
            w += QStringLiteral("\\n");
        else if (c == u'\r')
            w += QStringLiteral("\\r");
        else if (c == u'\t')
            w += QStringLiteral("\\t");
        else
            w += c;
    }
    return w;
}

} // namespace

QString Ordner()
{
    QString basis = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset and falls back to ~/.config.
    if (basis.isEmpty() || !QDir::isAbsolutePath(basis))
        basis = QDir::homePath() + QStringLiteral("/.config");
    return basis + QStringLiteral("/autostart");
}

QString Datei(const QString& name)
{
    QString datei = name;
    // A slash would make a subfolder: "a/b" becomes "a_b.desktop". Other characters are kept as
    // they are.
    datei.replace(u'/', u'_');
    return Ordner() + u'/' + datei + QStringLiteral(".desktop");
}

QString Inhalt(const QString& name, const QString& ziel, const QStringList& argumente)
{
    QStringList exec{ExecArgument(ziel)};
    for (const QString& a : argumente)
        exec << ExecArgument(a);
    QString befehl = exec.join(u' ');
    // Quoting leaves % alone, so a literal % in a path ends as %% and is not read as a field code.
    // Wert then doubles every backslash again, so a backslash in an argument ends as four in the
    // file.
    befehl.replace(u'%', QStringLiteral("%%"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(Wert(name), Wert(befehl));
}

bool Erzeuge(const QString& name, const QString& ziel, const QStringList& argumente)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(Ordner()))
        return false;
    // Replaced atomically, the temporary file on the run journal.
    try {
        const QByteArray inhalt = Inhalt(name, ziel, argumente).toUtf8();
        jet::FileSwap datei(QFile::encodeName(Datei(name)).toStdString());
        datei.WriteBytes(std::string_view(inhalt.constData(), static_cast<std::size_t>(inhalt.size())));
        // Any std::exception thrown while building, writing or committing is reported as false.
        datei.Commit();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool Entferne(const QString& name)
{
    const QString pfad = Datei(name);
    // A missing file counts as removed; otherwise the result of the removal decides.
    return !QFile::exists(pfad) || QFile::remove(pfad);
}

} // namespace AutostartEintrag
