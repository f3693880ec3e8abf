#pragma once
#include <cstdint>
#include <string>

namespace fieldmerge {

// What one read found out about a sound file; every read starts from a default-made record.
struct TagRecord {
    bool TagGefunden = false;
    std::string Titel, Interpret, Komponist, Album, Jahr, Track, Genre, Kommentar;
    int32_t DauerInSeks = 0;
    // Ratings are kept as read (already clamped to 0..10) and rounded when handed out.
    double Vorrang = 5, Def2 = 5, Def3 = 5, Def4 = 5, Def5 = 5;
    std::string Quilvaren;
    bool ZQTagGefunden = false;
    bool HatTechnischeInfos = false;
};

} // namespace fieldmerge
