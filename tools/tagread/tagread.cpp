// tagread: reads each file named on the command line (or, without arguments, one path a line
// on standard input) with Fieldmerge and prints one tab-separated line per file:
//   path, TagGefunden, Titel, Interpret, Komponist, Album, Jahr, Track, Genre, Kommentar,
//   Vorrang, Def2, Def3, Def4, Def5, DauerInSeks, Quilvaren, ZQTagGefunden, HatTechnischeInfos
// Flags print as 1 or 0; tab, line break and backslash inside a text print as \t, \n, \r, \\.
#include <fieldmerge/clsTags_RW.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

std::string escaped(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

void readOne(fieldmerge::clsTags_RW& tags, const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty())
        ext.erase(0, 1);
    tags.RWAktionen(fieldmerge::TagRW_Lesen, path, ext);
    std::string line = escaped(path);
    auto text = [&line](const std::string& s) { line += '\t' + escaped(s); };
    auto number = [&line](long v) { line += '\t' + std::to_string(v); };
    number(tags.TagGefunden());
    text(tags.Titel());
    text(tags.Interpret());
    text(tags.Komponist());
    text(tags.Album());
    text(tags.Jahr());
    text(tags.Track());
    text(tags.Genre());
    text(tags.Kommentar());
    for (int16_t r : {tags.Vorrang(), tags.Def2(), tags.Def3(), tags.Def4(), tags.Def5()})
        number(r);
    number(tags.DauerInSeks());
    text(tags.Quilvaren());
    number(tags.ZQTagGefunden());
    number(tags.HatTechnischeInfos());
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::puts("usage: tagread [FILE...]   (without FILE: one path a line on standard input)\n"
                  "prints: path TagGefunden Titel Interpret Komponist Album Jahr Track Genre Kommentar\n"
                  "        Vorrang Def2 Def3 Def4 Def5 DauerInSeks Quilvaren ZQTagGefunden HatTechnischeInfos");
        return 0;
    }
    // The output is written with stdio: standard input needs neither stdio's lock step nor a
    // flush of the output before each line it reads.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    fieldmerge::clsTags_RW tags;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            readOne(tags, argv[i]);
    } else {
        std::string path;
        while (std::getline(std::cin, path))
            if (!path.empty())
                readOne(tags, path);
    }
    return 0;
}
