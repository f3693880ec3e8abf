// Any bytes as a file's tag: ReadTag and a rewrite must neither crash nor read out of bounds,
// and a failed step must leave the file as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "frametide/Frametide.h"

namespace {

std::string& Folder()
{
    static std::string folder;
    return folder;
}

void RemoveFolder() { ::rmdir(Folder().c_str()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string& folder = Folder();
    if (folder.empty()) {
        std::string tmpl = "/tmp/frametide-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        folder = tmpl;
        std::atexit(RemoveFolder);
    }
    const std::string path = folder + "/f.mp3";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    frametide::clsID3v2 tag;
    try {
        tag.ReadTag(path);
        tag.GetFrameValue(frametide::eTitle);
        tag.GetFrameValue(frametide::eComment);
        tag.GetFrameValue(frametide::eURL);
        tag.SetFrameValue(frametide::eQuilvaren, "3.1~x");
        tag.WriteTag(path);
        tag.ReadTag(path);
    } catch (const frametide::FrametideError&) {
    }
    ::unlink(path.c_str());
    return 0;
}

// The file road, for inputs that are no regular file (named pipes): reading and writing a tag
// there must come back with an error, not wait for a writer.
extern "C" int QuilvarenFuzzPath(const char* path)
{
    frametide::clsID3v2 tag;
    try {
        tag.ReadTag(path);
    } catch (const frametide::FrametideError&) {
    }
    try {
        tag.SetFrameValue(frametide::eTitle, "x");
        tag.WriteTag(path);
    } catch (const frametide::FrametideError&) {
    }
    return 0;
}
