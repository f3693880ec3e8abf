#include "import/Kopierstapel.h"
#include "core/Dateisystem.h"
#include "core/upkeep/Laufjournal.h"

#include "jet/FileSwap.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace einlesen {

namespace {

// The batch's copies are hidden and carry the program's marker of temporary files.
const QByteArray kPraefix = QByteArray::fromStdString(journaltemp::kCopyPrefix);

constexpr int kHoechstensDateien = 64;
constexpr qint64 kHoechstensBytes = 256LL * 1024 * 1024;

Kopierstapel::Stoerung& StoerungZiel()
{
    static Kopierstapel::Stoerung s;
    return s;
}

int Gestoert(Kopierstapel::Schritt schritt) { return StoerungZiel() ? StoerungZiel()(schritt) : 0; }

[[noreturn]] void Wirf(const QString& datei, int fehler) { throw Dateisystem::Fehler(datei, fehler); }

// The whole of `in` into `out`: in the kernel where the file systems allow it, else through a buffer.
int KopiereInhalt(int in, int out)
{
    for (bool imKern = true;;) {
        if (imKern) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return 0;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return errno;
            imKern = false;   // nothing was copied by the failed call; the offsets stand
            continue;
        }
        static thread_local char puffer[1 << 16];
        const ssize_t n = ::read(in, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (const int f = Dateisystem::SchreibeAlles(out, puffer, static_cast<std::size_t>(n)))
            return f;
    }
}

} // namespace

void Kopierstapel::SetzeStoerung(Stoerung s) { StoerungZiel() = std::move(s); }

Kopierstapel::Kopierstapel(QString ordner) : ordner_(std::move(ordner)) {}

Kopierstapel::~Kopierstapel()
{
    Verwerfen();
    if (ordnerFd_ >= 0)
        ::close(ordnerFd_);
}

bool Kopierstapel::Voll() const { return Anzahl() >= kHoechstensDateien || bytes_ >= kHoechstensBytes; }

