/*
 * Builds and caches the data the benchmarks read: SQLite databases filled to a seeded pattern,
 * folders of synthesised or script-made audio files, and the title files those databases point to.
 * Each builder derives a name from its parameters and the format constants. It returns at once
 * when the finished file or the folder's ".fertig" marker exists; otherwise it checks free space,
 * builds under a process-specific name and renames into place only when done. TagsVon alone
 * decides each title's tags, and the database filler, the title-file list and the old-scan
 * database all call it, so rows and files agree. The closing helpers run the benchmark once per
 * size in child processes and print the goal lines.
 */
#include "Benchdaten.h"

#include "QuilvarenCredentials.h"
#include "frametide/Frametide.h"
#include "jet/Keying.h"

#include <sched.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace benchdaten {
namespace {

// Raised when the layout of the generated data changes, so that older files are not reused: kFormat
// for the synthesised MP3 files, kFormatBestand for the databases and the titles' sound files (the
// databases hold the files' paths, so both change together).
constexpr int kFormat = 1;
constexpr int kFormatBestand = 3;
// Forty playlists are filled, each with 250 entries, or with as many entries as there are titles
// when there are fewer.
constexpr long long kListen = 40, kProListe = 250;
// Encoded audio bodies behind the titles' files; every fifth is Ogg Vorbis, the others MP3.
constexpr unsigned long long kKoerper = 300;
// Above this many titles the bodies are 1 to 2 s long instead of 5 to 20 s, so that the whole
// fixture stays under 25 GB.
constexpr long long kKurzAb = 50001;
// Bytes a title's file takes on average (body, tag, a cover in every tenth), for the space check.
constexpr std::uintmax_t kBytesLang = 260000, kBytesKurz = 70000;

// Picks one of the kKoerper bodies for a title by mixing its id with the seed modulo 300; the
// unsigned product wraps rather than overflows. With seed 0, title 1 gives 61, and 61 % 5 is 1, so
// an MP3 body; only results whose remainder by 5 is 4 are Ogg, which TitelName and TagsVon both
// test.
unsigned long long Koerper(const Bestand& b, long long titelID)
{
    return (static_cast<unsigned long long>(titelID) * 2654435761ULL + b.seed * 97ULL) % kKoerper;
}

std::string Zahl(long long n) { return std::to_string(n); }

// A name beside `ziel` that no other process builds under.
fs::path Baustelle(const fs::path& ziel)
{
    // The pid suffix keeps concurrent runs apart, and because the name sits in the target's own
    // folder, the final rename stays on one file system.
    return ziel.parent_path() / (ziel.filename().string() + ".bau-" + Zahl(getpid()));
}

// Uses sqlite3_exec, which runs every statement in the string, so one call can carry several
// INSERTs; on failure the error text is freed and thrown with the first 80 characters of the SQL.
void Fuehre(sqlite3* h, const std::string& sql)
{
    char* fehler = nullptr;
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &fehler) != SQLITE_OK) {
        const std::string text = fehler ? fehler : "?";
        sqlite3_free(fehler);
        throw std::runtime_error("bench data: " + text + " in " + sql.substr(0, 80));
    }
}

// Owns a database handle and closes it when the scope ends, also when filling throws, before the
// caller removes the building file.
struct Db {
    sqlite3* h = nullptr;
    ~Db() { sqlite3_close_v2(h); }
    void Fuehre(const std::string& sql) const { benchdaten::Fuehre(h, sql); }
};

