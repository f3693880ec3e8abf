#include "planning/DateiSchreiben.h"

#include "planning/PlanungsFehler.h"

#include "jet/FileSwap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

namespace planung {

void SchreibeDateiAtomar(const std::string& pfad, const std::string& inhalt)
{
    const auto fehler = [&](const char* schritt) {
        return PlanungsFehler("basPlanung", 5, pfad + " (" + schritt + ": " + std::strerror(errno) + ")");
    };
    std::filesystem::path ziel(pfad);
    std::filesystem::path ordner = ziel.parent_path();
    if (ordner.empty())
        ordner = ".";
    std::string vorlage = (ordner / ("." + ziel.filename().string() + jet::kTempMarker + "XXXXXX")).string();
    const int fd = mkstemp(vorlage.data());
    if (fd < 0)
        throw fehler("open");
    std::size_t geschrieben = 0;
    while (geschrieben < inhalt.size()) {
        const ssize_t n = write(fd, inhalt.data() + geschrieben, inhalt.size() - geschrieben);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            auto f = fehler("write");
            close(fd);
            unlink(vorlage.c_str());
            throw f;
        }
        geschrieben += static_cast<std::size_t>(n);
    }
    fchmod(fd, 0644);
    if (fsync(fd) != 0 || close(fd) != 0) {
        auto f = fehler("fsync");
        unlink(vorlage.c_str());
        throw f;
    }
    if (rename(vorlage.c_str(), pfad.c_str()) != 0) {
        auto f = fehler("rename");
        unlink(vorlage.c_str());
        throw f;
    }
    const int dir = open(ordner.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

} // namespace planung
