#include "import/clsScannen.h"

#include "fieldmerge/clsTags_RW.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "grids/LookupService.h"
#include "jet/Error.h"
#include "jet/PreparedStatement.h"
#include "jet/Recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace einlesen {

using Art = grids::LookupService::Art;

namespace {

constexpr int kZaehler = 11;
constexpr qint64 kBatchMillisekunden = 200;
const QString kIsoFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

std::string IsoLokal(std::time_t t)
{
    std::tm tm {};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// Errors after which no further file can be entered: the run ends.
bool BeendetLauf(const jet::JetError& e)
{
    switch (e.Number()) {
    case jet::errClosed:
    case jet::errDiskFull:
    case jet::errReadOnly:
    case jet::errDatabaseInUse:
    case jet::errIo:
    case jet::errNotADatabase:
    case jet::errAccessDenied:
        return true;
    default:
        return false;
    }
}

// Whether a stored date reads as "YYYY-MM-DD HH:MM:SS".
bool IstIsoZeit(const std::string& t)
{
    if (t.size() != 19)
        return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        const char trenner = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : 0;
        if (trenner ? c != trenner : (c < '0' || c > '9'))
            return false;
    }
    return true;
}

QString Dateiname(const QString& pfad)
{
    return pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1);
}

// How many files ahead of the one being entered the kernel is asked to read, and how much of
// each: the tag readers look at a file's head (tags, covers, the first frames) and its tail.
constexpr qsizetype kVorausDateien = 16;
constexpr off_t kVorausKopf = 512 << 10;
constexpr off_t kVorausEnde = 64 << 10;

// Starts reading a file's head and tail into the page cache without waiting for it, so that a
// file that is not cached yet is on its way while the files before it are entered.
void Vorauslesen(const QString& pfad)
{
    // Only a regular file is opened: opening a device or a pipe may do something of its own.
    const QByteArray lokal = QFile::encodeName(pfad);
    struct stat vorher {};
    if (::stat(lokal.constData(), &vorher) != 0 || !S_ISREG(vorher.st_mode))
        return;
    const int fd = ::open(lokal.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ::posix_fadvise(fd, 0, kVorausKopf, POSIX_FADV_WILLNEED);
        if (st.st_size > kVorausKopf)
            ::posix_fadvise(fd, std::max<off_t>(kVorausKopf, st.st_size - kVorausEnde), kVorausEnde, POSIX_FADV_WILLNEED);
    }
    ::close(fd);
}

// A database error as the user reads it, on one line: the lists show one line per file.
QString Fehlergrund(const std::exception& e)
{
    return Systemmeldung::Beschreibung(e).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

struct LaufEnde {
    QString grund;
};

// A file the tag reader could not open: not entered, listed with the reason.
struct NichtGenommen {
    QString grund;
};

} // namespace

struct clsScannen::Datei {
    QString pfad;
    std::string pfadUtf8;
    QString name;          // with extension, no folder
    QString basis;         // name without the last "." and extension
    QString endung;        // without the dot, as written
    std::int64_t groesse = 0;
    std::string erzeugt;
    std::string geaendert;
};

struct clsScannen::Anweisungen {
    explicit Anweisungen(const jet::Connection& db)
        : nachPfad(db, "SELECT TitelID, LetzteAenderung FROM tblTitel WHERE VollerPfad = ?"),
          stempel(db, "UPDATE tblTitel SET LetzteAenderung = ?, \"GeändertAm\" = ? WHERE TitelID = ?"),
          eintrag(db, "INSERT INTO tblTitel (Dateiname, VollerPfad, \"Größe\", ErzeugtDatum, LetzteAenderung, "
                      "LetztesAbspiel, EingelesenAm, TagTitel, TagInterpret, TagAlbum, TagJahr, TagKomponist, "
                      "TagKommentar, InterpretID, KomponistID, AlbumID, GenreID, Vorrang, Def2, Def3, Def4, Def5, BPM, "
                      "DauerInSeks, SFTyp) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)")
    {
    }
    jet::PreparedStatement nachPfad;   // the title of a path
    jet::PreparedStatement stempel;    // a known file's new modification time
    jet::PreparedStatement eintrag;    // a new title
};

clsScannen::clsScannen(const jet::Connection& db, QObject* parent)
    : QObject(parent), db_(db), zaehler_(kZaehler, 0), zufall_(std::random_device{}())
{
}

clsScannen::~clsScannen() = default;

QString clsScannen::Jetzt() const
{
    return jetzt_ ? jetzt_() : QString::fromStdString(IsoLokal(std::time(nullptr)));
}

