#include "core/Laufjournal.h"

#include "core/Dateisystem.h"
#include "core/Ordner.h"

#include "jet/FileSwap.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Laufjournal {

namespace {

// Tag rewrites end their temporary names in this marker ("<name>.XXXXXX.quilvaren-new"); every
// other temporary file carries jet's marker ("<name>.quilvaren-tmp-XXXXXX", copies
// ".quilvaren-tmp-kopie-XXXXXX").
constexpr const char* kTagMarker = ".quilvaren-new";

using Eintraege = std::set<std::pair<QString, QString>>;   // (kind, folder)

QString Name(Art art) { return art == Art::Tag ? QStringLiteral("tag") : QStringLiteral("kopie"); }

Eintraege LiesAlle()
{
    Eintraege e;
    QFile f(Datei());
    if (!f.open(QIODevice::ReadOnly))
        return e;
    for (const QByteArray& zeile : f.readAll().split('\n')) {
        const int tab = zeile.indexOf('\t');
        if (tab > 0 && tab + 1 < zeile.size())
            e.insert({QString::fromUtf8(zeile.left(tab)), QString::fromUtf8(zeile.mid(tab + 1))});
    }
    return e;
}

void Schreibe(const Eintraege& e)
{
    QByteArray inhalt;
    for (const auto& [art, ordner] : e)
        inhalt += art.toUtf8() + '\t' + ordner.toUtf8() + '\n';
    Dateisystem::SchreibeAtomar(Datei(), inhalt);
}

// The name a tag rewrite's temporary file stands for, or "" when it is not one.
std::string Original(const std::string& name)
{
    const std::string marker = kTagMarker;
    const std::size_t schwanz = 7 + marker.size();   // ".XXXXXX" and the marker
    if (name.size() > schwanz && name.compare(name.size() - marker.size(), marker.size(), marker) == 0 &&
        name[name.size() - schwanz] == '.')
        return name.substr(0, name.size() - schwanz);
    const std::size_t jet = name.rfind(jet::kTempMarker);
    if (jet != std::string::npos && jet > 0)
        return name.substr(0, jet);
    return {};
}

} // namespace

QString Datei() { return Ordner::ImBenutzerordner(QStringLiteral(".quilvaren-laeufe")); }

bool IstMarkiert(const QString& dateiname)
{
    const QByteArray n = QFile::encodeName(dateiname);
    return n.contains(jet::kTempMarker) || n.endsWith(kTagMarker);
}

void Trage(Art art, const QStringList& ordner)
{
    Eintraege e = LiesAlle();
    const std::size_t vorher = e.size();
    for (const QString& o : ordner)
        // A line break in a folder's name cannot be a line of the journal.
        if (!o.isEmpty() && !o.contains(u'\n'))
            e.insert({Name(art), o});
    if (e.size() != vorher || !QFile::exists(Datei()))
        Schreibe(e);
}

QStringList Raeume(const QDateTime& start)
{
    QStringList fehler;
    const Eintraege e = LiesAlle();
    if (e.empty())
        return fehler;
    const qint64 grenze = start.toMSecsSinceEpoch();
    Eintraege bleiben;
    for (const auto& eintrag : e) {
        const bool kopie = eintrag.first == Name(Art::Kopie);
        DIR* d = ::opendir(QFile::encodeName(eintrag.second).constData());
        if (!d)
            continue;   // gone, or not ours to read: nothing to clear
        bool allesWeg = true;
        while (const dirent* de = ::readdir(d)) {
            const std::string name = de->d_name;
            if (!IstMarkiert(QFile::decodeName(de->d_name)))
                continue;
            struct stat st {};
            if (::fstatat(::dirfd(d), de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                continue;
            const qint64 geaendert = static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
            if (geaendert >= grenze)
                continue;
            if (!kopie) {
                // In a music folder only a rewrite's copy of a file that is still there is ours
                // beyond doubt.
                const std::string original = Original(name);
                struct stat ost {};
                if (original.empty() || ::fstatat(::dirfd(d), original.c_str(), &ost, 0) != 0 || !S_ISREG(ost.st_mode))
                    continue;
            }
            if (::unlinkat(::dirfd(d), de->d_name, 0) != 0 && errno != ENOENT) {
                allesWeg = false;
                fehler << eintrag.second + u'/' + QFile::decodeName(de->d_name) + QStringLiteral(": ") +
                              QString::fromLocal8Bit(std::strerror(errno));
            }
        }
        const int fd = ::dirfd(d);
        ::fsync(fd);
        ::closedir(d);
        if (!allesWeg)
            bleiben.insert(eintrag);
    }
    try {
        Schreibe(bleiben);
    } catch (...) {
        // The journal stays as it was; the next start clears the same folders again.
    }
    return fehler;
}

} // namespace Laufjournal
