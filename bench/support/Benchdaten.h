#pragma once
// What every benchmark shares: one generated library (an encrypted main database with titles,
// lookups, lists, saved searches and a play log), synthesised MP3 files, a free-space check and
// the one line per goal that scripts/bench.sh collects.
//
// The titles' sound files are a few hundred audio bodies encoded by lame and oggenc, each under many
// distinct files whose tags mutagen writes (bench/support/titeldateien.py); no file is a hard link.
//
// Everything lands under Ordner() (the build folder's bench-data/, or $QUILVAREN_BENCH_DATA),
// is made once per seed and size, and is reused by every later run: a file or folder is built
// under a temporary name and renamed into place only when complete, so an interrupted run leaves
// nothing that a later one would take for finished.
//
// A generator that lacks room throws KeinPlatz; the benchmark then prints KeinPlatz's goal line
// ("not met: no space") instead of failing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace benchdaten {

class KeinPlatz : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder of all generated data; made on first use.
std::filesystem::path Ordner();

// Throws KeinPlatz unless `bytes` (plus a margin of 5 %) fit on the file system of `ordner`.
void PruefePlatz(const std::filesystem::path& ordner, std::uintmax_t bytes);

// ---- the main database ------------------------------------------------------------------
// The program's own format: the shipped empty database re-keyed with the current key
// (Schluessel()), so the cipher settings, tables, genres and tips are the program's.
struct Bestand {
    unsigned seed = 1;
    long long titel = 50000;
    long long logZeilen = 1000000;   // plays in tblTitelLog, spread over the three years before kJetzt
};

// The moment the generated play log ends; benchmarks that plan use it as their "now".
inline constexpr char kJetzt[] = "2026-12-01 12:00:00";

// The key of the generated database (the program's current database password).
std::string Schluessel();

// The generated database of `b`, made when missing; callers that change it work on a copy
// (KopiereDatenbank). Titles point at TitelPfad(b, id); the files exist only after TitelDateien(b).
// Contents: interpreters (one per seven titles), albums, composers, the 148 genres, titles with
// ratings, tempo, duration, size and last play (a tenth with texts outside Latin-1), 40 lists of
// 250 titles, saved searches (CrossqueryID 1 is "<all songs with soundfile>", the pool's usual
// source), and the play log in time order.
std::filesystem::path Hauptdatenbank(const Bestand& b);

// A fresh copy of Hauptdatenbank(b) at `ziel` (replaced when present), mode 0600.
void KopiereDatenbank(const Bestand& b, const std::filesystem::path& ziel);

// Hauptdatenbank(b) as the scan of earlier versions left it: the comment of every Ogg title with
// a cover also holds the cover's "METADATA_BLOCK_PICTURE=" field (base64 of 50 to 500 KB). Made
// once per Bestand; the one-time clean-up at start cuts these fields out.
std::filesystem::path AltGescannteDatenbank(const Bestand& b);
// A copy of a database file at `ziel` (replaced when present), mode 0600.
void KopiereDatei(const std::filesystem::path& quelle, const std::filesystem::path& ziel);

// ---- sound files -------------------------------------------------------------------------
// `anzahl` distinct MP3 files: MPEG-1 Layer III frames of silence (128 kbit/s, 44.1 kHz) of 0.3
// to 4 MB, an ID3v2.3 tag written by Frametide with title, artist, album, year, genre, comment,
// track and ratings (every third file with UTF-16 texts), and a cover picture of 20 to 200 KB in
// a quarter of them. Made once per (seed, anzahl); returns the paths in a fixed order.
std::vector<std::filesystem::path> Mp3Dateien(unsigned seed, std::size_t anzahl);

// `anzahl` MP3 files as a real library holds them: 40 audio bodies of 5 to 20 s encoded by lame
// (CBR and VBR), each under many files with an ID3v2.4 tag written by mutagen (UTF-8 and UTF-16
// texts, several values, a cover of 50 to 500 KB). Made once per (seed, anzahl).
std::vector<std::filesystem::path> Mp3V24Dateien(unsigned seed, std::size_t anzahl);

// `anzahl` MP3 files for each layout of an ID3v2.3 tag written by mutagen (mp3_layouts.py):
// "cover-first", "cover-last" (before the padding, as mutagen writes it), "cover-alone",
// "no-cover", "compressed" (the title frame compressed), "padding-512k" and "padding-2m" (the
// texts, then that much padding); 20 audio bodies of 5 to 20 s, covers of 50 to 500 KB. Made once per (seed, anzahl); returns each layout with its paths, in that order.
std::vector<std::pair<std::string, std::vector<std::filesystem::path>>> Mp3LayoutDateien(unsigned seed,
                                                                                         std::size_t anzahl);

