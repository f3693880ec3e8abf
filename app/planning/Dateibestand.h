#pragma once
// The sound files a pool's file check has found, kept from one check to the next. A directory's
// answers are believed again only while the directory itself is unchanged: a file removed,
// renamed or replaced in it changes the directory's modification time, and a change of its
// permissions its change time. A directory changed within the last seconds is not believed,
// since its times may not yet show a change made in the same clock step. A link is never
// remembered (its target lives elsewhere). Everything else is asked of the file system anew
// (DateiDa), on a few threads. A directory that holds many of a check's paths is read once
// instead: the regular files it lists are there; every other name is asked as before.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace planung {

class Dateibestand {
public:
    // Starts a check of these paths: every directory is looked at again, once, when its first
    // path comes.
    void NeueRunde(const std::vector<std::string>& pfade);
    // Answers for pfade[von, bis) into da (1: a regular file exists).
    void Pruefe(const std::vector<std::string>& pfade, std::size_t von, std::size_t bis, std::vector<char>& da);
    // Ends a check: directories that no path of it named are forgotten.
    void EndeRunde();

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    struct Ordner {
        bool gesehen = false;   // looked at in this check
        bool glaubhaft = false; // unchanged since its files were found, and not just changed
        bool stand = false;     // its times were read (it exists)
        dev_t dev = 0;
        ino_t ino = 0;
        timespec mtime{}, ctime{};
        off_t groesse = 0;
        std::size_t pfade = 0;  // paths of this check in it
        bool versucht = false;  // listing tried in this check
        bool gelistet = false;  // `da` is this check's listing
        std::unordered_set<std::string, TextHash, std::equal_to<>> da;   // names found in it
    };
    using Ordnerliste = std::unordered_map<std::string, Ordner, TextHash, std::equal_to<>>;
    // Looked up by a part of a path, without a copy of it.
    Ordnerliste::value_type& Eintrag(std::string_view name);
    Ordner& Schaue(Ordnerliste::value_type& eintrag);
    void Liste(const std::string& name, Ordner& o);

    Ordnerliste ordner_;
};

// The file system's answers for the paths pfade[i] of the given indices, on up to four threads.
void PruefeVerteilt(const std::vector<std::string>& pfade, const std::vector<std::size_t>& welche, std::vector<char>& da);

} // namespace planung
