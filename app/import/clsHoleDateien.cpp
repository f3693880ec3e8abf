/*
 * Walks a folder tree with POSIX calls and gathers the readable files whose extension matches.
 * GibFiles checks the start folder, builds the upper-case extension list, clears the found list
 * and the set of visited folders, then reads the start folder and, while subfolders are wanted and
 * no stop was asked, folders taken from the end of a shared stack. LeseOrdner lists one folder,
 * sorts it by name bytes, puts its subfolders on the stack and keeps the files that pass
 * PasstEndung, IstUtf8 and an access check. Anything refused goes to one of the two lists with its
 * reason.
 */
#include "import/clsHoleDateien.h"

#include "core/texts/Sprachtexte.h"

#include "jet/Error.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace einlesen {

namespace {

constexpr int kFehlerOrdnerFehlt = 1001;

QString Systemgrund(int fehler) { return QString::fromLocal8Bit(std::strerror(fehler)); }

// The length of the valid UTF-8 sequence at p (at most n bytes), or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF.
int Utf8Laenge(const unsigned char* p, qsizetype n)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int laenge = 0;
    // Only the second byte has its own bounds. E0 needs A0–BF so that no overlong form passes. ED
    // stops at 9F so that no surrogate passes. F0 needs 90 or more, and F4 stops at 8F so nothing
    // above U+10FFFF passes. Other lead bytes, such as C0, C1, F5–FF and bare continuation bytes,
    // return 0.
    unsigned char min = 0x80, max = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        laenge = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        laenge = 3;
        if (c == 0xE0)
            min = 0xA0;
        else if (c == 0xED)
            max = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        laenge = 4;
        if (c == 0xF0)
            min = 0x90;
        else if (c == 0xF4)
            max = 0x8F;
    } else
        return 0;
    // The check n < laenge comes first, so p[1] is never read past the end. A trailing lone C3
    // yields 0.
    if (n < laenge || p[1] < min || p[1] > max)
        return 0;
    for (int i = 2; i < laenge; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return laenge;
}

struct Eintrag {
    QByteArray name;
    bool ordner;
};

QByteArray Verbinde(const QByteArray& ordner, const QByteArray& name)
{
    // This keeps a root of "/" from giving "//home".
    if (ordner.endsWith('/'))
        return ordner + name;
    return ordner + '/' + name;
}

// Lets the window run; a few times a second is enough to repaint and to take a click, and
// costs far less than a turn of the event loop per file.
void Gib(QElapsedTimer& seitRuhe)
{
    // The timer is invalid after GibFiles, so the first call always lets the event loop run.
    if (seitRuhe.isValid() && seitRuhe.elapsed() < 20)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    seitRuhe.start();
}

} // namespace

clsHoleDateien::clsHoleDateien(QObject* parent) : QObject(parent) { start_.start(); }