// The path that title `titelID` of Bestand `b` holds in VollerPfad: an MP3 file, or an Ogg Vorbis
// file for a fifth of the titles (SFTyp "ogg").
std::filesystem::path TitelPfad(const Bestand& b, long long titelID);

// What the file of a title holds, and so what a scan of it enters: the fixture writes the file
// from this, and the generated database holds the row that the program's scan makes of it (all
// but size, playing time, dates, ratings and BPM, which are the library's own: the fixture's audio
// is short, and ratings and tempo are what users set after a scan).
enum class Bild { Keins, Vorn, Hinten, Allein };   // a cover: none, first frame, last before padding, alone
struct TitelTags {
    bool ogg = false;
    int id3Version = 0;      // MP3: 3 or 4
    bool utf16 = false;      // MP3: texts in UTF-16
    bool gepackt = false;    // MP3: the comment frame zlib-compressed; Ogg: the picture's base64
                             // text without "=" at its end (else it ends in "==")
    Bild bild = Bild::Keins; // a cover of 50 to 500 KB (Ogg: Keins or Hinten)
    std::string titel, interpret, album, komponist, jahr, genre, kommentar, spur;
    long long interpretID = 0, albumID = 0, komponistID = 0, genreID = 0;
};
TitelTags TagsVon(const Bestand& b, long long titelID);

// Makes the sound file of every title of `b` when missing and returns the folder that holds them
// (500 sub-folders). 300 audio bodies per seed, encoded once by lame (CBR 96, 128, 192 kbit/s,
// VBR -V2, -V5, ABR 160) and oggenc (-q1, -q3, -q5, managed 128 kbit/s), 5 to 20 s long, or 1 to
// 2 s above 50,000 titles; each title's file is its body with a tag of its own written by mutagen:
// the texts and kinds of TagsVon; MP3 files alternately ID3v2.3 and ID3v2.4, every third with UTF-16
// texts, every other with the ratings frame, a third with the comment frame compressed; Ogg files
// with Vorbis comments; a cover in every eighth MP3 file (first, last or alone in the tag) and every
// fifth Ogg file. Several processes write the
// files; about 12 GB at 50,000 titles, 11 GB at 200,000.
std::filesystem::path TitelDateien(const Bestand& b);

// ---- printing figures ---------------------------------------------------------------------
// 200000 as "200,000".
std::string Tausender(long long n);
// The figures of a run's repeats, one decimal each, separated by ", ".
std::string Liste(const std::vector<double>& werte);

// ---- one process a size --------------------------------------------------------------------
// A figure of first use needs a new process for each size: runs this program once per size
// with "--titel <size>", passes the child's output through, and takes each child's figure from
// its line "<marke> <value>". Sizes whose child failed to start or ended with an error are put
// in `fehlgeschlagen`.
struct JeGroesse {
    std::map<long long, double> erste;
    std::set<long long> fehlgeschlagen;
};
JeGroesse ErsteJeGroesse(const std::vector<long long>& groessen, const std::string& marke);

// ---- the goal line -----------------------------------------------------------------------
// One line per goal, always of this form (scripts/bench.sh collects the lines that start with
// "goal |"):
//   goal | <measure> | <goal> | measured <value> <unit> | peer <value> <unit> (<name>) | ratio <r> | met
// Without a peer, "peer -" and "ratio -"; the last field is "met", "not met" or "no goal".
struct Ziel {
    Ziel() = default;
    Ziel(std::string m, std::string e, double g, std::optional<double> p = {}, std::string pn = {},
         std::optional<double> h = {}, std::optional<double> hp = {}, std::optional<double> mi = {})
        : messung(std::move(m)), einheit(std::move(e)), gemessen(g), peer(p), peerName(std::move(pn)),
          hoechstens(h), hoechstensMalPeer(hp), mindestens(mi) {}

    std::string messung;            // what was measured, e.g. "planner set-up, 4,000,000 log rows"
    std::string einheit;            // "ms", "s", "MB", ...
    double gemessen = 0;
    std::optional<double> peer;     // the peer's figure from the same run, in the same unit
    std::string peerName;           // e.g. "std::sort", "stat() loop"
    // Exactly one of these is the goal; none means the figure is printed without one.
    std::optional<double> hoechstens;           // measured <= this
    std::optional<double> hoechstensMalPeer;    // measured / peer <= this
    std::optional<double> mindestens;           // measured >= this (a rate)
};

// Prints the line and answers whether the goal is met (true where there is no goal).
bool DruckeZiel(const Ziel& z);
// The line of a goal that could not be measured for want of space: "... | not met: no space".
void DruckeKeinPlatz(const std::string& messung, const std::string& ziel);

} // namespace benchdaten
