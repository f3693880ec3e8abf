#include "core/upkeep/Laufjournal.h"

#include "core/Dateisystem.h"
#include "core/db/Ordner.h"

#include "jet/FileSwap.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Laufjournal {

namespace {

// Tag rewrites end their temporary names in this marker; every other temporary file carries
// jet's marker, copies with "kopie-" after it.
constexpr std::string_view kTagMarker = ".quilvaren-new";
constexpr std::string_view kKopieMarker = "kopie-";
// mkstemp's "XXXXXX".
constexpr std::size_t kZufall = 6;

bool Zufallsteil(std::string_view s)
{
    return s.size() == kZufall && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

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

} // namespace

QString Datei() { return Ordner::ImBenutzerordner(QStringLiteral(".quilvaren-laeufe")); }

Rest ArtDesRests(const std::string& name, std::string* original)
{
    const std::string_view n = name;
    const auto gib = [&](Rest art, std::string_view o) {
        if (original)
            *original = std::string(o);
        return art;
    };
    // "<file>.XXXXXX.quilvaren-new"
    const std::size_t neuSchwanz = 1 + kZufall + kTagMarker.size();
    if (n.size() > neuSchwanz && n.ends_with(kTagMarker) && n[n.size() - neuSchwanz] == '.' &&
        Zufallsteil(n.substr(n.size() - neuSchwanz + 1, kZufall)))
        return gib(Rest::Neu, n.substr(0, n.size() - neuSchwanz));
    const std::string_view marker = jet::kTempMarker;
    if (n.size() < marker.size() + kZufall || !Zufallsteil(n.substr(n.size() - kZufall)))
        return Rest::Keiner;
    const std::string_view vorn = n.substr(0, n.size() - kZufall);
    // "<name>.quilvaren-tmp-kopie-XXXXXX"; the name may be empty (a hidden copy)
    if (vorn.ends_with(kKopieMarker) && vorn.substr(0, vorn.size() - kKopieMarker.size()).ends_with(marker))
        return gib(Rest::Kopie, vorn.substr(0, vorn.size() - kKopieMarker.size() - marker.size()));
    // "<file>.quilvaren-tmp-XXXXXX"
    if (vorn.size() > marker.size() && vorn.ends_with(marker))
        return gib(Rest::Temp, vorn.substr(0, vorn.size() - marker.size()));
    return Rest::Keiner;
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
            std::string original;
            const Rest art = ArtDesRests(de->d_name, &original);
            if (art == Rest::Keiner || (art == Rest::Kopie && !kopie))
                continue;
            struct stat st {};
            if (::fstatat(::dirfd(d), de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                continue;
            const qint64 geaendert = static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
            if (geaendert >= grenze)
                continue;
            if (art == Rest::Neu || !kopie) {
                // A rewrite's file, and anything in a music folder, is ours beyond doubt only
                // beside the file it stands for.
                struct stat ost {};
                if (::fstatat(::dirfd(d), original.c_str(), &ost, 0) != 0 || !S_ISREG(ost.st_mode))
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
