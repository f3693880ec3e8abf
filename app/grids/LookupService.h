#pragma once
// Turns an interpreter, composer, album or genre text into the key of its lookup entry, adding
// the entry when the table has none. One set of rules for every caller (the scan, the grid's cell
// edit, the editors): a name is found by JETTEXT equality on the whole text (case-insensitive,
// accents significant, not trimmed), bound as a parameter, never spliced into SQL; among equal
// names the lowest key wins. This core asks no questions; callers that must ask do so before
// calling FindeOderLege.
//
// Errors of the database (a refused write, a closed connection) reach the caller as jet::JetError.
#include "jet/Connection.h"
#include "jet/PreparedStatement.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace grids {

class LookupService {
public:
    // The four lookup tables.
    enum class Art { Interpret, Komponist, Album, Genre };

    // Which table and columns an Art stands for (table, key column, name column).
    struct Tabelle {
        const char* tabelle;
        const char* schluessel;
        const char* name;
    };
    static const Tabelle& TabelleVon(Art art);

    // Makes the JETTEXT indexes on the four lookup names where a database lacks them (the shipped
    // schema has them), so a lookup by name is an index search. A refusal (read-only file,
    // missing rights) is ignored: the indexes only make lookups fast.
    static void SorgeFuerIndizes(jet::Connection& db);

    // The connection must stay open while the service is used. The service keeps each statement
    // it runs prepared, so a caller asking many times (the scan) keeps one service for its run.
    explicit LookupService(jet::Connection& db);

    // Key of the first entry (lowest key) whose name equals `name`; nothing when none.
    std::optional<std::int64_t> Finde(Art art, std::string_view name);

    // Key of the first entry (lowest key) other than `ausser` whose name equals `name`; nothing
    // when none. Finds the other entry a renamed entry would merge into.
    std::optional<std::int64_t> FindeAusser(Art art, std::string_view name, std::int64_t ausser);

    // Key of the entry named `name`, adding one when there is none (a genre gets its key by
    // NeuerGenreSchluessel). `neu` (optional) tells whether an entry was added.
    std::int64_t FindeOderLege(Art art, std::string_view name, bool* neu = nullptr);

    // Key a genre that the program adds gets: 256 while the largest key is below 255 (or the
    // table is empty), else the largest key plus 1. Keys 0 to 255 are the standard ID3 genres.
    std::int64_t NeuerGenreSchluessel();

    // Genre key of a tag's genre text:
    //  - "" gives 12;
    //  - "(RX)" and "(CR)" (any case) are the genres "Remix" and "Cover", found by that name or
    //    added; text after them names the genre, as for any other text;
    //  - "(n)..." (an opening parenthesis first, a closing one later) gives n when tblID3Genres
    //    holds key n, where n is ZahlNachKlammer of the text;
    //  - any other text, and "(n)" whose n the table does not hold, is found by its whole text,
    //    or added as a new genre under NeuerGenreSchluessel.
    // `neu` (optional) tells whether a genre was added.
    std::int64_t GenreSchluessel(std::string_view genre, bool* neu = nullptr);

    // The number that stands right after the opening parenthesis of a "(n)..." text: from the
    // second character on, blanks skipped, an optional sign, digits with at most one "." read
    // up to the first other character, rounded half to even; nothing readable gives 0.
    static std::int64_t ZahlNachKlammer(std::string_view text);
    // True for the ID3v2 content-type form: "(" first and a ")" somewhere after it.
    static bool IstKlammerForm(std::string_view text);

    // ---- A typed text, with the question rules of the editors ---------------------------------
    // What a caller does when no entry carries the text.
    struct Regeln {
        bool fragen = true;                // false: create without asking (the file-name split)
        bool umbenennenErlaubt = false;    // may offer "rename the title's entry" (the grid's cell)
        bool leererTextOhneFrage = false;  // empty text: genre 12, else the entry without a name
    };
    enum class Antwort { Anlegen, Umbenennen, Abbruch };
    // Asks the user what to do with `text`; `umbenennbar`: renaming may be offered.
    using Frage = std::function<Antwort(Art art, const std::string& text, bool umbenennbar)>;
    struct Entscheidung {
        enum Was { Gefunden, Anlegen, Umbenennen, Abbruch } was = Abbruch;
        std::int64_t schluessel = -1;      // the found entry, or the one to rename
    };
    // Decides without writing: the entry found, a new one, the title's present entry `bisher`
    // renamed, or nothing. A question comes only when no entry carries the text.
    Entscheidung Entscheide(Art art, std::string_view text, const Regeln& regeln, const Frage& frage,
                            std::optional<std::int64_t> bisher);
    // Carries a decision out (nothing for Gefunden); returns the key the title is to point at,
    // -1 for Abbruch.
    std::int64_t Fuehre(Art art, std::string_view text, const Entscheidung& e);
    // Whether entry `key` may take a new name for one title's sake: it exists, has a name, is not
    // one of the kept entries without a name, and is no standard genre (0 to 255); renaming those
    // would change every title that shares them and every title scanned later.
    bool DarfUmbenennen(Art art, std::int64_t key);

private:
    bool HatGenre(std::int64_t key);
    // The statement `sql`, prepared at its first use.
    jet::PreparedStatement& Anweisung(const std::string& sql);

    jet::Connection& db_;
    std::map<std::string, std::unique_ptr<jet::PreparedStatement>> anweisungen_;
};

} // namespace grids
