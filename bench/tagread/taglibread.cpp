// taglibread: the peer of tagread in benchmarks. Reads each MP3 named on standard input (one path
// a line) with TagLib, tags and playing time, and prints a line of the same fields.
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    // As tagread: no flush of the output before each line read.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    std::string path;
    while (std::getline(std::cin, path)) {
        if (path.empty())
            continue;
        TagLib::MPEG::File file(path.c_str(), true, TagLib::AudioProperties::Average);
        std::string line = path;
        if (TagLib::Tag* t = file.tag()) {
            for (const TagLib::String& s : {t->title(), t->artist(), t->album(), t->genre(), t->comment()})
                line += '\t' + s.to8Bit(true);
            line += '\t' + std::to_string(t->year()) + '\t' + std::to_string(t->track());
        }
        if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag()) {
            const auto& frames = v2->frameListMap()["XZQX"];
            line += '\t' + (frames.isEmpty() ? std::string() : frames.front()->toString().to8Bit(true));
        }
        if (auto* p = file.audioProperties())
            line += '\t' + std::to_string(p->lengthInSeconds());
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return 0;
}