// One prepared statement, bound and stepped row by row.
class Anweisung {
public:
    // Prepares the statement once; callers bind and step it in loops, so each row costs no new
    // parse.
    Anweisung(sqlite3* db, const std::string& sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("bench data: ") + sqlite3_errmsg(db));
    }
    ~Anweisung() { sqlite3_finalize(s_); }
    Anweisung& Zahl(int i, long long v) { sqlite3_bind_int64(s_, i, v); return *this; }
    Anweisung& Text(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries passed in chained calls may
        // be destroyed before Schritt runs.
        sqlite3_bind_text(s_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void Schritt()
    {
        // Only statements that return no rows are stepped here, so anything but SQLITE_DONE counts
        // as failure; the reset lets the statement run again, and its bindings stay until
        // overwritten.
        if (sqlite3_step(s_) != SQLITE_DONE)
            throw std::runtime_error(std::string("bench data: ") + sqlite3_errmsg(db_));
        sqlite3_reset(s_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

fs::path Lieferordner()
{
    // A non-empty QUILVAREN_SHARE_DIR overrides the build tree's share folder.
    if (const char* e = std::getenv("QUILVAREN_SHARE_DIR"); e && *e)
        return e;
    return fs::path(QUILVAREN_BINARY_DIR) / "share" / "quilvaren";
}

std::time_t AlsZeit(const char* text)
{
    // Reads "YYYY-MM-DD HH:MM:SS" as UTC; fields the text lacks stay zero from the initialiser.
    // timegm keeps the local time zone out, matching gmtime_r in ZeitText.
    std::tm t{};
    std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return timegm(&t);
}

std::string ZeitText(std::time_t s)
{
    std::tm t{};
    gmtime_r(&s, &t);
    // Nineteen characters and the terminator fit in 24 bytes.
    char b[24];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &t);
    return b;
}

// Texts as users' libraries hold them: mostly plain, a tenth outside Latin-1.
std::string TitelText(std::mt19937_64& g, long long id)
{
    static const char* const fremd[] = {"Ωδή", "Песня", "夜の歌", "Żółć", "Čaj", "Ðiều"};
    static const char* const wort[] = {"Love", "Night", "Sommer", "Regen", "Heart", "Blue", "Weg", "Fire", "Ärger", "Café"};
    // The id ends every text, so titles stay distinct whatever words are drawn; fremd gives one of
    // six, wort two of ten with repeats allowed.
    if (g() % 10 == 0)
        return std::string(fremd[g() % 6]) + " " + Zahl(id);
    return std::string(wort[g() % 10]) + " " + wort[g() % 10] + " " + Zahl(id);
}

// The generator of a title's own texts: they depend on the seed and the title only, so that the
// databases that differ in their log share the titles' files.
std::mt19937_64 TitelZufall(const Bestand& b, long long id)
{
    return std::mt19937_64(static_cast<unsigned long long>(b.seed) * 1000003ULL + static_cast<unsigned long long>(id));
}

// Every thirteenth performer gets a Cyrillic name, so non-Latin names also reach the performers'
// table.
std::string InterpretName(long long i) { return (i % 13 == 0 ? "Интерпрет " : "Interpret ") + Zahl(i); }

// The standard genres' names by key, from the shipped list.
const std::vector<std::string>& GenreNamen()
{
    static const std::vector<std::string> namen = [] {
        std::vector<std::string> n;
        // Reads the TSV from the source tree as "number TAB name" lines; lines that do not start
        // with a digit or have no tab are skipped.
        std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/ZQ/tblID3Genres.tsv");
        for (std::string z; std::getline(in, z);) {
            const auto tab = z.find('\t');
            if (z.empty() || !std::isdigit(static_cast<unsigned char>(z[0])) || tab == std::string::npos)
                continue;
            const auto nr = static_cast<std::size_t>(std::stoul(z.substr(0, tab)));
            // Grows the vector to the largest number seen, so gaps stay empty names and a repeated
            // number keeps its last name.
            n.resize(std::max(n.size(), nr + 1));
            n[nr] = z.substr(tab + 1);
        }
        // TagsVon draws genres 0 to 147, so at least 148 entries must exist; a missing file leaves
        // the vector empty and ends here, and because the static's initialiser throws, the next
        // call tries again.
        if (n.size() < 148)
            throw std::runtime_error("bench data: the genre list is missing");
        return n;
    }();
    return namen;
}

// The comment the program's tag reader gives for the file of `t`.
std::string GelesenerKommentar(const TitelTags& t)
{
    // A picture-only tag has no comment at all; Ogg comments come back with their field name, MP3
    // comments with the track appended, so id 5 as MP3 gives "Kommentar 5, Track: 6".
    if (t.bild == Bild::Allein)
        return "";
    if (t.ogg)
        return "COMMENT=" + t.kommentar;
    return t.kommentar + ", Track: " + t.spur;
}

std::string Bestandsname(const Bestand& b)
{
    // Seed 1, 1000 titles and 5000 log rows give "s1-t1000-l5000-v3"; the name keys the cached
    // databases.
    return "s" + Zahl(b.seed) + "-t" + Zahl(b.titel) + "-l" + Zahl(b.logZeilen) + "-v" + Zahl(kFormatBestand);
}

void Fuelle(sqlite3* h, const Bestand& b)
{
    // One generator serves the whole fill, so the same Bestand yields the same rows; the order of
    // the draws below is part of that. TagsVon uses its own generator and does not advance this
    // one.
    std::mt19937_64 g(b.seed);
    auto zahl = [&](long long a, long long z) { return std::uniform_int_distribution<long long>(a, z)(g); };
    // Plays and dates fall in the three years before kJetzt. Table sizes follow the title count,
    // at least one each: 1000 titles give 142 performers, 83 albums and 33 composers, the same
    // counts TagsVon uses for its ids.
    const std::time_t ende = AlsZeit(kJetzt), anfang = ende - 3LL * 365 * 24 * 3600;
    const long long interpreten = std::max(1LL, b.titel / 7), alben = std::max(1LL, b.titel / 12),
                    komponisten = std::max(1LL, b.titel / 30);

    // Priorities first: titles with a higher priority are played more often.
    std::vector<int> vorrang(static_cast<std::size_t>(b.titel) + 1);
    std::vector<long long> gewicht;
    gewicht.reserve(vorrang.size());
    // Index 0 has weight zero, so the discrete distribution never draws title 0; titles 1 to titel
    // weigh 1 to 11.
    gewicht.push_back(0);
    for (long long id = 1; id <= b.titel; ++id) {
        // Normal around 5.5 with spread 2.5, rounded and clamped to 0..10.
        vorrang[id] = static_cast<int>(std::clamp(std::lround(std::normal_distribution<>(5.5, 2.5)(g)), 0L, 10L));
        gewicht.push_back(1 + vorrang[id]);
    }
    std::discrete_distribution<long long> wer(gewicht.begin(), gewicht.end());
    std::vector<std::pair<std::time_t, long long>> log(static_cast<std::size_t>(b.logZeilen));
    // Each log row gets a uniform time up to one minute before the end and a title drawn by
    // weight.
    for (auto& e : log)
        e = {zahl(anfang, ende - 60), wer(g)};
    // Sorting by time lets the loop below leave each title's latest play in zuletzt; titles never
    // drawn stay 0.
    std::sort(log.begin(), log.end());
    std::vector<std::time_t> zuletzt(vorrang.size(), 0);
    for (const auto& [t, id] : log)
        zuletzt[id] = t;

    // One transaction around all inserts avoids a commit per row.
    Fuehre(h, "BEGIN");
    {
        Anweisung s(h, "INSERT INTO tblInterpreten (InterpretID, Interpret, LetztesAbspiel) VALUES (?,?,?)");
        for (long long i = 1; i <= interpreten; ++i)
            s.Zahl(1, i).Text(2, InterpretName(i)).Text(3, ZeitText(ende - zahl(60, 90 * 24 * 3600))).Schritt();
    }
    {
        Anweisung s(h, "INSERT INTO tblAlben (AlbumID, AlbumName, Label, LCNR) VALUES (?,?,?,?)");
        for (long long i = 1; i <= alben; ++i)
            s.Zahl(1, i).Text(2, "Album " + Zahl(i)).Text(3, "Label " + Zahl(i % 90)).Zahl(4, zahl(1000, 99999)).Schritt();
    }
    {
        Anweisung s(h, "INSERT INTO tblKomponisten (KomponistID, Komponist) VALUES (?,?)");
        for (long long i = 1; i <= komponisten; ++i)
            s.Zahl(1, i).Text(2, "Komponist " + Zahl(i)).Schritt();
    }
    // The empty names that a tag without texts is entered under, as the scan adds them.
    Fuehre(h, "INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (" + Zahl(interpreten + 1) + ", '');"
              "INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (" + Zahl(alben + 1) + ", '');"
              "INSERT INTO tblKomponisten (KomponistID, Komponist) VALUES (" + Zahl(komponisten + 1) + ", '')");
    {
        Anweisung s(h,
                    "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, SFTyp, Größe, ErzeugtDatum, EingelesenAm, "
                    "LetztesAbspiel, TagTitel, TagInterpret, TagAlbum, TagKomponist, TagJahr, TagKommentar, InterpretID, "
                    "KomponistID, AlbumID, GenreID, Vorrang, Def2, Def3, Def4, Def5, BPM, DauerInSeks) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (long long id = 1; id <= b.titel; ++id) {
            const fs::path pfad = TitelPfad(b, id);
            const TitelTags t = TagsVon(b, id);
            const long long dauer = zahl(120, 420);
            // Unplayed titles show the start of the period as their last play.
            const std::string letzt = zuletzt[id] ? ZeitText(zuletzt[id]) : ZeitText(anfang);
            s.Zahl(1, id).Text(2, pfad.stem().string()).Text(3, pfad.string()).Text(4, t.ogg ? "ogg" : "mp3");
            // The size is 16000 bytes per second of duration plus up to 99999 bytes.
            s.Zahl(5, dauer * 16000 + zahl(0, 99999));
            // Creation dates lie up to 400 days before the period; every title is read in at its
            // start.
            s.Text(6, ZeitText(anfang - zahl(0, 400) * 86400)).Text(7, ZeitText(anfang)).Text(8, letzt);
            // The row the scan makes: a tag without texts gives the file's name as its title.
            s.Text(9, t.titel.empty() ? pfad.stem().string() : t.titel).Text(10, t.interpret).Text(11, t.album);
            s.Text(12, t.komponist).Text(13, t.jahr).Text(14, GelesenerKommentar(t));
            s.Zahl(15, t.interpretID).Zahl(16, t.komponistID).Zahl(17, t.albumID).Zahl(18, t.genreID);
            s.Zahl(19, vorrang[id]);
            // Def2 to Def5 each get 0 to 10.
            for (int d = 20; d <= 23; ++d)
                s.Zahl(d, zahl(0, 10));
            // One title in ten has BPM 0, the others 70 to 170.
            s.Zahl(24, zahl(1, 10) == 1 ? 0 : zahl(70, 170)).Zahl(25, dauer).Schritt();
        }
    }
    {
        Anweisung liste(h, "INSERT INTO tblListen (ListenID, ListenTitel, ZuletztBearbeitetAm, ZuletztBearbeitetVon) "
                           "VALUES (?,?,?,'Quilvaren')");
        Anweisung eintrag(h, "INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (?,?)");
        for (long long l = 1; l <= kListen; ++l) {
            liste.Zahl(1, l).Text(2, "Liste " + Zahl(l)).Text(3, ZeitText(ende - zahl(0, 300) * 86400)).Schritt();
            // Entries are drawn with repetition, so a list can hold a title more than once.
            for (long long k = 0; k < std::min(kProListe, b.titel); ++k)
                eintrag.Zahl(1, l).Zahl(2, zahl(1, b.titel)).Schritt();
        }
    }
    {
        // Saved searches: name, CR LF, condition, CR LF, as the search windows store them.
        const std::vector<std::tuple<long long, std::string, std::string, long long>> suchen = {
            {1, "<all songs with soundfile>", "", 1},
            {2, "Vorrang ab 7", "WHERE tblTitel.Vorrang >= 7", 1},
            {3, "Schnell", "WHERE tblTitel.BPM > 130", 1},
            {4, "Kurz", "WHERE tblTitel.DauerInSeks < 200", 1},
            {5, "Gut bewertet", "WHERE tblTitel.Def2 >= 6 AND tblTitel.Def3 >= 5", 2},
            {6, "Achtziger", "WHERE tblTitel.TagJahr LIKE '198*'", 1},
        };
        Anweisung s(h, "INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES (?,?,?,?)");
        for (const auto& [id, name, bedingung, kategorie] : suchen)
            s.Zahl(1, id).Text(2, name).Text(3, name + "\r\n" + bedingung + "\r\n").Zahl(4, kategorie).Schritt();
    }
    {
        Anweisung s(h, "INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (?,?)");
        // The log goes in in time order, since it was sorted above.
        for (const auto& [t, id] : log)
            s.Zahl(1, id).Text(2, ZeitText(t)).Schritt();
    }
    Fuehre(h, "COMMIT");
}

// ---- MP3 ---------------------------------------------------------------------------------
using Bytes = std::vector<std::uint8_t>;

void Groesse32(Bytes& out, std::uint32_t n, bool syncsafe)
{
    // Writes n big-endian in four bytes: plain uses 8 bits a byte, syncsafe 7 with the top bit
    // clear. n = 200 gives 00 00 00 C8 plain and 00 00 01 48 syncsafe, as 200 = 1 × 128 + 72.
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(syncsafe ? (n >> (7 * i)) & 0x7F : (n >> (8 * i)) & 0xFF));
}

// An ID3v2.3 tag that holds only a picture frame; Frametide keeps it when it adds the texts.
Bytes BildTag(std::size_t bildBytes, std::mt19937_64& g)
{
    // The frame body: a text-encoding byte, the MIME type and its terminator, a picture-type byte,
    // the description "cover" and its terminator, four fixed leading bytes, then bildBytes random
    // bytes from g.
    Bytes body = {0};
    for (char c : std::string("image/jpeg"))
        body.push_back(static_cast<std::uint8_t>(c));
    body.insert(body.end(), {0, 3, 'c', 'o', 'v', 'e', 'r', 0, 0xFF, 0xD8, 0xFF, 0xE0});
    for (std::size_t i = 0; i < bildBytes; ++i)
        body.push_back(static_cast<std::uint8_t>(g()));
    // The frame header is the id, the body size in plain 8-bit bytes, and two zero flag bytes.
    Bytes frame = {'A', 'P', 'I', 'C'};
    Groesse32(frame, static_cast<std::uint32_t>(body.size()), false);
    frame.insert(frame.end(), {0, 0});
    frame.insert(frame.end(), body.begin(), body.end());
    // The tag header is "ID3", version bytes 3 and 0, no flags, and a syncsafe size counting
    // everything after the ten-byte header.
    Bytes tag = {'I', 'D', '3', 3, 0, 0};
    Groesse32(tag, static_cast<std::uint32_t>(frame.size()), true);
    tag.insert(tag.end(), frame.begin(), frame.end());
    return tag;
}

// Silence: MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, joint stereo, no CRC; all side information zero,
// so every granule decodes to zero samples. 417 bytes a frame, about 26 ms.
constexpr std::size_t kFrameLaenge = 417;

void SchreibeMp3(const fs::path& ziel, std::size_t bytes, std::mt19937_64& g, bool bild, bool utf16, std::size_t nr)
{
    // Writes under the building name and renames at the end, so a file at `ziel` is complete;
    // Mp3Dateien relies on that when it skips files that exist.
    const fs::path bau = Baustelle(ziel);
    {
        std::ofstream out(bau, std::ios::binary | std::ios::trunc);
        if (bild) {
            // Pictures take 20000 to 199999 random bytes.
            const Bytes tag = BildTag(20000 + g() % 180000, g);
            out.write(reinterpret_cast<const char*>(tag.data()), static_cast<std::streamsize>(tag.size()));
        }
        std::string frame(kFrameLaenge, '\0');
        frame[0] = '\xFF';
        frame[1] = '\xFB';
        frame[2] = '\x90';
        frame[3] = '\x40';
        // Only whole frames are written and the rest of `bytes` is dropped: 300000 bytes give 719
        // frames, 299823 bytes.
        for (std::size_t n = 0; n < bytes / kFrameLaenge; ++n)
            out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
        // Checked while the stream is open; the end of the block then closes the file before
        // Frametide reads it.
        if (!out)
            throw std::runtime_error("bench data: cannot write " + bau.string());
    }
    // Reads the picture tag back, so the texts join it rather than a new tag.
    frametide::clsID3v2 tag;
    tag.ReadTag(bau.string());
    const std::string n = Zahl(static_cast<long long>(nr));
    // When utf16 is set, title, performer and album get non-Latin-1 texts.
    tag.SetFrameValue(frametide::eTitle, (utf16 ? "Песня für Ωμέγα " : "Titel ") + n);
    tag.SetFrameValue(frametide::eArtist, (utf16 ? "Интерпрет " : "Interpret ") + n);
    tag.SetFrameValue(frametide::eAlbum, (utf16 ? "夜の歌 " : "Album ") + n);
    // The year cycles 1970 to 2024 and the track 1 to 20 with the file number.
    tag.SetFrameValue(frametide::eYear, Zahl(1970 + static_cast<long long>(nr % 55)));
    tag.SetFrameValue(frametide::eGenre, "(17)");
    tag.SetFrameValue(frametide::eComment, "Kommentar " + n);
    tag.SetFrameValue(frametide::eTrack, Zahl(static_cast<long long>(nr % 20 + 1)));
    tag.SetFrameValue(frametide::eQuilvaren, "7;5;3;8;2");
    tag.WriteTag(bau.string());
    fs::rename(bau, ziel);
}

} // namespace

fs::path Ordner()
{
    // A non-empty QUILVAREN_BENCH_DATA chooses the cache folder, otherwise it lies in the build
    // tree; it is created on every call, so callers can write into it at once.
    fs::path o;
    if (const char* e = std::getenv("QUILVAREN_BENCH_DATA"); e && *e)
        o = e;
    else
        o = fs::path(QUILVAREN_BINARY_DIR) / "bench-data";
    fs::create_directories(o);
    return o;
}

void PruefePlatz(const fs::path& ordner, std::uintmax_t bytes)
{
    struct statvfs s {};
    if (statvfs(ordner.c_str(), &s) != 0)
        return;   // unknown: let the write itself fail
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize.
    const std::uintmax_t frei = static_cast<std::uintmax_t>(s.f_bavail) * s.f_frsize;
    // Requires 5% above the estimate, so 100 MB needed means at least 105 MB free; the message
    // gives whole MiB, rounded down by the shift.
    if (frei < bytes + bytes / 20)
        throw KeinPlatz("no space: " + Zahl(static_cast<long long>(bytes >> 20)) + " MB needed in " + ordner.string() +
                        ", " + Zahl(static_cast<long long>(frei >> 20)) + " MB free");
}

// The key every built database is rekeyed to and later opened with.
std::string Schluessel() { return quilvaren::credentials::kDBPasswort; }

fs::path Hauptdatenbank(const Bestand& b)
{
    // Existence alone marks the file complete, which holds because it appears only through the
    // final rename.
    const fs::path ziel = Ordner() / ("zq-" + Bestandsname(b) + ".mdb");
    if (fs::exists(ziel))
        return ziel;
    // Estimate: 700 bytes a title, 90 a log row, 16 MiB base; 10000 titles and 100000 rows need
    // about 32.8 MB before the margin.
    PruefePlatz(Ordner(), static_cast<std::uintmax_t>(b.titel) * 700 + static_cast<std::uintmax_t>(b.logZeilen) * 90 +
                              (16u << 20));
    const fs::path geliefert = Lieferordner() / "ZQ.mdb";
    if (!fs::exists(geliefert))
        throw std::runtime_error("bench data: the shipped database is missing: " + geliefert.string());
    const fs::path bau = Baustelle(ziel);
    // The copy is then made readable and writable for the owner, whatever the shipped file's
    // permissions.
    fs::copy_file(geliefert, bau, fs::copy_options::overwrite_existing);
    fs::permissions(bau, fs::perms::owner_read | fs::perms::owner_write);
    std::fprintf(stderr, "bench data: making %s ...\n", ziel.filename().c_str());
    try {
        // Opened with the shipped file's older key, then rekeyed to Schluessel() before any row
        // goes in.
        Db db{jet::OpenDatabaseFile(bau.string(), quilvaren::credentials::kDBPasswortAlt, jet::OpenMode::ReadWrite)};
        // With syncing off, filling skips a disk flush at each commit; FULL returns before the
        // file is put in place, and ANALYZE records statistics for the query planner.
        db.Fuehre("PRAGMA synchronous=OFF");
        db.Fuehre("PRAGMA rekey = '" + Schluessel() + "'");
        Fuelle(db.h, b);
        db.Fuehre("PRAGMA synchronous=FULL");
        db.Fuehre("ANALYZE");
    } catch (...) {
        fs::remove(bau);
        throw;
    }
    fs::rename(bau, ziel);
    return ziel;
}

// The picture block of an Ogg file's cover as the file holds it: base64 text of a picture of 50
// to 500 KB (more small than large, as the files' covers are).
static std::string BildfeldText(const Bestand& b, long long id)
{
    // Seeded like TitelZufall but a separate engine, so the picture text does not shift the
    // title's tag draws.
    std::mt19937_64 g(b.seed * 1000003ULL + static_cast<unsigned long long>(id));
    // exp of a uniform draw in [0, ln 10) spreads sizes log-uniformly from 50000 to under 500000
    // bytes, so small pictures outnumber large ones.
    const auto bytes = static_cast<std::size_t>(50000 * std::exp(std::uniform_real_distribution<>(0, std::log(10.0))(g)));
    static const char kZeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes + 2) / 3 * 4);
    // Each group of three bytes takes four characters from the low 24 bits of one 64-bit draw.
    for (std::size_t i = 0; i < bytes; i += 3) {
        const std::uint64_t r = g();
        for (int k = 0; k < 4; ++k)
            text += kZeichen[(r >> (6 * k)) & 63];
    }
    // Turns the last one or two characters into '=' padding: 100000 bytes leave remainder 1, so
    // 33334 groups give 133336 characters ending in two '='.
    for (std::size_t k = 0; k < (3 - bytes % 3) % 3; ++k)
        text[text.size() - 1 - k] = '=';
    return text;
}

