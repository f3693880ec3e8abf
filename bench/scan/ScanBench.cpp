// What the user waits for after "Scannen": gathering and scan of the shared fixture's title files
// (MP3 and Ogg Vorbis with tags written by mutagen, 500 sub-folders) into an empty encrypted main
// database on disk, driven through the scan dialog, at 5,000, 50,000 and 200,000 files. The clock
// starts at the click and stops at the scan's final event. The files are in the page cache (read
// whole before), as they are when the user scans a folder just copied or played.
//
// The peer, measured in the same run on the same files: a bare walk of the folder, a TagLib read
// of each file (tags and playing time) and the inserts of the same rows the scan stores (title,
// new interpreters, albums, composers, genres; an MP3 file's comment with its track, an Ogg file's
// other Vorbis fields as its comment, its pictures left out, as the program keeps them) into an
// empty database of the same schema and keying, in one transaction.
//
// Each size runs three times (--runs), the peer and the scan in turn, each into a new database;
// the first run is printed beside the median, and the goals take the medians.
//
// Goals: at most 1.5 times the peer's time and at least 2,000 files/s at each size; the time at
// 200,000 files at most 4.5 times the time at 50,000; an unchanged rescan of 50,000 files at least
// 10,000 files/s.
//
//   bench_scan [--sizes 5000,50000,200000] [--runs 3] [--no-peer]
// --no-peer leaves out the peer (and its goal lines), to profile the scan alone.
// With SCAN_VERLAUF set it also prints the time at every 10,000 files.
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"
#include "import/clsExplorerBaum.h"
#include "import/frmMusikDatenSuchen.h"
#include "jet/Keying.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

#include <taglib/fileref.h>
#include <taglib/flacpicture.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSchluessel = "bench-key";

fs::path Arbeitsordner()
{
    const fs::path o = fs::path(QUILVAREN_BINARY_DIR) / "bench-scan";
    fs::create_directories(o);
    return o;
}

double Sekunden(std::chrono::steady_clock::time_point seit)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - seit).count();
}

std::string Schema()
{
    std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A new empty encrypted database with the standard genres and the empty lookups at `pfad`.
void LegeDatenbankAn(const fs::path& pfad)
{
    fs::remove(pfad);
    fs::remove(fs::path(pfad.string() + "-journal"));
    sqlite3* h = jet::OpenDatabaseFile(pfad.string(), kSchluessel, jet::OpenMode::Create);
    std::string sql = Schema() + "BEGIN;";
    std::ifstream genres(std::string(QUILVAREN_SOURCE_DIR) + "/data/ZQ/tblID3Genres.tsv");
    for (std::string z; std::getline(genres, z);)
        if (!z.empty() && std::isdigit(static_cast<unsigned char>(z[0])))
            sql += "INSERT INTO tblID3Genres VALUES (" + z.substr(0, z.find('\t')) + ", '" + z.substr(z.find('\t') + 1) + "');";
    sql += "INSERT INTO tblInterpreten (Interpret) VALUES (''); INSERT INTO tblKomponisten (Komponist) VALUES ('');"
           "INSERT INTO tblAlben (AlbumName) VALUES (''); COMMIT;";
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "schema: %s\n", sqlite3_errmsg(h));
    sqlite3_close_v2(h);
}

// The program's database: a new empty one, opened as the data environment's.
void NeueDatenbank()
{
    GibDBFrei();
    const fs::path pfad = Arbeitsordner() / "ZQ.mdb";
    LegeDatenbankAn(pfad);
    DB().TitelDB.Open("Data Source=" + pfad.string() + ";Jet OLEDB:Database Password=" + kSchluessel);
    basTools::SetzeOption(26, QStringLiteral("1;1;1;1;1;1;1"));
    LoeschPasswort::Setze(QStringLiteral("geheim1"), QStringLiteral("Frage"), QStringLiteral("Antwort"));
}

// Reads every file of `ordner` whole, so that the scan and its peer find them in the page cache.
void InDenSeitenCache(const fs::path& ordner)
{
    std::vector<char> puffer(1 << 20);
    for (const auto& e : fs::recursive_directory_iterator(ordner)) {
        if (!e.is_regular_file())
            continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        while (::read(fd, puffer.data(), puffer.size()) > 0) {
        }
        ::close(fd);
    }
}

