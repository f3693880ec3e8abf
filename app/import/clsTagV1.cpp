/*
 * Writes an ID3v1 block into a sound file. A writable file is changed in place. A read-only file
 * is copied into a temporary file beside it, and that file is renamed over the original. Every
 * failure throws clsTagV1::Fehler naming the path, the step and the system's error text. A hook
 * set by SetzeStoerung can return an error number at each step, and the real call is then skipped.
 * On success the block is kept in tag_ for Tag().
 */
#include "import/clsTagV1.h"

#include "core/upkeep/Laufjournal.h"
#include "jet/FileSwap.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace einlesen {

namespace {

// Function-local static, so the hook exists on first use and is shared by every clsTagV1 object.
clsTagV1::Stoerung& StoerungZiel()
{
    static clsTagV1::Stoerung s;
    return s;
}


// Without a hook every step runs; a nonzero result from the hook is taken as that step's errno.
int Gestoert(clsTagV1::Schritt schritt) { return StoerungZiel() ? StoerungZiel()(schritt) : 0; }

// Builds the message "path: step: error text", for example "a.mp3: open: Permission denied".
[[noreturn]] void Wirf(const QString& datei, const char* was, int fehler)
{
    throw clsTagV1::Fehler(QStringLiteral("%1: %2: %3")
                               .arg(datei, QString::fromLatin1(was), QString::fromLocal8Bit(std::strerror(fehler)))
                               .toStdString());
}

// pwrite may write fewer bytes than asked, so the loop resumes at offset ab plus fertig until all
// laenge bytes are out. It retries on EINTR, returns the errno of any other failure, and returns 0
// on success.
int SchreibeAlles(int fd, const char* daten, std::size_t laenge, off_t ab)
{
    for (std::size_t fertig = 0; fertig < laenge;) {
        const ssize_t n = ::pwrite(fd, daten + fertig, laenge - fertig, ab + static_cast<off_t>(fertig));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        fertig += static_cast<std::size_t>(n);
    }
    return 0;
}

// Closes the descriptor whenever the scope is left, including when Wirf throws.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void clsTagV1::SetzeStoerung(Stoerung s) { StoerungZiel() = std::move(s); }

// Characters below 0x80 and from 0xA0 to 0xFF keep their value as the byte. Any other character is
// looked up in the table, where index i gives byte 0x80 plus i. Zero entries never match, and a
// character that is not found becomes '?'. The result has one byte per code point.
QByteArray clsTagV1::Windows1252(const QString& text)
{
    static const char16_t hoch[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray aus;
    const QList<uint> zeichen = text.toUcs4();
    aus.reserve(zeichen.size());
    for (uint z : zeichen) {
        char b = '?';
        if (z < 0x80 || (z >= 0xA0 && z <= 0xFF)) {
            b = static_cast<char>(z);
        } else {
            for (int i = 0; i < 32; ++i)
                if (hoch[i] && hoch[i] == z)
                    b = static_cast<char>(0x80 + i);
        }
        aus.append(b);
    }
    return aus;
}

QByteArray clsTagV1::BaueTag(const QString& titel, const QString& interpret, const QString& album,
                             const QString& jahr, const QString& kommentar, int genre)
{
    // Filled with blanks first, so a text shorter than its field is padded with blanks rather than
    // zeros.
    QByteArray tag(128, ' ');
    std::memcpy(tag.data(), "TAG", 3);
    // The encoding gives one byte per character, so cutting the bytes to laenge keeps exactly the
    // first laenge characters.
    const auto setze = [&tag](int ab, int laenge, const QString& text) {
        const QByteArray b = Windows1252(text).left(laenge);
        std::memcpy(tag.data() + ab, b.constData(), static_cast<std::size_t>(b.size()));
    };
    // Fields lie at 3..32 title, 33..62 artist, 63..92 album, 93..96 year, 97..126 comment, and
    // 127 genre.
    setze(3, 30, titel);
    setze(33, 30, interpret);
    setze(63, 30, album);
    setze(93, 4, jahr);
    setze(97, 30, kommentar);
    // Only the low 8 bits of genre are kept: 300 becomes 44.
    tag[127] = static_cast<char>(static_cast<unsigned char>(genre & 0xFF));
    return tag;
}

QByteArray clsTagV1::SchreibTAG(const QString& Datei, const std::optional<QString>& Titel, const QString& Interpret,
                                const QString& Album, const QString& Jahr, const QString& Kommentar, int Genre)
{
    const QByteArray pfad = QFile::encodeName(Datei);
    struct stat st {};
    // A missing path or a path that is not a regular file returns an empty array without throwing.
    if (::stat(pfad.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const QByteArray tag = BaueTag(Titel ? *Titel : QFileInfo(Datei).completeBaseName().left(30), Interpret, Album,
                                   Jahr, Kommentar, Genre);
    const off_t laenge = st.st_size;
    // A file shorter than 128 bytes cannot hold a trailing block to check, so this throws before
    // anything is opened.
    if (laenge < 128)
        throw Fehler(QStringLiteral("%1: shorter than 128 bytes, no tag written").arg(Datei).toStdString());

    // Both a write bit in the mode and access() for this process must allow writing; otherwise the
    // copy path is taken.
    const bool schreibbar = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) && ::access(pfad.constData(), W_OK) == 0;
    if (schreibbar) {
        // In place: the 128 bytes in one write, then fsync.
        Fd f;
        int fehler = Gestoert(Schritt::Oeffnen);
        if (!fehler && (f.fd = ::open(pfad.constData(), O_RDWR | O_CLOEXEC)) < 0)
            fehler = errno;
        if (fehler)
            Wirf(Datei, "open", fehler);
        char alt[128] = {};
        fehler = Gestoert(Schritt::Lesen);
        if (!fehler && ::pread(f.fd, alt, 128, laenge - 128) != 128)
            fehler = errno ? errno : EIO;
        if (fehler)
            Wirf(Datei, "read", fehler);
        // A block already at the end is overwritten at laenge minus 128. Otherwise the tag is
        // appended, so a 5000-byte file without a block grows to 5128.
        const bool ersetzen = std::memcmp(alt, "TAG", 3) == 0;
        const off_t ab = ersetzen ? laenge - 128 : laenge;
        fehler = Gestoert(Schritt::Schreiben);
        if (!fehler)
            fehler = SchreibeAlles(f.fd, tag.constData(), 128, ab);
        if (!fehler && (fehler = Gestoert(Schritt::Sync)) == 0 && ::fsync(f.fd) != 0)
            fehler = errno;
        if (fehler) {
            // The file as it was: a half append cut away, an overwritten block put back.
            if (!ersetzen ? ::ftruncate(f.fd, laenge) == 0 : SchreibeAlles(f.fd, alt, 128, ab) == 0)
                ::fsync(f.fd);
            Wirf(Datei, "write", fehler);
        }
        tag_ = tag;
        return tag;
    }

    // Read-only: a new file with the tag, the old mode, renamed over the old one. The audio goes
    // across through a small buffer, whatever the file's size; the new file's name carries the
    // marker of a tag rewrite, so a start after a kill knows it as ours.
    Fd alt;
    int fehler = Gestoert(Schritt::Oeffnen);
    if (!fehler && (alt.fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC)) < 0)
        fehler = errno;
    if (fehler)
        Wirf(Datei, "open", fehler);
    char ende[3] = {};
    fehler = Gestoert(Schritt::Lesen);
    if (!fehler && ::pread(alt.fd, ende, 3, laenge - 128) != 3)
        fehler = errno ? errno : EIO;
    if (fehler)
        Wirf(Datei, "read", fehler);
    // The audio is copied without any old block, so the new file ends with exactly one block.
    const off_t behalten = std::memcmp(ende, "TAG", 3) == 0 ? laenge - 128 : laenge;
    const QByteArray ordner = QFile::encodeName(QFileInfo(Datei).absolutePath());
    // On the run journal before it is made, struck once it is renamed or removed.
    std::string name;
    Fd f;
    // The temporary file lies in the same folder as the original, with the file name cut to 200
    // bytes, so the rename replaces the file within one directory.
    if ((f.fd = jet::CreateTempFile((ordner + '/' + QFile::encodeName(QFileInfo(Datei).fileName()).left(200) + '.').toStdString(),
                                    journaltemp::kRewriteMarker, name)) == journaltemp::kJournalRefused) {
        const int fehler = errno;   // before anything else can change it
        throw Laufjournal::Verweigert(fehler);
    }
    if (f.fd < 0) {
        const int fehler = errno;
        Wirf(Datei, "create temporary file", fehler);
    }
    const QByteArray temp = QByteArray::fromStdString(name);
    // Strikes the journal entry on every exit from here, after the rename or unlink, and also when
    // an exception is thrown.
    struct Streichen {
        const std::string& name;
        ~Streichen() { jet::StrikeTempFile(name); }
    } streichen{name};
    const auto weg = [&] { ::unlink(temp.constData()); };
    fehler = Gestoert(Schritt::Schreiben);
    // A fixed 64 KiB buffer per thread, so memory use does not grow with file size.
    static thread_local char puffer[1 << 16];
    for (off_t ab = 0; !fehler && ab < behalten;) {
        const ssize_t n = ::pread(alt.fd, puffer, static_cast<std::size_t>(std::min<off_t>(sizeof puffer, behalten - ab)), ab);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fehler = n < 0 ? errno : EIO;   // shorter than it was a moment ago
            break;
        }
        fehler = SchreibeAlles(f.fd, puffer, static_cast<std::size_t>(n), ab);
        ab += n;
    }
    if (!fehler)
        fehler = SchreibeAlles(f.fd, tag.constData(), 128, behalten);
    if (!fehler && ::fchown(f.fd, st.st_uid, st.st_gid) != 0) {
        // a file we cannot give away stays ours
    }
    // Only the permission bits of the old mode are applied, so a read-only file stays read-only.
    if (!fehler && ::fchmod(f.fd, st.st_mode & 07777) != 0)
        fehler = errno;
    if (!fehler && (fehler = Gestoert(Schritt::Sync)) == 0 && ::fsync(f.fd) != 0)
        fehler = errno;
    if (fehler) {
        weg();
        Wirf(Datei, "write", fehler);
    }
    fehler = Gestoert(Schritt::Umbenennen);
    // rename replaces the old file in one step, so readers see either the old file or the new one.
    if (!fehler && ::rename(temp.constData(), pfad.constData()) != 0)
        fehler = errno;
    if (fehler) {
        // The temporary file is removed, and the original stays untouched.
        weg();
        Wirf(Datei, "replace", fehler);
    }
    Fd dir;
    // Syncing the folder makes the rename durable; a folder that cannot be opened is passed over.
    if ((dir.fd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0)
        ::fsync(dir.fd);
    tag_ = tag;
    return tag;
}

} // namespace einlesen