fs::path AltGescannteDatenbank(const Bestand& b)
{
    // Built from the main database of the same Bestand, which is made first if missing.
    const fs::path ziel = Ordner() / ("zq-" + Bestandsname(b) + "-altscan.mdb");
    if (fs::exists(ziel))
        return ziel;
    const fs::path quelle = Hauptdatenbank(b);
    // Room for a copy plus 12000 bytes a title for the appended picture texts.
    PruefePlatz(Ordner(), fs::file_size(quelle) + static_cast<std::uintmax_t>(b.titel) * 12000);
    const fs::path bau = Baustelle(ziel);
    fs::copy_file(quelle, bau, fs::copy_options::overwrite_existing);
    fs::permissions(bau, fs::perms::owner_read | fs::perms::owner_write);
    std::fprintf(stderr, "bench data: making %s ...\n", ziel.filename().c_str());
    try {
        // The main database was already rekeyed, so it opens with Schluessel().
        Db db{jet::OpenDatabaseFile(bau.string(), Schluessel(), jet::OpenMode::ReadWrite)};
        db.Fuehre("PRAGMA synchronous=OFF");
        db.Fuehre("BEGIN");
        {
            // The scan of earlier versions appended each Vorbis comment it did not know, the
            // picture too, after the comment's other items.
            Anweisung s(db.h, "UPDATE tblTitel SET TagKommentar = CASE WHEN coalesce(TagKommentar, '') = '' THEN ?1 "
                              "ELSE TagKommentar || ';' || ?1 END WHERE TitelID = ?2");
            for (long long id = 1; id <= b.titel; ++id) {
                const TitelTags t = TagsVon(b, id);
                // Only Ogg titles with a picture get the field, each with 50 to 500 KB of picture
                // text.
                if (t.ogg && t.bild != Bild::Keins)
                    s.Text(1, "METADATA_BLOCK_PICTURE=" + BildfeldText(b, id)).Zahl(2, id).Schritt();
            }
        }
        db.Fuehre("COMMIT");
        db.Fuehre("PRAGMA synchronous=FULL");
    } catch (...) {
        fs::remove(bau);
        throw;
    }
    fs::rename(bau, ziel);
    return ziel;
}

