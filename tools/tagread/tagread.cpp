// tagread: reads each file named on the command line (or, without arguments, one path a line
// on standard input) with Fieldmerge and prints one tab-separated line per file:
//   path, TagGefunden, Titel, Interpret, Komponist, Album, Jahr, Track, Genre, Kommentar,
//   Vorrang, Def2, Def3, Def4, Def5, DauerInSeks, Quilvaren, ZQTagGefunden, HatTechnischeInfos
// Flags print as 1 or 0; tab, line break and backslash inside a text print as \t, \n, \r, \\.
#include <fieldmerge/clsTags_RW.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// Appends s to out with tab, line break, carriage return and backslash escaped; the runs
// between them go over whole.
void appendEscaped(std::string& out, const std::string& s)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char* escape = nullptr;
        switch (s[i]) {
        case '\t': escape = "\\t"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\\': escape = "\\\\"; break;
        default: continue;
        }
        out.append(s, from, i - from);
        out += escape;
        from = i + 1;
    }
    out.append(s, from, std::string::npos);
}

// The file name's extension without its dot, as std::filesystem::path::extension() gives it:
// nothing for a name that is "." or "..", starts with its only dot, or has none.
std::string extensionOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= name || path.compare(name, std::string::npos, "..") == 0)
        return {};
    return path.substr(dot + 1);
}

void readOne(fieldmerge::clsTags_RW& tags, const std::string& path)
{
    tags.RWAktionen(fieldmerge::TagRW_Lesen, path, extensionOf(path));
    static std::string line;   // kept from file to file
    line.clear();
    appendEscaped(line, path);
    auto text = [](const std::string& s) {
        line += '\t';
        appendEscaped(line, s);
    };
    auto number = [](long v) {
        line += '\t';
        line += std::to_string(v);
    };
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
