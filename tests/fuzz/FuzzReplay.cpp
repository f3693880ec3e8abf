// Replays a fuzz corpus through LLVMFuzzerTestOneInput, so that every input that once found a
// fault stays a regression test in the normal build.
//
// Inputs that are no regular file (named pipes that replay-with-pipes.sh puts beside the corpus)
// are never opened here; a target that reads files by path itself defines QuilvarenFuzzPath and
// gets their paths, and must come back from them.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int QuilvarenFuzzPath(const char* path);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files, others;
    auto add = [&](const fs::path& p) {
        std::error_code ec;
        (fs::is_regular_file(p, ec) ? files : others).push_back(p);
    };
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::recursive_directory_iterator(argv[i]))
                if (!e.is_directory())
                    add(e.path());
        } else {
            add(argv[i]);
        }
    }
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    size_t paths = 0;
    if (QuilvarenFuzzPath) {
        for (const auto& p : others) {
            QuilvarenFuzzPath(p.c_str());
            ++paths;
        }
    }
    std::printf("replayed %zu inputs and %zu paths that are no regular file\n", files.size(), paths);
    return files.empty() ? 1 : 0;
}