void KopiereDatei(const fs::path& quelle, const fs::path& ziel)
{
    PruefePlatz(ziel.parent_path(), fs::file_size(quelle));
    // Removes a journal left beside the target, so SQLite does not apply it to the new copy on
    // open.
    fs::remove(fs::path(ziel.string() + "-journal"));
    fs::copy_file(quelle, ziel, fs::copy_options::overwrite_existing);
    fs::permissions(ziel, fs::perms::owner_read | fs::perms::owner_write);
}

void KopiereDatenbank(const Bestand& b, const fs::path& ziel)
{
    // Builds the main database of `b` first when it is absent; the remaining steps match
    // KopiereDatei.
    const fs::path quelle = Hauptdatenbank(b);
    PruefePlatz(ziel.parent_path(), fs::file_size(quelle));
    fs::remove(fs::path(ziel.string() + "-journal"));
    fs::copy_file(quelle, ziel, fs::copy_options::overwrite_existing);
    fs::permissions(ziel, fs::perms::owner_read | fs::perms::owner_write);
}

// The names of a folder's numbered MP3 files: datei00000.mp3, datei00001.mp3, ...
static std::vector<fs::path> Mp3Namen(const fs::path& ordner, std::size_t anzahl)
{
    std::vector<fs::path> pfade;
    for (std::size_t i = 0; i < anzahl; ++i) {
        char name[32];
        // Five zero-filled digits, so file 7 is datei00007.mp3; the list depends only on folder
        // and count and can be returned before the files exist.
        std::snprintf(name, sizeof name, "datei%05zu.mp3", i);
        pfade.push_back(ordner / name);
    }
    return pfade;
}