void clsScannen::SongsInDatenbankEintragen(const QStringList& DateiCol, bool MitZQTags)
{
    zqTags_ = MitZQTags;
    status_ = Laeuft;
    grund_.clear();
    lookups_ = std::make_unique<grids::LookupService>(db_);
    anweisungen_ = std::make_unique<Anweisungen>(db_);

    Zaehler festgeschrieben = zaehler_;
    QStringList neuImBatch;
    bool transaktion = false;
    QElapsedTimer seitCommit;

    const auto festschreiben = [&] {
        if (!transaktion)
            return;
        transaktion = false;
        try {
            db_.CommitTrans();
        } catch (const jet::JetError& e) {
            try {
                db_.RollbackTrans();
            } catch (const jet::JetError&) {
            }
            // The batch is gone: its new titles were not entered after all.
            const QString grund = Fehlergrund(e);
            for (const QString& p : neuImBatch)
                fehlschlaege_.append({p, grund});
            zaehler_ = festgeschrieben;
            throw LaufEnde{grund};
        }
        festgeschrieben = zaehler_;
        neuImBatch.clear();
    };

    try {
        if (!db_.IsOpen())
            throw LaufEnde{Fehlergrund(jet::JetError(jet::errClosed, "database is closed"))};
        grids::LookupService::SorgeFuerIndizes(db_);
        // The large page cache the inserts into the title indexes need is the connection's own
        // (set at keying); a PRAGMA here would be refused on a connection opened as a user.
        leer_ = {lookups_->FindeOderLege(Art::Interpret, ""), lookups_->FindeOderLege(Art::Komponist, ""),
                 lookups_->FindeOderLege(Art::Album, "")};

        int imBatch = 0;
        qsizetype index = 0, vorausBis = 0;
        for (const QString& pfad : DateiCol) {
            ++index;
            if (!transaktion) {
                db_.BeginTrans();
                transaktion = true;
                imBatch = 0;
                seitCommit.start();
            }
            const qint64 neuVorher = zaehler_[2];
            HandleDatei(pfad);
            if (zaehler_[2] != neuVorher) {
                neuImBatch.append(pfad);
                // While new files come, the next ones are read ahead; a rescan of known files,
                // which reads no tags, opens none.
                for (vorausBis = std::max(vorausBis, index); vorausBis < std::min(DateiCol.size(), index + kVorausDateien);
                     ++vorausBis)
                    Vorauslesen(DateiCol[vorausBis]);
            }
            emit Gelesen(Dateiname(pfad), zaehler_, 0);
            if (++imBatch >= batch_ || seitCommit.elapsed() >= kBatchMillisekunden) {
                festschreiben();
                // Only here, outside any transaction, may other windows run.
                if (QCoreApplication::instance())
                    QCoreApplication::processEvents();
            }
            if (abbruch_)
                break;
        }
        festschreiben();
        status_ = abbruch_ ? Gestoppt : Alle;
    } catch (const LaufEnde& e) {
        status_ = Fehlgeschlagen;
        grund_ = e.grund;
    } catch (const std::exception& e) {
        status_ = Fehlgeschlagen;
        grund_ = Fehlergrund(e);
    }
    if (transaktion) {
        try {
            db_.RollbackTrans();
        } catch (const jet::JetError&) {
        }
        for (const QString& p : neuImBatch)
            fehlschlaege_.append({p, grund_});
        zaehler_ = festgeschrieben;
    }
    leser_.reset();
    anweisungen_.reset();
    lookups_.reset();
    emit Gelesen(QString(), zaehler_, status_);
}

