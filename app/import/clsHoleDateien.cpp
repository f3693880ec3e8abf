#include "import/clsHoleDateien.h"

#include "jet/Error.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace einlesen {

namespace {

constexpr int kFehlerOrdnerFehlt = 1001;

struct Eintrag {
    QByteArray name;
    bool ordner;
};

QByteArray Verbinde(const QByteArray& ordner, const QByteArray& name)
{
    if (ordner.endsWith('/'))
        return ordner + name;
    return ordner + '/' + name;
}

// Lets the window run; a few times a second is enough to repaint and to take a click, and
// costs far less than a turn of the event loop per file.
void Gib(QElapsedTimer& seitRuhe)
{
    if (seitRuhe.isValid() && seitRuhe.elapsed() < 20)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    seitRuhe.start();
}

} // namespace

clsHoleDateien::clsHoleDateien(QObject* parent) : QObject(parent) { start_.start(); }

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
    if (!Extensions.isEmpty()) {
        endungen_.clear();
        for (const QString& teil : Extensions.split(QLatin1Char(';'))) {
            const QByteArray e = teil.toUpper().toUtf8();
            if (!e.isEmpty() && !endungen_.contains(e))
                endungen_.append(e);
        }
        gefiltert_ = true;
    }
    gefunden_.clear();
    besucht_.clear();
    start_.restart();
    seitRuhe_.invalidate();

    QList<QByteArray> stapel;
    LeseOrdner(wurzel, mitUnterordnern, true, stapel);
    while (mitUnterordnern && !stapel.isEmpty() && !abbruch_)
        LeseOrdner(stapel.takeLast(), true, false, stapel);

    Melde(1);
    return gefunden_;
}

void clsHoleDateien::LeseOrdner(const QByteArray& pfad, bool unterordner, bool istStart, QList<QByteArray>& stapel)
{
    const int fd = ::open(pfad.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (istStart ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (errno != ENOENT)
            nichtLesbareOrdner_.append(QFile::decodeName(pfad));
        return;
    }
    struct stat ordnerStat {};
    if (::fstat(fd, &ordnerStat) == 0 &&
        !besucht_.insert({static_cast<std::uint64_t>(ordnerStat.st_dev), static_cast<std::uint64_t>(ordnerStat.st_ino)})
             .second) {
        ::close(fd);
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        nichtLesbareOrdner_.append(QFile::decodeName(pfad));
        return;
    }
    ++ordnerGesamt_;

    std::vector<Eintrag> eintraege;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        // Hidden: "." and ".." included.
        if (name[0] == '.')
            continue;
        unsigned char typ = e->d_type;
        if (typ == DT_UNKNOWN) {
            struct stat s {};
            if (::fstatat(fd, name, &s, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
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
    const bool listeFehler = errno != 0;
    std::sort(eintraege.begin(), eintraege.end(), [](const Eintrag& a, const Eintrag& b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    if (listeFehler)
        nichtLesbareOrdner_.append(QFile::decodeName(pfad));

    std::vector<QByteArray> ordner;
    for (const Eintrag& e : eintraege) {
        if (e.ordner) {
            ordner.push_back(Verbinde(pfad, e.name));
            continue;
        }
        if (abbruch_)
            break;
        if (gefunden_.size() % 50 == 0)
            Melde(0);
        Gib(seitRuhe_);
        if (abbruch_)
            break;
        if (!PasstEndung(e.name))
            continue;
        const QByteArray voll = Verbinde(pfad, e.name);
        if (::faccessat(fd, e.name.constData(), R_OK, AT_EACCESS) != 0) {
            nichtLesbareDateien_.append(QFile::decodeName(voll));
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
    if (punkt < 0)
        return false;
    const QByteArray endung = QString::fromUtf8(name.mid(punkt + 1)).toUpper().toUtf8();
    return !endung.isEmpty() && endungen_.contains(endung);
}

void clsHoleDateien::Melde(int was)
{
    emit Gelesen(was, ordnerGesamt_, dateienGesamt_, start_.elapsed() / 1000.0);
}

} // namespace einlesen
