#pragma once
// Temporary files whose exact names go into the program's run journal before they are made, so
// that a start removes what a killed write left and nothing else. Shared by the libraries that
// make temporary files; each keeps its own journal hook.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace journaltemp {

// The shapes of the names of the program's temporary files, each named here once, with X one of
// six letters or digits: a replaced file's "<name>.quilvaren-tmp-XXXXXX" (with the engine's
// "<...>-journal" beside a database), a batch copy's ".quilvaren-tmp-kopie-XXXXXX" and a tag
// rewrite's "<name>.XXXXXX.quilvaren-new". A start removes nothing of another shape.
inline constexpr const char* kReplaceMarker = ".quilvaren-tmp-";
inline const std::string kCopyPrefix = std::string(kReplaceMarker) + "kopie-";
inline constexpr const char* kRewriteMarker = ".quilvaren-new";
inline constexpr const char* kEngineJournal = "-journal";
inline constexpr std::size_t kRandomLength = 6;

// Create's answer when the run journal could not keep the names (errno says why): the file was
// not made, and the journal, not the target's folder, is what failed.
inline constexpr int kJournalRefused = -2;

namespace detail {

inline bool EndsWithRandom(std::string_view name, std::string_view before)
{
    if (name.size() < before.size() + kRandomLength)
        return false;
    const std::string_view random = name.substr(name.size() - kRandomLength);
    for (const char c : random)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return name.substr(0, name.size() - kRandomLength).ends_with(before);
}

} // namespace detail

// Whether the last part of `path` has the shape of one of the program's temporary files.
inline bool IsTempName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.size() == kCopyPrefix.size() + kRandomLength && name.starts_with(kCopyPrefix) &&
        detail::EndsWithRandom(name, kCopyPrefix))
        return true;
    if (name.ends_with(kRewriteMarker)) {
        const std::string_view rest = name.substr(0, name.size() - std::string_view(kRewriteMarker).size());
        return rest.size() > kRandomLength + 1 && detail::EndsWithRandom(rest, ".");
    }
    if (name.ends_with(kEngineJournal))
        name.remove_suffix(std::string_view(kEngineJournal).size());
    return detail::EndsWithRandom(name, kReplaceMarker);
}

using Record = std::function<int(const std::vector<std::string>& names)>;
using Strike = std::function<void(const std::vector<std::string>& names)>;

// Six characters of mkstemp's alphabet, from the kernel's random source.
inline std::string RandomPart()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    std::size_t have = 0;
    while (have < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + have, sizeof bytes - have, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    std::string part;
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        part += alphabet[(i < have ? bytes[i] : static_cast<unsigned char>(::rand())) % 62];
    return part;
}

// Strikes `names`; a failure leaves them to the next start, where nothing has them any more.
inline void StrikeNames(const Strike& strike, const std::vector<std::string>& names)
{
    if (!strike || names.empty() || names.front().empty())
        return;
    try {
        strike(names);
    } catch (...) {
    }
}

// Makes "<prefix><six random letters><suffix>" (0600, close-on-exec). With a journal, the names
// `namesOf(name)` are recorded before the file is made and struck again when it cannot be made;
// without one, mkostemps picks the name. Answers the descriptor and the name, or -1 with errno,
// or kJournalRefused with errno when the journal could not keep the names.
inline int Create(const std::string& prefix, const std::string& suffix, const Record& record, const Strike& strike,
                  const std::function<std::vector<std::string>(const std::string&)>& namesOf, std::string& path)
{
    if (!record) {
        std::string pattern = prefix + "XXXXXX" + suffix;
        const int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
        if (fd >= 0)
            path = pattern;
        return fd;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + RandomPart() + suffix;
        // A name that is taken is never recorded: the journal's names are the program's alone.
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0)
            continue;
        if (errno != ENOENT)
            return -1;
        const std::vector<std::string> names = namesOf(name);
        int recorded = 0;
        try {
            recorded = record(names);
        } catch (...) {
            recorded = EIO;
        }
        if (recorded) {
            errno = recorded;
            return kJournalRefused;
        }
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int err = errno;
        if (fd >= 0) {
            path = name;
            return fd;
        }
        StrikeNames(strike, names);
        if (err != EEXIST) {
            errno = err;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace journaltemp