std::vector<fs::path> Mp3Dateien(unsigned seed, std::size_t anzahl)
{
    // The folder name carries seed, count and kFormat, so a change in any of them builds a fresh
    // folder.
    const fs::path ordner = Ordner() / ("mp3-s" + Zahl(seed) + "-n" + Zahl(static_cast<long long>(anzahl)) + "-v" + Zahl(kFormat));
    const std::vector<fs::path> pfade = Mp3Namen(ordner, anzahl);
    // ".fertig" is written only after every file, so it marks a complete set.
    if (fs::exists(ordner / ".fertig"))
        return pfade;
    fs::create_directories(ordner);
    // The generator depends only on seed and count, so sizes and pictures repeat across runs.
    std::mt19937_64 g(seed * 7919u + anzahl);
    std::vector<std::size_t> groessen;
    std::uintmax_t summe = 0;
    for (std::size_t i = 0; i < anzahl; ++i) {
        // Spread between 0.3 and 4 MB, more small files than large ones, as in real libraries.
        const double r = std::uniform_real_distribution<>(0, 1)(g);
        // 300000 × (40/3)^r: r = 0 gives 300 KB, r = 0.5 about 1.1 MB, r near 1 just under 4 MB.
        groessen.push_back(static_cast<std::size_t>(300000 * std::pow(4000000.0 / 300000.0, r)));
        summe += groessen.back();
    }
    PruefePlatz(ordner, summe);
    std::fprintf(stderr, "bench data: making %zu MP3 files (%ju MB) ...\n", anzahl, summe >> 20);
    // Files left by an interrupted run are kept, so a rerun writes only the missing ones; files
    // with i % 4 == 1 get a picture and those with i % 3 == 0 non-Latin texts.
    for (std::size_t i = 0; i < anzahl; ++i)
        if (!fs::exists(pfade[i]))
            SchreibeMp3(pfade[i], groessen[i], g, i % 4 == 1, i % 3 == 0, i);
    std::ofstream(ordner / ".fertig") << "ok\n";
    return pfade;
}

