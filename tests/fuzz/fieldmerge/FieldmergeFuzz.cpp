// Feeds one input to the WAV, Ogg Vorbis and ASF readers: damaged files must give a partial
// record or nothing, never a read out of bounds or a hang.
#include "AsfTagReader.h"
#include "ByteSource.h"
#include "OggReader.h"
#include "TagRecord.h"
#include "WavReader.h"

#include <cstddef>
#include <cstdint>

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
