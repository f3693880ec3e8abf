#include "core/upkeep/Laufjournal.h"

#include "core/db/Ordner.h"
#include "core/texts/Sprachtexte.h"

#include "common/FuelleParameter.h"
#include "common/JournalTemp.h"

#include "frametide/TempFiles.h"
#include "jet/FileSwap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Laufjournal {

namespace {

// Above this size the journal is squeezed to its open names.
constexpr qint64 kHoechstensBytes = 64 * 1024;
// What a start reads of a journal at most; a longer one is not ours to trust further.
constexpr qint64 kHoechstensLesen = 64LL * 1024 * 1024;

Stoerung& StoerungZiel()
{
    static Stoerung s;
    return s;
}

// One line a name: "+" recorded or "-" struck, a checksum of the rest, the name with "%", CR and
// LF escaped.
QByteArray Zeile(char art, const std::string& name)
{
    QByteArray pfad = QByteArray::fromStdString(name);
    pfad = pfad.toPercentEncoding(QByteArray("/ !\"#$&'()*+,-.:;<=>?@[\\]^_`{|}~"), QByteArray());
    QByteArray rest = QByteArray(1, art) + ' ' + pfad;
    const quint16 summe = qChecksum(rest);
    return QByteArray(1, art) + ' ' + QByteArray::number(summe, 16).rightJustified(4, '0') + ' ' + pfad + '\n';
}

// The names recorded and not struck, in the order recorded; a line that is torn or damaged counts
// as never written.
std::vector<std::string> OffeneNamen(const QByteArray& inhalt)
{
    std::map<std::string, int> zahl;
    std::vector<std::string> reihe;
    qsizetype ab = 0;
    for (;;) {
        const qsizetype ende = inhalt.indexOf('\n', ab);
        if (ende < 0)
            break;   // the last line without its end: torn
        const QByteArray z = inhalt.mid(ab, ende - ab);
        ab = ende + 1;
        if (z.size() < 8 || (z[0] != '+' && z[0] != '-') || z[1] != ' ' || z[6] != ' ')
            continue;
        const QByteArray pfad = z.mid(7);
        bool ok = false;
        if (z.mid(2, 4).toUShort(&ok, 16) != qChecksum(QByteArray(1, z[0]) + ' ' + pfad) || !ok)
            continue;
        const std::string name = QByteArray::fromPercentEncoding(pfad).toStdString();
        if (name.empty())
            continue;
        if (z[0] == '+') {
            if (zahl[name]++ == 0)
                reihe.push_back(name);
        } else if (zahl[name] > 0) {
            --zahl[name];
        }
    }
    std::vector<std::string> offen;
    for (const std::string& n : reihe)
        if (zahl[n] > 0)
            offen.push_back(n);
    return offen;
}

// Message text `nummer` of the journal with the given paths: in the user's language where the
// language tables are at hand (the program's own thread), else as given.
QString Text(int nummer, const char* ersatz, const QStringList& pfade)
{
    QString text = QString::fromUtf8(ersatz);
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        try {
            text = Sprachtexte::Text(QStringLiteral("Laufjournal"), nummer, text);
        } catch (...) {
        }
    }
    return FuelleParameter(text, pfade);
}