std::vector<fs::path> Mp3V24Dateien(unsigned seed, std::size_t anzahl)
{
    const fs::path ordner = Ordner() / ("mp3v24-s" + Zahl(seed) + "-n" + Zahl(static_cast<long long>(anzahl)));
    const std::vector<fs::path> pfade = Mp3Namen(ordner, anzahl);
    if (fs::exists(ordner / ".fertig"))
        return pfade;
    fs::create_directories(ordner);
    // 700000 bytes are reserved for each file.
    PruefePlatz(ordner, static_cast<std::uintmax_t>(anzahl) * 700000);
    std::fprintf(stderr, "bench data: making %zu MP3 files with ID3v2.4 tags and covers ...\n", anzahl);
    const std::string befehl = std::string("/usr/bin/python3 '") + QUILVAREN_BENCH_SUPPORT_DIR + "/mp3_v24.py' '" +
                               ordner.string() + "' " + Zahl(seed) + " " + Zahl(static_cast<long long>(anzahl));
    // Success needs both a zero exit status and the script's own ".fertig" marker in the folder.
    if (std::system(befehl.c_str()) != 0 || !fs::exists(ordner / ".fertig"))
        throw std::runtime_error("bench data: making the ID3v2.4 files failed (ffmpeg, lame, python3-mutagen)");
    return pfade;
}

std::vector<std::pair<std::string, std::vector<fs::path>>> Mp3LayoutDateien(unsigned seed, std::size_t anzahl)
{
    // v2: the two layouts with large padding came in.
    const fs::path ordner = Ordner() / ("mp3layout-s" + Zahl(seed) + "-n" + Zahl(static_cast<long long>(anzahl)) + "-v2");
    // All seven layouts' paths are listed before the check, so a complete folder returns without
    // running anything.
    std::vector<std::pair<std::string, std::vector<fs::path>>> lagen;
    for (const char* lage : {"cover-first", "cover-last", "cover-alone", "no-cover", "compressed", "padding-512k", "padding-2m"})
        lagen.push_back({lage, Mp3Namen(ordner / lage, anzahl)});
    if (fs::exists(ordner / ".fertig"))
        return lagen;
    fs::create_directories(ordner);
    // Per file index the estimate is 5 × 600000 + 2 × 200000 + 512 KiB + 2 MiB, 6021440 bytes.
    PruefePlatz(ordner, static_cast<std::uintmax_t>(anzahl) * (5 * 600000 + 200000 + 200000 + (512u << 10) + (2u << 20)));
    std::fprintf(stderr, "bench data: making %zu MP3 files for each of 7 tag layouts ...\n", anzahl);
    const std::string befehl = std::string("/usr/bin/python3 '") + QUILVAREN_BENCH_SUPPORT_DIR + "/mp3_layouts.py' '" +
                               ordner.string() + "' " + Zahl(seed) + " " + Zahl(static_cast<long long>(anzahl));
    if (std::system(befehl.c_str()) != 0 || !fs::exists(ordner / ".fertig"))
        throw std::runtime_error("bench data: making the tag layout files failed (ffmpeg, lame, python3-mutagen)");
    return lagen;
}

static fs::path TitelOrdner(const Bestand& b)
{
    // The files depend on the titles only, so bases that differ in their log share them.
    return Ordner() / ("titel-s" + Zahl(b.seed) + "-t" + Zahl(b.titel) + "-v" + Zahl(kFormatBestand));
}