void clsScannen::HandleDatei(const QString& pfad)
{
    ++zaehler_[0];
    Datei d;
    d.pfad = pfad;
    d.pfadUtf8 = pfad.toStdString();
    const QByteArray lokal = QFile::encodeName(pfad);

    struct statx sx {};
    if (::statx(AT_FDCWD, lokal.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        fehlschlaege_.append({pfad, QString::fromLocal8Bit(std::strerror(errno))});
        return;
    }
    if (!S_ISREG(sx.stx_mode)) {
        if (keineDatei_.isEmpty())
            keineDatei_ = Sprachtexte::Text(QStringLiteral("clsScannen"), 0, QStringLiteral("not a regular file"));
        fehlschlaege_.append({pfad, keineDatei_});
        return;
    }
    const std::time_t mtime = static_cast<std::time_t>(sx.stx_mtime.tv_sec);
    d.geaendert = IsoLokal(mtime);

    int ebene = 0;
    try {
        const std::optional<std::vector<jet::Value>> titel = anweisungen_->nachPfad.FirstRow({jet::Value(d.pfadUtf8)});
        if (titel) {
            // Known: stamped when its modification time differs at whole seconds. A stored time
            // that cannot be read counts as unchanged.
            const jet::Value& gespeichert = titel->at(1);
            const std::string alt = gespeichert.AsText();
            if (!gespeichert.IsNull() && alt != d.geaendert && IstIsoZeit(alt)) {
                ebene = db_.BeginTrans();
                anweisungen_->stempel.Execute({jet::Value(d.geaendert), jet::Value(Jetzt().toStdString()), titel->at(0)});
                db_.CommitTrans();
                ++zaehler_[3];
            }
            return;
        }
        ebene = db_.BeginTrans();
        d.name = Dateiname(pfad);
        const qsizetype punkt = d.name.lastIndexOf(QLatin1Char('.'));
        d.basis = punkt < 0 ? d.name : d.name.left(punkt);
        d.endung = punkt < 0 ? QString() : d.name.mid(punkt + 1);
        d.groesse = static_cast<std::int64_t>(sx.stx_size);
        d.erzeugt = (sx.stx_mask & STATX_BTIME) && sx.stx_btime.tv_sec != 0
                        ? IsoLokal(static_cast<std::time_t>(sx.stx_btime.tv_sec))
                        : d.geaendert;
        Neu(d);
        db_.CommitTrans();
    } catch (const NichtGenommen& n) {
        if (db_.TransactionLevel() >= ebene && ebene > 0) {
            try {
                db_.RollbackTrans();
            } catch (const jet::JetError&) {
            }
        }
        fehlschlaege_.append({pfad, n.grund});
    } catch (const jet::JetError& e) {
        if (db_.TransactionLevel() >= ebene && ebene > 0) {
            try {
                db_.RollbackTrans();
            } catch (const jet::JetError&) {
            }
        }
        if (BeendetLauf(e))
            throw LaufEnde{Fehlergrund(e)};
        fehlschlaege_.append({pfad, Fehlergrund(e)});
    }
}

void clsScannen::Neu(const Datei& d)
{
    if (!leser_)
        leser_ = std::make_unique<fieldmerge::clsTags_RW>();
    fieldmerge::clsTags_RW& tag = *leser_;
    tag.RWAktionen(fieldmerge::TagRW_Lesen, d.pfadUtf8, d.endung.toStdString());
    if (!tag.Fehler().empty())
        throw NichtGenommen{QString::fromStdString(tag.Fehler())};

    const int minuten = 2400 + std::uniform_int_distribution<int>(0, 299)(zufall_);
    std::string jetzt, letztesAbspiel;
    if (jetzt_) {
        const QDateTime t = QDateTime::fromString(jetzt_(), kIsoFormat);
        jetzt = t.toString(kIsoFormat).toStdString();
        letztesAbspiel = t.addSecs(-60LL * minuten).toString(kIsoFormat).toStdString();
    } else {
        const std::time_t t = std::time(nullptr);
        jetzt = IsoLokal(t);
        letztesAbspiel = IsoLokal(t - 60LL * minuten);
    }

    // Counted only when the file is entered.
    std::array<qint64, kZaehler> plus{};
    plus[2] = 1;
    if (tag.TagGefunden() || tag.HatTechnischeInfos())
        plus[1] = 1;

    jet::Value tagTitel(d.basis.toStdString());
    jet::Value tagInterpret, tagAlbum, tagJahr, tagKomponist, tagKommentar;
    std::int64_t interpret = leer_[0], komponist = leer_[1], album = leer_[2], genre = 12;
    std::int64_t bewertung[5] = {5, 5, 5, 5, 5};
    if (tag.TagGefunden()) {
        if (!tag.Titel().empty())
            tagTitel = jet::Value(tag.Titel());
        tagInterpret = jet::Value(tag.Interpret());
        tagAlbum = jet::Value(tag.Album());
        tagJahr = jet::Value(tag.Jahr());
        tagKomponist = jet::Value(tag.Komponist());
        tagKommentar = jet::Value(tag.Kommentar());
        bool neu = false;
        genre = lookups_->GenreSchluessel(tag.Genre(), &neu);
        plus[7] += neu;
        if (tag.ZQTagGefunden() && zqTags_) {
            bewertung[0] = tag.Vorrang();
            bewertung[1] = tag.Def2();
            bewertung[2] = tag.Def3();
            bewertung[3] = tag.Def4();
            bewertung[4] = tag.Def5();
        }
        interpret = lookups_->FindeOderLege(Art::Interpret, tag.Interpret(), &neu);
        plus[4] += neu;
        album = lookups_->FindeOderLege(Art::Album, tag.Album(), &neu);
        plus[6] += neu;
        komponist = lookups_->FindeOderLege(Art::Komponist, tag.Komponist(), &neu);
        plus[5] += neu;
    }
    const std::int64_t dauer = tag.HatTechnischeInfos() ? tag.DauerInSeks() : 0;

    anweisungen_->eintrag.Execute(
        {jet::Value(d.basis.toStdString()), jet::Value(d.pfadUtf8), jet::Value(static_cast<long long>(d.groesse)),
         jet::Value(d.erzeugt), jet::Value(d.geaendert), jet::Value(letztesAbspiel),
         jet::Value(jetzt), tagTitel, tagInterpret, tagAlbum, tagJahr, tagKomponist,
         tagKommentar, jet::Value(static_cast<long long>(interpret)),
         jet::Value(static_cast<long long>(komponist)), jet::Value(static_cast<long long>(album)),
         jet::Value(static_cast<long long>(genre)), jet::Value(static_cast<long long>(bewertung[0])),
         jet::Value(static_cast<long long>(bewertung[1])), jet::Value(static_cast<long long>(bewertung[2])),
         jet::Value(static_cast<long long>(bewertung[3])), jet::Value(static_cast<long long>(bewertung[4])),
         jet::Value(static_cast<long long>(dauer)), jet::Value(d.endung.toStdString())});
    for (int i = 0; i < kZaehler; ++i)
        zaehler_[i] += plus[i];
}

} // namespace einlesen
