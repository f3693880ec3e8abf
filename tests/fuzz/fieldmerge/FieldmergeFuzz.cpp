// Feeds one input to the WAV, Ogg Vorbis and ASF readers: damaged files must give a partial
// record or nothing, never a read out of bounds or a hang.
#include "AsfTagReader.h"
#include "ByteSource.h"
#include "OggReader.h"
#include "TagRecord.h"
#include "WavReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fieldmerge;
    MemorySource mem(data, size);
    CachedSource src(mem, 512); // a small window, so reads across its edges are exercised too
    {
        TagRecord rec;
        LiesWAV(src, rec);
    }
    {
        TagRecord rec;
        LiesOGG(src, rec);
    }
    AsfTagReader asf;
    if (asf.OpenBytes(data, size)) {
        volatile size_t n = asf.Title().size() + asf.Artist().size() + asf.Album().size() + asf.Composer().size()
                            + asf.Year().size() + asf.Comment().size() + asf.Track().size() + asf.Genre().size();
        (void)n;
        (void)asf.DurationMs();
    }
    return 0;
}

// The file road of the same readers, for inputs that are no regular file (named pipes): each must
// come back at once with nothing read.
extern "C" int QuilvarenFuzzPath(const char* path)
{
    using namespace fieldmerge;
    std::string ext = path;
    ext = ext.substr(ext.rfind('.') + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (ext == "WMA") {
        AsfTagReader asf;
        (void)asf.Open(path);
        return 0;
    }
    FileSource file(path);
    if (!file.IsOpen())
        return 0;
    CachedSource src(file);
    TagRecord rec;
    ext == "OGG" ? LiesOGG(src, rec) : LiesWAV(src, rec);
    return 0;
}