int Kopierstapel::OrdnerFd()
{
    if (ordnerFd_ < 0 && (ordnerFd_ = ::open(QFile::encodeName(ordner_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0)
        Wirf(ordner_, errno);
    return ordnerFd_;
}

// "name (n).ext": the number before the extension, the stem cut so the name stays within 255 bytes.
static QString Nummeriert(const QString& name, int n)
{
    const int punkt = name.lastIndexOf(u'.');
    const QString endung = punkt > 0 ? name.mid(punkt) : QString();
    QString stamm = name.left(name.size() - endung.size());
    const QString zusatz = QStringLiteral(" (%1)").arg(n);
    const int platz = 255 - (zusatz + endung).toUtf8().size();
    while (!stamm.isEmpty() && stamm.toUtf8().size() > platz) {
        stamm.chop(1);
        if (!stamm.isEmpty() && stamm.back().isHighSurrogate())
            stamm.chop(1);
    }
    return stamm + zusatz + endung;
}

QString Kopierstapel::FreierName(const QString& wunsch, int ab)
{
    const int dir = OrdnerFd();
    for (int n = ab;; ++n) {
        const QString name = n < 2 ? wunsch : Nummeriert(wunsch, n);
        struct stat st {};
        const bool belegt = ::fstatat(dir, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
                            std::any_of(offen_.begin(), offen_.end(), [&](const Kopie& k) { return k.name == name; });
        if (!belegt)
            return name;
    }
}

int Kopierstapel::BenenneOhneErsetzen(const char* temp, const QByteArray& ziel)
{
    const int dir = OrdnerFd();
    if (::renameat2(dir, temp, dir, ziel.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a second link fails on a taken name as well.
    if (::linkat(dir, temp, dir, ziel.constData(), 0) == 0) {
        ::unlinkat(dir, temp, 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    // Neither (FAT): look first; only a file made in between these two calls could be hit.
    struct stat st {};
    if (::fstatat(dir, ziel.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(dir, temp, dir, ziel.constData()) == 0 ? 0 : errno;
}

QString Kopierstapel::Kopiere(const QString& quelle, const QString& wunsch)
{
    const QString name = FreierName(wunsch, 1);
    const int dir = OrdnerFd();
    const int in = ::open(QFile::encodeName(quelle).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        Wirf(quelle, errno);
    QByteArray temp;
    int fehler = Gestoert(Schritt::Anlegen);
    int out = -1;
    while (!fehler && out < 0) {
        bool imJournal = false;
        if (frei_.empty() && (fehler = MerkeNamenVor(imJournal)) != 0) {
            if (imJournal) {
                ::close(in);
                throw Laufjournal::Verweigert(fehler);   // the journal's disk, not the copy folder's
            }
            break;
        }
        temp = frei_.back();
        frei_.pop_back();
        if ((out = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) >= 0)
            break;
        if (errno != EEXIST) {
            fehler = errno;
            break;
        }
        // Made by someone else since it was chosen: theirs, off the journal.
        const std::string fremd = temp.toStdString();
        vorgemerkt_.erase(std::remove(vorgemerkt_.begin(), vorgemerkt_.end(), fremd), vorgemerkt_.end());
        Laufjournal::Streiche({fremd});
    }
    if (fehler) {
        ::close(in);
        Wirf(QDir(ordner_).filePath(name), fehler);
    }
    fehler = Gestoert(Schritt::Schreiben);
    if (!fehler)
        fehler = KopiereInhalt(in, out);
    struct stat st {};
    if (!fehler && ::fstat(out, &st) != 0)
        fehler = errno;
    // Copies are for players and other machines: readable by all, as a plain copy would be.
    if (!fehler && ::fchmod(out, 0644) != 0)
        fehler = errno;
    if (!fehler)
        ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);   // start writing now; the batch waits for it
    if (::close(out) != 0 && !fehler)
        fehler = errno;
    ::close(in);
    if (fehler) {
        ::unlinkat(dir, temp.constData() + temp.lastIndexOf('/') + 1, 0);
        Wirf(QDir(ordner_).filePath(name), fehler);
    }
    offen_.push_back({temp, wunsch, name});
    bytes_ += st.st_size;
    return name;
}

int Kopierstapel::MerkeNamenVor(bool& imJournal)
{
    // The batch's names go on the run journal in one write, before the first of them is made.
    static const char zeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray vorn = QFile::encodeName(QDir(ordner_).absolutePath()) + '/' + kPraefix;
    std::vector<std::string> namen;
    while (static_cast<int>(namen.size()) < kHoechstensDateien) {
        QByteArray name = vorn;
        for (int i = 0; i < 6; ++i)
            name += zeichen[QRandomGenerator::system()->bounded(62)];
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0)
            continue;   // taken: never recorded, so never removed as ours
        if (errno != ENOENT)
            return errno;
        namen.push_back(name.toStdString());
    }
    if (const int f = Laufjournal::Trage(namen)) {
        imJournal = true;
        return f;
    }
    for (const std::string& n : namen) {
        vorgemerkt_.push_back(n);
        frei_.push_back(QByteArray::fromStdString(n));
    }
    return 0;
}

void Kopierstapel::GibNamenFrei()
{
    Laufjournal::Streiche(vorgemerkt_);
    vorgemerkt_.clear();
    frei_.clear();
}

void Kopierstapel::Festschreiben()
{
    if (offen_.empty()) {
        GibNamenFrei();
        return;
    }
    const int dir = OrdnerFd();
    // One flush of the file system for the whole batch; it reports the write errors of every file
    // written since the folder was opened. The folder's flush after it makes the device empty its
    // write cache also where the file system's flush does not (FAT), before any name changes.
    int fehler = Gestoert(Schritt::Sync);
    if (!fehler && (::syncfs(dir) != 0 || ::fsync(dir) != 0))
        fehler = errno;
    if (fehler) {
        Verwerfen();
        Wirf(ordner_, fehler);
    }
    std::size_t i = 0;
    for (; i < offen_.size(); ++i) {
        const char* temp = offen_[i].temp.constData() + offen_[i].temp.lastIndexOf('/') + 1;
        fehler = Gestoert(Schritt::Umbenennen);
        // A name taken since the copy was made (by the user, by another program) stays theirs.
        for (int n = 2; !fehler; ++n) {
            fehler = BenenneOhneErsetzen(temp, QFile::encodeName(offen_[i].name));
            if (fehler != EEXIST)
                break;
            fehler = 0;
            offen_[i].name = FreierName(offen_[i].wunsch, n);
        }
        if (fehler)
            break;
        if (offen_[i].name != offen_[i].wunsch)
            ++umbenannt_;
        fertig_ << offen_[i].name;
    }
    if (fehler) {
        // The copies renamed before the failure are whole and stay; the rest go.
        const QString name = offen_[i].name;
        offen_.erase(offen_.begin(), offen_.begin() + static_cast<std::ptrdiff_t>(i));
        Verwerfen();
        ::fsync(dir);
        Wirf(QDir(ordner_).filePath(name), fehler);
    }
    offen_.clear();
    bytes_ = 0;
    GibNamenFrei();
    if (::fsync(dir) != 0)
        Wirf(ordner_, errno);
}

QStringList Kopierstapel::NimmFertige()
{
    QStringList namen;
    namen.swap(fertig_);
    return namen;
}

void Kopierstapel::Verwerfen()
{
    for (const Kopie& k : offen_)
        ::unlink(k.temp.constData());
    offen_.clear();
    bytes_ = 0;
    GibNamenFrei();
}

} // namespace einlesen