// One line on standard error.
void Melde(int nummer, const char* ersatz, const QStringList& pfade)
{
    const QByteArray zeile = (QStringLiteral("quilvaren: ") + Text(nummer, ersatz, pfade) + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(zeile.constData(), 1, static_cast<std::size_t>(zeile.size()), stderr);
    std::fflush(stderr);
}

void MeldeKeineDatei(const QByteArray& pfad)
{
    Melde(0, "The run journal @1 is not a regular file: it is not used in this run and is left as it is.",
          {QFile::decodeName(pfad)});
}

enum class Art { Fehlt, Datei, Anderes };

// What has the name, the name itself looked at (a symlink is not followed).
Art ArtVon(const QByteArray& pfad)
{
    struct stat st {};
    if (::lstat(pfad.constData(), &st) != 0)
        return errno == ENOENT ? Art::Fehlt : Art::Anderes;
    return S_ISREG(st.st_mode) ? Art::Datei : Art::Anderes;
}

// The journal's content (empty when there is none); nothing when something else than a regular
// file has its name. The open follows no symlink and waits for no FIFO's writer.
std::optional<QByteArray> LiesDatei(const QByteArray& pfad)
{
    const int fd = ::open(pfad.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray inhalt;
    char puffer[65536];
    while (inhalt.size() < kHoechstensLesen) {
        const ssize_t n = ::read(fd, puffer, static_cast<std::size_t>(std::min<qint64>(sizeof puffer, kHoechstensLesen - inhalt.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        inhalt.append(puffer, n);
    }
    ::close(fd);
    return inhalt;
}

int SchreibeAlles(int fd, const QByteArray& daten)
{
    for (qsizetype fertig = 0; fertig < daten.size();) {
        const ssize_t n = ::write(fd, daten.constData() + fertig, static_cast<std::size_t>(daten.size() - fertig));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        fertig += n;
    }
    return 0;
}

void SyncOrdner(const QByteArray& datei)
{
    const QByteArray ordner = QFile::encodeName(QFileInfo(QFile::decodeName(datei)).absolutePath());
    const int fd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The journal's rewrite beside it.
QByteArray NeueDatei(const QByteArray& datei) { return datei + ".neu"; }

// Replaces the journal with the given open names: a new file of a fixed name beside it, flushed,
// renamed over it. A regular file left there by a killed rewrite goes first; anything else there
// is left alone, and the journal is not rewritten. 0 or the errno.
int ErsetzeDurch(const QByteArray& datei, const std::vector<std::string>& namen)
{
    const QByteArray neu = NeueDatei(datei);
    QByteArray inhalt;
    for (const std::string& n : namen)
        inhalt += Zeile('+', n);
    const Art da = ArtVon(neu);
    if (da == Art::Anderes)
        return EEXIST;
    if (da == Art::Datei)
        ::unlink(neu.constData());
    const int fd = ::open(neu.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int fehler = SchreibeAlles(fd, inhalt);
    if (!fehler && ::fsync(fd) != 0)
        fehler = errno;
    if (::close(fd) != 0 && !fehler)
        fehler = errno;
    if (!fehler && ::rename(neu.constData(), datei.constData()) != 0)
        fehler = errno;
    if (fehler) {
        ::unlink(neu.constData());
        return fehler;
    }
    SyncOrdner(datei);
    return 0;
}

class Journal {
public:
    int Trage(const std::vector<std::string>& namen)
    {
        std::lock_guard<std::mutex> sperre(m_);
        if (!aktiv_ || gesperrt_ || namen.empty())
            return 0;
        if (const int f = Oeffne())
            return f;
        if (gesperrt_)
            return 0;   // not a regular file: the run goes on without its journal
        QByteArray zeilen;
        for (const std::string& n : namen)
            zeilen += Zeile('+', n);
        int fehler = StoerungZiel() ? StoerungZiel()() : 0;
        if (!fehler)
            fehler = SchreibeAlles(fd_, zeilen);
        if (!fehler && ::fdatasync(fd_) != 0)
            fehler = errno;
        if (fehler) {
            // No torn line stays for the next append to run into.
            if (::ftruncate(fd_, groesse_) != 0)
                Schliesse();
            return fehler;
        }
        groesse_ += zeilen.size();
        for (const std::string& n : namen)
            ++offen_[n];
        return 0;
    }

    void Streiche(const std::vector<std::string>& namen)
    {
        std::lock_guard<std::mutex> sperre(m_);
        if (fd_ < 0 || pfad_ != QFile::encodeName(Datei()))
            return;
        QByteArray zeilen;
        for (const std::string& n : namen) {
            const auto it = offen_.find(n);
            if (it == offen_.end())
                continue;
            if (--it->second == 0)
                offen_.erase(it);
            zeilen += Zeile('-', n);
        }
        if (zeilen.isEmpty())
            return;
        if (offen_.empty() && fremd_.empty()) {
            // Every write has ended: nothing is left to remember.
            if (::ftruncate(fd_, 0) == 0)
                groesse_ = 0;
            else
                Schliesse();
            return;
        }
        // A strike need not reach the disk first: a name struck too late is only removed where
        // nothing has it any more.
        if (SchreibeAlles(fd_, zeilen) != 0) {
            if (::ftruncate(fd_, groesse_) != 0)
                Schliesse();
            return;
        }
        groesse_ += zeilen.size();
        if (groesse_ > kHoechstensBytes)
            Verdichte();
    }

    QStringList Raeume()
    {
        std::lock_guard<std::mutex> sperre(m_);
        Schliesse();
        gesperrt_ = false;
        neuGemeldet_ = false;
        const QByteArray datei = QFile::encodeName(Datei());
        // What a killed squeeze of the journal left, and the folder list of an earlier version.
        for (const QByteArray& alt : {NeueDatei(datei), QFile::encodeName(Ordner::ImBenutzerordner(QStringLiteral(".quilvaren-laeufe")))})
            if (ArtVon(alt) == Art::Datei)
                ::unlink(alt.constData());
        const std::optional<QByteArray> inhalt = LiesDatei(datei);
        if (!inhalt) {
            Sperre(datei);
            return {};
        }
        QStringList fehler;
        std::vector<std::string> bleiben;
        for (const std::string& name : OffeneNamen(*inhalt)) {
            // Only what the program's writes make: a line naming anything else (whoever wrote
            // it, with whatever checksum) removes nothing.
            if (!journaltemp::IsTempName(name)) {
                Melde(1, "The run journal @1 names @2, which is no temporary file of the program: it is left alone.",
                      {QFile::decodeName(datei), QFile::decodeName(QByteArray::fromStdString(name))});
                continue;
            }
            struct stat st {};
            if (::lstat(name.c_str(), &st) != 0) {
                // A folder that is not there now (a disk not mounted) may come back with it.
                const std::string ordner = name.substr(0, name.rfind('/'));
                if (errno == ENOENT && !ordner.empty() && ::stat(ordner.c_str(), &st) != 0 && errno == ENOENT)
                    bleiben.push_back(name);
                continue;
            }
            if (!S_ISREG(st.st_mode))
                continue;   // nothing a write of ours made
            if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
                fehler << QFile::decodeName(QByteArray::fromStdString(name)) + QStringLiteral(": ") +
                              QString::fromLocal8Bit(std::strerror(errno));
                bleiben.push_back(name);
            }
        }
        if (bleiben.empty()) {
            if (::unlink(datei.constData()) == 0)
                SyncOrdner(datei);
        } else {
            ErsetzeDurch(datei, bleiben);
        }
        return fehler;
    }

    void Aktiviere()
    {
        std::lock_guard<std::mutex> sperre(m_);
        aktiv_ = true;
    }

private:
    // Opens the journal of the current user folder; a journal with names of an earlier run that
    // no start has cleared keeps them. 0 or the errno.
    int Oeffne()
    {
        const QByteArray datei = QFile::encodeName(Datei());
        if (fd_ >= 0 && pfad_ == datei)
            return 0;
        Schliesse();
        const QString ordner = QFileInfo(QFile::decodeName(datei)).absolutePath();
        if (!QDir().mkpath(ordner))
            return EACCES;
        const bool neu = ArtVon(datei) == Art::Fehlt;
        const std::optional<QByteArray> inhalt = LiesDatei(datei);
        if (!inhalt) {
            Sperre(datei);
            return 0;
        }
        for (const std::string& n : OffeneNamen(*inhalt))
            fremd_.push_back(n);
        // Appends follow no symlink and wait for no FIFO's reader.
        fd_ = ::open(datei.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            const int f = errno;
            fremd_.clear();
            if (f == ELOOP || f == ENXIO) {
                Sperre(datei);
                return 0;
            }
            return f;
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            const int f = errno;
            Schliesse();
            return f;
        }
        if (!S_ISREG(st.st_mode)) {
            Schliesse();
            Sperre(datei);
            return 0;
        }
        groesse_ = st.st_size;
        pfad_ = datei;
        if (neu)
            SyncOrdner(datei);
        return 0;
    }

    // Something else than a regular file has the journal's name: left as it is, and the run
    // goes on without a journal.
    void Sperre(const QByteArray& datei)
    {
        if (!gesperrt_)
            MeldeKeineDatei(datei);
        gesperrt_ = true;
    }

    void Schliesse()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        pfad_.clear();
        offen_.clear();
        fremd_.clear();
        groesse_ = 0;
    }

    void Verdichte()
    {
        std::vector<std::string> namen = fremd_;
        for (const auto& [n, zahl] : offen_)
            for (int i = 0; i < zahl; ++i)
                namen.push_back(n);
        const QByteArray datei = pfad_;
        if (ErsetzeDurch(datei, namen) != 0) {
            if (ArtVon(NeueDatei(datei)) == Art::Anderes && !neuGemeldet_) {
                neuGemeldet_ = true;
                MeldeKeineDatei(NeueDatei(datei));
            }
            return;   // the long journal stays; it is right, only longer
        }
        auto offen = std::move(offen_);
        auto fremd = std::move(fremd_);
        Schliesse();
        if (Oeffne() == 0) {
            // Oeffne read every open name back as foreign; those of this process are its own.
            offen_ = std::move(offen);
            fremd_ = std::move(fremd);
        }
    }

    std::mutex m_;
    bool aktiv_ = false;
    bool gesperrt_ = false;      // the journal's name is not a regular file's: not used this run
    bool neuGemeldet_ = false;   // the rewrite's name was told once
    QByteArray pfad_;
    int fd_ = -1;
    qint64 groesse_ = 0;
    std::map<std::string, int> offen_;   // recorded by this process and not struck
    std::vector<std::string> fremd_;     // open in the journal when this process opened it
};

Journal& DasJournal()
{
    static Journal j;
    return j;
}

} // namespace

QString Datei() { return Ordner::ImBenutzerordner(QStringLiteral(".quilvaren-laufjournal")); }

QString Wo() { return Text(2, "the run journal @1 of the data folder @2", {Datei(), Ordner::Benutzerordner()}); }

jet::FileError Verweigert(int fehler)
{
    const std::string wo = Wo().toStdString();
    return jet::ErrnoError(fehler, "cannot write to " + wo, wo);
}

void Aktiviere()
{
    DasJournal().Aktiviere();
    static const bool angemeldet = [] {
        const auto trage = [](const std::vector<std::string>& namen) { return Laufjournal::Trage(namen); };
        const auto streiche = [](const std::vector<std::string>& namen) { Laufjournal::Streiche(namen); };
        const auto wo = [] { return QFile::encodeName(Laufjournal::Wo()).toStdString(); };
        jet::SetTempFileJournal({trage, streiche, wo});
        frametide::SetTempFileJournal({trage, streiche, wo});
        return true;
    }();
    (void)angemeldet;
}

int Trage(const std::vector<std::string>& namen)
{
    std::vector<std::string> absolut;
    for (const std::string& n : namen)
        absolut.push_back(n.empty() || n[0] == '/'
                              ? n
                              : QFile::encodeName(QFileInfo(QFile::decodeName(QByteArray::fromStdString(n))).absoluteFilePath())
                                    .toStdString());
    return DasJournal().Trage(absolut);
}

void Streiche(const std::vector<std::string>& namen)
{
    std::vector<std::string> absolut;
    for (const std::string& n : namen)
        absolut.push_back(n.empty() || n[0] == '/'
                              ? n
                              : QFile::encodeName(QFileInfo(QFile::decodeName(QByteArray::fromStdString(n))).absoluteFilePath())
                                    .toStdString());
    DasJournal().Streiche(absolut);
}

QStringList Raeume() { return DasJournal().Raeume(); }

void SetzeStoerung(Stoerung stoerung) { StoerungZiel() = std::move(stoerung); }

} // namespace Laufjournal