static std::string TitelName(const Bestand& b, long long titelID)
{
    // Titles spread over 500 subfolders by id modulo 500: title 1234 becomes
    // ordner234/titel001234.mp3, and the extension follows Koerper as in TagsVon.
    char name[48];
    std::snprintf(name, sizeof name, "ordner%03lld/titel%06lld.%s", titelID % 500, titelID,
                  Koerper(b, titelID) % 5 == 4 ? "ogg" : "mp3");
    return name;
}

// The filler stores this path in each row, so database and title folder agree as long as both come
// from the same Bestand.
fs::path TitelPfad(const Bestand& b, long long titelID) { return TitelOrdner(b) / TitelName(b, titelID); }

fs::path TitelDateien(const Bestand& b)
{
    const fs::path ordner = TitelOrdner(b);
    if (fs::exists(ordner / ".fertig"))
        return ordner;
    // From 50001 titles on, the short bodies and the smaller per-file estimate are used.
    const bool kurz = b.titel >= kKurzAb;
    PruefePlatz(Ordner(), static_cast<std::uintmax_t>(b.titel) * (kurz ? kBytesKurz : kBytesLang));
    // Bodies are cached per seed and length class only, so Bestände of any title count share them.
    const fs::path koerper = Ordner() / ("koerper-s" + Zahl(b.seed) + (kurz ? "-1-2s" : "-5-20s") + "-v" + Zahl(kFormatBestand));
    const fs::path bau = Baustelle(ordner);
    // Clears what an earlier run under this process id may have left.
    fs::remove_all(bau);
    fs::create_directories(bau);
    // The generator gets each file's body and path; the files land in the building folder, which
    // becomes the titles' folder only when all are written.
    const fs::path liste = bau / ".liste";
    {
        std::ofstream out(liste);
        for (long long id = 1; id <= b.titel; ++id) {
            const TitelTags t = TagsVon(b, id);
            static const char* const bild[] = {"-", "vorn", "hinten", "allein"};
            // One tab-separated line per title: id, body number, target path, ID3 version, UTF-16
            // and packed flags, picture place, then the texts. bild is indexed by the enum's
            // value, so its order must match Bild's enumerators.
            out << id << '\t' << Koerper(b, id) << '\t' << (bau / TitelName(b, id)).string() << '\t' << t.id3Version
                << '\t' << t.utf16 << '\t' << t.gepackt << '\t' << bild[static_cast<int>(t.bild)] << '\t' << t.titel
                << '\t' << t.interpret << '\t' << t.album << '\t' << t.komponist << '\t' << t.jahr << '\t' << t.genre
                << '\t' << t.kommentar << '\t' << t.spur << '\n';
        }
        if (!out)
            throw std::runtime_error("bench data: cannot write " + liste.string());
    }
    cpu_set_t kerne;
    CPU_ZERO(&kerne);
    // Up to six processes, one per CPU this process may run on; four when the affinity cannot be
    // read.
    const int prozesse = sched_getaffinity(0, sizeof kerne, &kerne) == 0 ? std::clamp(CPU_COUNT(&kerne), 1, 6) : 4;
    std::fprintf(stderr, "bench data: making %lld title files (%s bodies) with %d processes ...\n", b.titel,
                 kurz ? "1-2 s" : "5-20 s", prozesse);
    const auto start = std::chrono::steady_clock::now();
    const std::string befehl = std::string("/usr/bin/python3 '") + QUILVAREN_BENCH_SUPPORT_DIR + "/titeldateien.py' '" +
                               koerper.string() + "' " + Zahl(b.seed) + (kurz ? " 1 2 " : " 5 20 ") + Zahl(prozesse) +
                               " < '" + liste.string() + "'";
    // The list reaches the script on standard input; on failure the half-built folder is removed.
    if (std::system(befehl.c_str()) != 0) {
        fs::remove_all(bau);
        throw std::runtime_error("bench data: making the title files failed (sox, lame, vorbis-tools, python3-mutagen)");
    }
    fs::remove(liste);
    std::ofstream(bau / ".fertig") << "ok\n";
    if (fs::exists(ordner / ".fertig")) {   // another run finished first
        fs::remove_all(bau);
        return ordner;
    }
    // Removes any incomplete folder under the target name, as the rename needs it gone.
    fs::remove_all(ordner);
    fs::rename(bau, ordner);
    std::fprintf(stderr, "bench data: %lld title files made in %.0f s\n", b.titel,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return ordner;
}

TitelTags TagsVon(const Bestand& b, long long id)
{
    // Every field comes from this per-title generator and the id, so repeated calls give identical
    // tags.
    std::mt19937_64 g = TitelZufall(b, id);
    auto zahl = [&](long long a, long long z) { return std::uniform_int_distribution<long long>(a, z)(g); };
    const long long interpreten = std::max(1LL, b.titel / 7), alben = std::max(1LL, b.titel / 12),
                    komponisten = std::max(1LL, b.titel / 30);
    TitelTags t;
    // Ogg or MP3 follows the body number, as in TitelName.
    t.ogg = Koerper(b, id) % 5 == 4;
    if (!t.ogg) {
        // MP3 only: ID3v2.3 for even ids, v2.4 for odd, UTF-16 every third id, packed when id % 6
        // is 2 or 3; Ogg titles keep the defaults here.
        t.id3Version = id % 2 == 0 ? 3 : 4;
        t.utf16 = id % 3 == 0;
        t.gepackt = id % 6 == 2 || id % 6 == 3;
    }
    // A cover in every eighth MP3 file and every fifth Ogg file (Ogg files are those of every fifth id).
    if (t.ogg && ((id / 5) % 10 == 1 || (id / 5) % 10 == 3))
        t.bild = Bild::Hinten;
    if (t.bild != Bild::Keins && t.ogg)
        t.gepackt = (id / 5) % 10 == 3;
    else if (!t.ogg && id % 8 == 3)
        t.bild = std::array{Bild::Hinten, Bild::Vorn, Bild::Allein}[(id / 8) % 3];
    // All draws happen before the picture-only branch, so the generator advances the same way for
    // every title.
    t.interpretID = zahl(1, interpreten);
    t.albumID = zahl(1, alben);
    t.komponistID = zahl(1, komponisten);
    t.genreID = zahl(0, 147);
    const std::string titel = TitelText(g, id), jahr = Zahl(zahl(1960, 2026));
    if (t.bild == Bild::Allein) {
        // No texts: entered under the empty names and the genre of an empty text.
        t.interpretID = interpreten + 1;
        t.albumID = alben + 1;
        t.komponistID = komponisten + 1;
        t.genreID = 12;
        return t;
    }
    t.titel = titel;
    t.interpret = InterpretName(t.interpretID);
    t.album = "Album " + Zahl(t.albumID);
    t.komponist = "Komponist " + Zahl(t.komponistID);
    t.jahr = jahr;
    // at() stays in range: genreID is at most 147 and GenreNamen holds at least 148 names.
    t.genre = GenreNamen().at(static_cast<std::size_t>(t.genreID));
    t.kommentar = "Kommentar " + Zahl(id);
    // The track cycles 1 to 12.
    t.spur = Zahl(1 + id % 12);
    return t;
}

std::string Tausender(long long n)
{
    std::string s = std::to_string(n);
    // Inserts a comma every three digits from the right: 1234567 becomes "1234,567", then
    // "1,234,567".
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<std::size_t>(i), ",");
    return s;
}

