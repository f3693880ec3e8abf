// Writes the seed corpus of the Tagstone fuzz targets from the test byte builders. Run once by
// hand; its output is committed:
//   g++ -std=c++20 -I tests/libs/tagstone tests/fuzz/tagstone/MakeSeeds.cpp -lz -o /tmp/make-seeds
//   /tmp/make-seeds tests/fuzz/tagstone/corpus
#include "TagBytes.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace tagbytes;

// Needs the output directory as its one argument and returns 2 otherwise; each write below makes
// one seed file named for its case, replacing any file of that name.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const Bytes& b) {
        // Binary mode keeps every byte as built, with no newline translation.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    const Bytes audio = MpegFrame(Mpeg1Header(), 417);
    const Bytes xing = MpegFrame(Mpeg1Header(), 417, 36, 3, 1000, 400000);
    const Bytes mpeg2Xing = MpegFrame(B({0xFF, 0xF3, 0x90, 0xC4}), 209, 13, 3, 500, 100000);
    const Bytes v1 = Id3v1("Title", "Artist", "Album", "1999", "Comment", 3, 17);

    write("mpeg-cbr", Cat({audio, audio}));
    write("mpeg-xing", Cat({xing, audio}));
    write("mpeg2-xing-mono", Cat({mpeg2Xing, audio}));
    // Three hundred 0xFF bytes ahead of the frame make the search pass over bytes that begin the
    // way an MPEG sync word does.
    write("mpeg-after-junk", Cat({Zeros(300, 0xFF), audio}));
    write("id3v1", Cat({audio, v1}));
    write("id3v10", Cat({audio, Id3v1("T", "A", "B", "2000", "a 28 character long comment", -1, 255)}));

    // Each full-tag seed puts the tag, the audio and often the ID3v1 tag in one input, so the file
    // target reaches all three readers; the zero run after the frames fills the tag as padding.
    write("v22", Cat({Tag(2, 0, Cat({Frame22("TT2", Latin1("Title")), Frame22("TP1", Text(1, B({0xFF, 0xFE, 'A', 0}))),
                                     Frame22("TYE", Latin1("2002")), Zeros(8)})),
                      audio, v1}));
    write("v23", Cat({Tag(3, 0, Cat({Frame23("TIT2", Latin1("Title")), Frame23("TPE1", Latin1("A")),
                                     Frame23("TXXX", Cat({B({0}), S("d"), B({0}), S("v")})), Zeros(16)})),
                      xing, v1}));
    const Bytes priv = Frame23("PRIV", B({0xFF, 0xE0, 0x41}));
    // The PRIV frame is cut before its last two bytes, and they come back behind a 0x00, so the
    // body holds FF 00 E0 41 where the frame had FF E0 41, the byte insertion of ID3v2
    // unsynchronisation.
    write("v23-unsync-ext", Cat({Tag(3, 0xC0, Cat({BE32(6), Zeros(6), Bytes(priv.begin(), priv.end() - 2), B({0x00, 0xE0, 0x41})})),
                                 audio}));
    const Bytes text = Latin1("compressed title");
    // Both bodies are built by hand: TIT2 gives the big-endian length of the plain text, then a
    // byte 1, then the deflated text.
    write("v23-compressed", Cat({Tag(3, 0, Cat({Frame23("TIT2", Cat({BE32(uint32_t(text.size())), B({1}), Deflate(text)}),
                                                        0xA0),
                                                Frame23("TPE1", B({0x80, 0x01, 0, 'x'}), 0x40 | 0x20)})),
                                 audio}));
    // A title of 200 characters needs a size above 127, where a syncsafe size and a plain one
    // differ, so the two readings of the size part ways.
    write("v23-syncsafe-sizes", Cat({Tag(3, 0, Cat({Frame23("TIT2", Latin1(std::string(200, 'x')), 0, true),
                                                    Frame23("TPE1", Latin1("Band"), 0, true)})),
                                     audio}));
    write("v24", Cat({Tag(4, 0, Cat({Frame24("TIT2", Text(3, S("Titel \xC3\xA4"))), Frame24("TPE1", Text(2, B({0, 'A'}))),
                                     Frame24("TCON", Cat({B({0}), S("Rock"), B({0}), S("Pop")})), Zeros(10)})),
                      audio, v1}));
    const Bytes extBody = Cat({SyncSafe(6), B({1, 0}), Frame24("TIT2", Latin1("T"))});
    // The footer is put together by hand: the ID3v2.4 footer mark, the version, the header's flag
    // byte again and the body size as a syncsafe number.
    write("v24-ext-footer", Cat({Tag(4, 0x50, extBody), S("3DI"), B({4, 0, 0x50}), SyncSafe(uint32_t(extBody.size())),
                                 audio}));
    const Bytes data(256, 'z');
    // The PRIV body puts the syncsafe length 256 of the 'z' run ahead of its deflated form.
    write("v24-flags", Cat({Tag(4, 0, Cat({Frame24("PRIV", Cat({SyncSafe(256), Deflate(data)}), 0x09),
                                              Frame24("TIT2", Latin1("A\xFF"), 0x02), Frame24("TALB", B({0x80, 0x01, 0, 'x'}), 0x44)})),
                            audio}));

    // Single frames at the start, for the frame readers.
    write("frame22", Frame22("TT2", Latin1("Title")));
    // Unlike the compressed seed above, this body has no byte between the length and the deflated
    // text.
    write("frame23", Frame23("TIT2", Cat({BE32(uint32_t(text.size())), Deflate(text)}), 0x80));
    write("frame24", Frame24("TIT2", Cat({SyncSafe(4), B({1, 0xFF, 0xFE, 0xFF, 0x00, 0x41})}), 0x03));
    return 0;
}