bool clsHoleDateien::IstUtf8(const QByteArray& name)
{
    const auto* p = reinterpret_cast<const unsigned char*>(name.constData());
    for (qsizetype i = 0; i < name.size();) {
        const int n = Utf8Laenge(p + i, name.size() - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

QString clsHoleDateien::PfadText(const QByteArray& pfad)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pfad.constData());
    QString text;
    for (qsizetype i = 0; i < pfad.size();) {
        const int n = Utf8Laenge(p + i, pfad.size() - i);
        if (n > 0) {
            text += QString::fromUtf8(pfad.constData() + i, n);
            i += n;
        } else {
            // A byte such as 0xFF becomes the four characters \xFF, and decoding resumes at the
            // next byte.
            text += QString::asprintf("\\x%02X", p[i]);
            ++i;
        }
    }
    return text;
}

const QStringList& clsHoleDateien::GibFiles(const QString& WurzelOrdner, const QString& Extensions,
                                            bool mitUnterordnern)
{
    const QByteArray wurzel = QFile::encodeName(WurzelOrdner);
    struct stat st {};
    if (wurzel.isEmpty() || ::stat(wurzel.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw jet::JetError(kFehlerOrdnerFehlt,
                            QStringLiteral("Der Ordner [%1] existiert nicht!").arg(WurzelOrdner).toStdString());

    startFolder_ = WurzelOrdner;
    extensions_ = Extensions;
    // With an empty text, the filter and gefiltert_ from an earlier call stay in force.
    if (!Extensions.isEmpty()) {
        endungen_.clear();
        for (const QString& teil : Extensions.split(QLatin1Char(';'))) {
            const QByteArray e = teil.toUpper().toUtf8();
            if (!e.isEmpty() && !endungen_.contains(e))
                endungen_.append(e);
        }
        gefiltert_ = true;
    }
    // Only the found list and the visited set start empty. The totals and the lists of unread
    // items keep growing over calls.
    gefunden_.clear();
    besucht_.clear();
    keinUtf8_ = Sprachtexte::Text(QStringLiteral("clsHoleDateien"), 0,
                                  QStringLiteral("the name is not valid UTF-8 (the program cannot open it by that name)"));
    start_.restart();
    seitRuhe_.invalidate();

    QList<QByteArray> stapel;
    LeseOrdner(wurzel, mitUnterordnern, true, stapel);
    // abbruch_ is not reset here. Once set, it stays set until SetzeAbbruch(false).
    while (mitUnterordnern && !stapel.isEmpty() && !abbruch_)
        LeseOrdner(stapel.takeLast(), true, false, stapel);

    Melde(1);
    return gefunden_;
}

void clsHoleDateien::LeseOrdner(const QByteArray& pfad, bool unterordner, bool istStart, QList<QByteArray>& stapel)
{
    // Below the start folder, a path that has become a link fails to open and is listed, not
    // followed.
    const int fd = ::open(pfad.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (istStart ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int fehler = errno;   // before the path's text is made
        // A folder that vanished after it was listed is dropped without a note.
        if (fehler != ENOENT)
            nichtLesbareOrdner_.append({PfadText(pfad), Systemgrund(fehler)});
        return;
    }
    struct stat ordnerStat {};
    // If fstat fails, the folder is read without the loop check. A (device, inode) pair already
    // seen is skipped and not counted.
    if (::fstat(fd, &ordnerStat) == 0 &&
        !besucht_.insert({static_cast<std::uint64_t>(ordnerStat.st_dev), static_cast<std::uint64_t>(ordnerStat.st_ino)})
             .second) {
        ::close(fd);
        return;
    }
    // On success fdopendir owns fd and closedir closes it. On failure fd is still ours to close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int fehler = errno;
        ::close(fd);
        nichtLesbareOrdner_.append({PfadText(pfad), Systemgrund(fehler)});
        return;
    }
    ++ordnerGesamt_;

    std::vector<Eintrag> eintraege;
    // errno tells a failed listing from its end only when it is cleared before each readdir: a
    // failed look-up of one entry must not count as one.
    for (errno = 0; const dirent* e = ::readdir(dir); errno = 0) {
        const char* name = e->d_name;
        // Hidden: "." and ".." included.
        if (name[0] == '.')
            continue;
        unsigned char typ = e->d_type;
        if (typ == DT_UNKNOWN) {
            struct stat s {};
            if (::fstatat(fd, name, &s, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Sockets, pipes and devices stay DT_UNKNOWN and are dropped below.
            typ = S_ISREG(s.st_mode) ? DT_REG : S_ISDIR(s.st_mode) ? DT_DIR : S_ISLNK(s.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        if (typ == DT_LNK) {
            // An alias of a file is taken like the file; one of a folder is never followed.
            struct stat s {};
            if (::fstatat(fd, name, &s, 0) != 0 || !S_ISREG(s.st_mode))
                continue;
            typ = DT_REG;
        }
        if (typ == DT_REG)
            eintraege.push_back({QByteArray(name), false});
        else if (typ == DT_DIR && unterordner)
            eintraege.push_back({QByteArray(name), true});
    }
    // When errno is nonzero, the listing ended early. The entries read so far are still used, and
    // the folder is also listed.
    const int listeFehler = errno;
    // Bytes are compared unsigned, so names with bytes of 0x80 or more sort after ASCII names.
    std::sort(eintraege.begin(), eintraege.end(), [](const Eintrag& a, const Eintrag& b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    if (listeFehler)
        nichtLesbareOrdner_.append({PfadText(pfad), Systemgrund(listeFehler)});

    std::vector<QByteArray> ordner;
    for (const Eintrag& e : eintraege) {
        if (e.ordner) {
            if (IstUtf8(e.name))
                ordner.push_back(Verbinde(pfad, e.name));
            else
                nichtLesbareOrdner_.append({PfadText(Verbinde(pfad, e.name)), keinUtf8_});
            continue;
        }
        if (abbruch_)
            break;
        // This is also true at 0. So until the first match, and again after every 50th, each
        // candidate triggers a report.
        if (gefunden_.size() % 50 == 0)
            Melde(0);
        Gib(seitRuhe_);
        if (abbruch_)
            break;
        if (!PasstEndung(e.name))
            continue;
        const QByteArray voll = Verbinde(pfad, e.name);
        if (!IstUtf8(e.name)) {
            nichtLesbareDateien_.append({PfadText(voll), keinUtf8_});
            continue;
        }
        // The check is made relative to fd with the effective ids, so the path is not looked up
        // again.
        if (::faccessat(fd, e.name.constData(), R_OK, AT_EACCESS) != 0) {
            const int fehler = errno;
            nichtLesbareDateien_.append({PfadText(voll), Systemgrund(fehler)});
            continue;
        }
        ++dateienGesamt_;
        gefunden_.append(QFile::decodeName(voll));
    }
    ::closedir(dir);
    // Depth first in name order: the stack is taken from its end.
    for (auto it = ordner.rbegin(); it != ordner.rend(); ++it)
        stapel.append(*it);
}

bool clsHoleDateien::PasstEndung(const QByteArray& name) const
{
    if (!gefiltert_)
        return true;
    const qsizetype punkt = name.lastIndexOf('.');
    // Both "song" and "song." have no extension to match.
    if (punkt < 0)
        return false;
    // Upper-casing through QString matches the way endungen_ was built, so "mp3" and "MP3", or "ä"
    // and "Ä", compare equal.
    const QByteArray endung = QString::fromUtf8(name.mid(punkt + 1)).toUpper().toUtf8();
    return !endung.isEmpty() && endungen_.contains(endung);
}

void clsHoleDateien::Melde(int was)
{
    // The elapsed time is sent in seconds, so 1500 ms becomes 1.5.
    emit Gelesen(was, ordnerGesamt_, dateienGesamt_, start_.elapsed() / 1000.0);
}

} // namespace einlesen