std::string Liste(const std::vector<double>& werte)
{
    std::string t;
    for (const double x : werte) {
        char b[32];
        // One decimal each, joined by ", ": {1, 2.5} gives "1.0, 2.5".
        std::snprintf(b, sizeof b, "%s%.1f", t.empty() ? "" : ", ", x);
        t += b;
    }
    return t;
}

JeGroesse ErsteJeGroesse(const std::vector<long long>& groessen, const std::string& marke)
{
    JeGroesse j;
    // /proc/self/exe names the running binary, so each child is this benchmark started with
    // "--titel N".
    const std::string selbst = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string muster = marke + " %lf";
    for (const long long titel : groessen) {
        const std::string befehl = "'" + selbst + "' --titel " + std::to_string(titel);
        FILE* kind = ::popen(befehl.c_str(), "r");
        // A child that cannot start, or ends with a nonzero status, marks its size as failed; a
        // value already read for it stays in erste.
        if (!kind) {
            j.fehlgeschlagen.insert(titel);
            continue;
        }
        char zeile[4096];
        while (std::fgets(zeile, sizeof zeile, kind)) {
            double wert = 0;
            // A line starting with marke and a number records that number for the size, the last
            // such line winning; other lines pass through to this process's output, and lines over
            // 4095 characters arrive in pieces.
            if (std::sscanf(zeile, muster.c_str(), &wert) == 1)
                j.erste[titel] = wert;
            else
                std::fputs(zeile, stdout);
        }
        std::fflush(stdout);
        if (::pclose(kind) != 0)
            j.fehlgeschlagen.insert(titel);
    }
    return j;
}

// Prints one pipe-separated goal line and returns whether the goal is met. Only one kind is
// checked, in the order hoechstens, hoechstensMalPeer, mindestens; with none set the result is
// true and the line says "no goal".
bool DruckeZiel(const Ziel& z)
{
    char zeile[512];
    std::string ziel = "no goal", peer = "peer -", verhaeltnis = "ratio -", ergebnis = "no goal";
    bool erfuellt = true;
    if (z.peer) {
        std::snprintf(zeile, sizeof zeile, "peer %.4g %s (%s)", *z.peer, z.einheit.c_str(), z.peerName.c_str());
        peer = zeile;
        // The ratio is printed only for a positive peer, which avoids a division by zero.
        if (*z.peer > 0) {
            std::snprintf(zeile, sizeof zeile, "ratio %.2f", z.gemessen / *z.peer);
            verhaeltnis = zeile;
        }
    }
    if (z.hoechstens) {
        std::snprintf(zeile, sizeof zeile, "goal <= %.4g %s", *z.hoechstens, z.einheit.c_str());
        ziel = zeile;
        erfuellt = z.gemessen <= *z.hoechstens;
        ergebnis = erfuellt ? "met" : "not met";
    } else if (z.hoechstensMalPeer) {
        std::snprintf(zeile, sizeof zeile, "goal <= %.2f x %s", *z.hoechstensMalPeer, z.peerName.c_str());
        ziel = zeile;
        // Without a positive peer a relative goal counts as unmet; measured 3, peer 2 and limit
        // 1.5 give ratio 1.50, which is met.
        erfuellt = z.peer && *z.peer > 0 && z.gemessen / *z.peer <= *z.hoechstensMalPeer;
        ergebnis = erfuellt ? "met" : "not met";
    } else if (z.mindestens) {
        std::snprintf(zeile, sizeof zeile, "goal >= %.4g %s", *z.mindestens, z.einheit.c_str());
        ziel = zeile;
        erfuellt = z.gemessen >= *z.mindestens;
        ergebnis = erfuellt ? "met" : "not met";
    }
    std::printf("goal | %s | %s | measured %.4g %s | %s | %s | %s\n", z.messung.c_str(), ziel.c_str(), z.gemessen,
                z.einheit.c_str(), peer.c_str(), verhaeltnis.c_str(), ergebnis.c_str());
    std::fflush(stdout);
    return erfuellt;
}

void DruckeKeinPlatz(const std::string& messung, const std::string& ziel)
{
    // Same columns as DruckeZiel, so readers of the output parse both alike.
    std::printf("goal | %s | %s | measured - | peer - | ratio - | not met: no space\n", messung.c_str(), ziel.c_str());
    std::fflush(stdout);
}

} // namespace benchdaten