// Seconds from "Scannen" to the scan's final event, with the folder `ordner` ticked.
double Scan(const fs::path& ordner, qint64& neu, int& status)
{
    qputenv("HOME", QByteArray::fromStdString(ordner.string()));
    frmMusikDatenSuchen d;
    d.show();
    QTreeWidgetItem* heim = d.tvwDir()->topLevelItem(0)->child(0);
    heim->setCheckState(0, Qt::Checked);
    d.Timer1_Timer();
    const auto start = std::chrono::steady_clock::now();
    QTimer verlauf;
    int naechste = 10000;
    QObject::connect(&verlauf, &QTimer::timeout, [&] {
        if (getenv("SCAN_VERLAUF") && d.pbScan()->value() >= naechste) {
            std::fprintf(stderr, "  %d files after %.2f s\n", d.pbScan()->value(), Sekunden(start));
            naechste += 10000;
        }
    });
    verlauf.start(0);
    d.cmdScan_Click();
    const double sekunden = Sekunden(start);
    neu = d.ScanIt() ? d.ScanIt()->ScanZaehler()[2] : -1;
    status = d.ScanIt() ? d.ScanIt()->Ergebnis() : -1;
    return sekunden;
}

// ---- the bare peer -----------------------------------------------------------------------

class Anweisung {
public:
    Anweisung(sqlite3* db, const char* sql) : db_(db) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Anweisung() { sqlite3_finalize(s_); }
    Anweisung& Text(int i, const std::string& v)
    {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Anweisung& Zahl(int i, long long v)
    {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    long long Schritt()
    {
        if (sqlite3_step(s_) != SQLITE_DONE)
            std::fprintf(stderr, "peer: %s\n", sqlite3_errmsg(db_));
        sqlite3_reset(s_);
        return sqlite3_last_insert_rowid(db_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

std::string Iso(std::time_t t)
{
    std::tm tm {};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The comment the program keeps for an Ogg file: every field that is no title, album, track,
// artist, composer, genre or date, as "NAME=value" joined by ";" (a field whose value holds a "="
// is left out; TagLib keeps pictures apart from the fields), so that the peer stores the same rows.
std::string OggKommentar(TagLib::Ogg::XiphComment& x)
{
    static const std::set<std::string> bekannt = {"TITLE", "ALBUM", "TRACKNUMBER", "ARTIST", "COMPOSER", "GENRE", "DATE"};
    std::string text;
    for (const auto& [name, werte] : x.fieldListMap()) {
        const std::string n = name.to8Bit(true);
        if (bekannt.count(n))
            continue;
        for (const TagLib::String& w : werte) {
            const std::string wert = w.to8Bit(true);
            if (wert.find('=') != std::string::npos)
                continue;
            if (!text.empty())
                text += ';';
            text += n + '=' + wert;
        }
    }
    return text;
}

// A name's key in a lookup table: found in the map, else inserted.
class Nachschlagen {
public:
    Nachschlagen(sqlite3* db, const char* sql) : neu_(db, sql) {}
    long long Schluessel(const std::string& name)
    {
        const auto [it, neu] = ids_.try_emplace(name, 0);
        if (neu)
            it->second = neu_.Text(1, name).Schritt();
        return it->second;
    }

private:
    Anweisung neu_;
    std::unordered_map<std::string, long long> ids_;
};

// Seconds for the peer's whole run over `ordner` into the empty database `pfad`; `zeilen` gets
// the number of titles it entered.
double Peer(const fs::path& ordner, const fs::path& pfad, long long& zeilen)
{
    LegeDatenbankAn(pfad);
    sqlite3* db = jet::OpenDatabaseFile(pfad.string(), kSchluessel, jet::OpenMode::ReadWrite);
    std::unordered_map<std::string, long long> genres;
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT GenreID, Genre FROM tblID3Genres", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            genres[reinterpret_cast<const char*>(sqlite3_column_text(s, 1))] = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<fs::path> dateien;
    for (const auto& e : fs::recursive_directory_iterator(ordner))
        if (e.path().extension() == ".mp3" || e.path().extension() == ".ogg")
            dateien.push_back(e.path());
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    {
        Nachschlagen interpreten(db, "INSERT INTO tblInterpreten (Interpret) VALUES (?)");
        Nachschlagen alben(db, "INSERT INTO tblAlben (AlbumName) VALUES (?)");
        Nachschlagen komponisten(db, "INSERT INTO tblKomponisten (Komponist) VALUES (?)");
        Anweisung neuesGenre(db, "INSERT INTO tblID3Genres (GenreID, Genre) VALUES (?, ?)");
        Anweisung eintrag(
            db, "INSERT INTO tblTitel (Dateiname, VollerPfad, \"Größe\", ErzeugtDatum, LetzteAenderung, LetztesAbspiel, "
                "EingelesenAm, TagTitel, TagInterpret, TagAlbum, TagJahr, TagKomponist, TagKommentar, InterpretID, "
                "KomponistID, AlbumID, GenreID, Vorrang, Def2, Def3, Def4, Def5, BPM, DauerInSeks, SFTyp) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 5, 5, 5, 5, 5, 0, ?, ?)");
        const std::string jetzt = Iso(std::time(nullptr));
        for (const fs::path& p : dateien) {
            struct statx sx {};
            if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
                continue;
            TagLib::FileRef datei(p.c_str(), true, TagLib::AudioProperties::Average);
            if (datei.isNull())
                continue;
            const TagLib::Tag* t = datei.tag();
            const std::string titel = t->title().to8Bit(true), interpret = t->artist().to8Bit(true),
                              album = t->album().to8Bit(true), genre = t->genre().to8Bit(true);
            auto* ogg = dynamic_cast<TagLib::Ogg::Vorbis::File*>(datei.file());
            std::string komp, kommentar;
            if (ogg && ogg->tag()) {
                const TagLib::StringList k = ogg->tag()->fieldListMap()["COMPOSER"];
                komp = k.isEmpty() ? std::string() : k.front().to8Bit(true);
                kommentar = OggKommentar(*ogg->tag());
            } else {
                const TagLib::PropertyMap felder = datei.file()->properties();
                const TagLib::StringList k = felder["COMPOSER"], spur = felder["TRACKNUMBER"];
                komp = k.isEmpty() ? std::string() : k.front().to8Bit(true);
                kommentar = t->comment().to8Bit(true);
                if (!spur.isEmpty() && !spur.front().isEmpty())
                    kommentar += ", Track: " + spur.front().to8Bit(true);
            }
            // A tag without a genre is entered under genre 12, as the program does.
            long long genreID = 12;
            if (!genre.empty()) {
                const auto [g, neu] = genres.try_emplace(genre, static_cast<long long>(genres.size()) + 1000);
                if (neu)
                    neuesGenre.Zahl(1, g->second).Text(2, genre).Schritt();
                genreID = g->second;
            }
            const std::string name = p.filename().string(), geaendert = Iso(sx.stx_mtime.tv_sec);
            eintrag.Text(1, p.stem().string()).Text(2, p.string()).Zahl(3, static_cast<long long>(sx.stx_size));
            eintrag.Text(4, Iso(sx.stx_btime.tv_sec)).Text(5, geaendert).Text(6, jetzt).Text(7, jetzt);
            eintrag.Text(8, titel.empty() ? p.stem().string() : titel).Text(9, interpret).Text(10, album);
            eintrag.Text(11, t->year() ? std::to_string(t->year()) : std::string()).Text(12, komp);
            eintrag.Text(13, kommentar).Zahl(14, interpreten.Schluessel(interpret));
            eintrag.Zahl(15, komponisten.Schluessel(komp)).Zahl(16, alben.Schluessel(album)).Zahl(17, genreID);
            eintrag.Zahl(18, datei.audioProperties() ? datei.audioProperties()->lengthInSeconds() : 0);
            eintrag.Text(19, p.extension().string().substr(1)).Schritt();
            ++zeilen;
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double sekunden = Sekunden(start);
    sqlite3_close_v2(db);
    return sekunden;
}
using benchdaten::Liste;
using benchdaten::Tausender;

struct Messung {
    double scan = 0, peer = 0;
};

double Median(std::vector<double> werte)
{
    std::sort(werte.begin(), werte.end());
    const std::size_t m = werte.size() / 2;
    return werte.size() % 2 ? werte[m] : (werte[m - 1] + werte[m]) / 2;
}

// What the rows of tblTitel weigh: their number and the characters of the texts a scan stores,
// so that a peer whose rows differ from the scan's is seen.
std::string Zeilenbild(const fs::path& pfad)
{
    sqlite3* db = jet::OpenDatabaseFile(pfad.string(), kSchluessel, jet::OpenMode::ReadOnly);
    sqlite3_stmt* s = nullptr;
    std::string bild = "?";
    sqlite3_prepare_v2(db,
                       "SELECT count(*), total(length(Dateiname)), total(length(TagTitel)), total(length(TagInterpret)), "
                       "total(length(TagAlbum)), total(length(TagJahr)), total(length(TagKomponist)), "
                       "total(length(TagKommentar)), count(DISTINCT GenreID) FROM tblTitel",
                       -1, &s, nullptr);
    if (s && sqlite3_step(s) == SQLITE_ROW) {
        bild.clear();
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            bild += (i ? "/" : "") + std::to_string(sqlite3_column_int64(s, i));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return "rows/name/title/interpreter/album/year/composer/comment/genres " + bild;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    basTools::SetzeMsgBoxZiel([](const QString&, const QString&, int, const std::optional<QStringList>&, int) { return 1; });
    Systemmeldung::SetzeZiel([](const QString& text, QMessageBox::Icon) { std::fprintf(stderr, "%s\n", qPrintable(text)); });

    std::vector<long long> groessen = {5000, 50000, 200000};
    bool mitPeer = true;
    int laeufe = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-peer") {
            mitPeer = false;
        } else if (a == "--runs" && i + 1 < argc) {
            laeufe = std::max(1, std::stoi(argv[++i]));
        } else if (a == "--sizes" && i + 1 < argc) {
            groessen.clear();
            std::stringstream liste(argv[++i]);
            for (std::string n; std::getline(liste, n, ',');)
                groessen.push_back(std::stoll(n));
        }
    }

    std::map<long long, Messung> messungen;
    for (const long long n : groessen) {
        const std::string anzahl = Tausender(n) + " files";
        fs::path ordner;
        try {
            ordner = benchdaten::TitelDateien(benchdaten::Bestand{1, n, 1000000});
        } catch (const benchdaten::KeinPlatz& e) {
            std::fprintf(stderr, "%s\n", e.what());
            benchdaten::DruckeKeinPlatz("scan of " + anzahl + ", gathering included", ">= 2000 files/s");
            benchdaten::DruckeKeinPlatz("scan of " + anzahl + " against the bare peer", "<= 1.50 x bare peer");
            continue;
        }
        // Each run finds the files in the page cache: a large set may not stay there whole while
        // the other runs.
        std::vector<double> scans, peers;
        for (int lauf = 0; lauf < laeufe; ++lauf) {
            long long peerZeilen = n;
            if (mitPeer) {
                InDenSeitenCache(ordner);
                peerZeilen = 0;
                peers.push_back(Peer(ordner, Arbeitsordner() / "peer.mdb", peerZeilen));
            }
            NeueDatenbank();
            InDenSeitenCache(ordner);
            qint64 neu = 0;
            int status = 0;
            scans.push_back(Scan(ordner, neu, status));
            if (neu != n || status != 1 || peerZeilen != n)
                std::fprintf(stderr, "scan of %s entered %lld titles (status %d), the peer %lld\n", anzahl.c_str(),
                             static_cast<long long>(neu), status, peerZeilen);
            if (mitPeer && lauf == 0) {
                const std::string a = Zeilenbild(Arbeitsordner() / "ZQ.mdb"), b = Zeilenbild(Arbeitsordner() / "peer.mdb");
                if (a != b)
                    std::printf("warning: the peer's rows differ from the scan's: scan %s, peer %s\n", a.c_str(), b.c_str());
            }
        }
        const double scan = Median(scans), peer = mitPeer ? Median(peers) : 0;
        std::printf("scan of %s: %s s (first %.2f, median %.2f)\n", anzahl.c_str(), Liste(scans).c_str(), scans[0], scan);
        if (mitPeer)
            std::printf("peer over %s: %s s (first %.2f, median %.2f)\n", anzahl.c_str(), Liste(peers).c_str(), peers[0], peer);
        messungen[n] = {scan, peer};
        benchdaten::DruckeZiel({"scan of " + anzahl + " in the page cache, gathering included, median of " +
                                    std::to_string(laeufe),
                                "files/s", static_cast<double>(n) / scan,
                                mitPeer ? std::optional<double>(static_cast<double>(n) / peer) : std::nullopt,
                                "bare TagLib and SQLCipher", {}, {}, 2000});
        if (mitPeer)
            benchdaten::DruckeZiel({"scan of " + anzahl + " against the bare peer, median of " + std::to_string(laeufe),
                                    "s", scan, peer, "bare TagLib and SQLCipher", {}, 1.5});

        if (n == 50000) {
            std::vector<double> wieder;
            for (int lauf = 0; lauf < laeufe; ++lauf) {
                qint64 neu = 0;
                int status = 0;
                wieder.push_back(Scan(ordner, neu, status));
                if (neu != 0 || status != 1)
                    std::fprintf(stderr, "rescan entered %lld titles, status %d\n", static_cast<long long>(neu), status);
            }
            std::printf("unchanged rescan of 50,000 files: %s s (first %.2f, median %.2f)\n", Liste(wieder).c_str(),
                        wieder[0], Median(wieder));
            benchdaten::DruckeZiel({"unchanged rescan of 50,000 files, gathering included, median of " +
                                        std::to_string(laeufe),
                                    "files/s", n / Median(wieder), {}, {}, {}, {}, 10000});
        }
    }
    if (!mitPeer)
        messungen.clear();
    if (messungen.count(50000) && messungen.count(200000)) {
        const Messung& a = messungen[50000];
        const Messung& b = messungen[200000];
        benchdaten::DruckeZiel({"scan growth, time at 200,000 files / at 50,000 files", "x", b.scan / a.scan,
                                b.peer / a.peer, "bare peer's growth", 4.5});
    }
    if (messungen.count(5000) && messungen.count(200000))
        benchdaten::DruckeZiel({"scan growth, time at 200,000 files / at 5,000 files (linear: 40)", "x",
                                messungen[200000].scan / messungen[5000].scan,
                                messungen[200000].peer / messungen[5000].peer, "bare peer's growth"});
    GibDBFrei();
    return 0;
}
