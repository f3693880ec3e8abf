/*
 * Read-only lookup tables for the MPEG header reader and the ID3v1 tag, each indexed directly by a
 * bit field or byte taken from a header or tag. The MPEG tables take the 2-bit version and layer
 * fields as they stand in the header, so reserved field values land on rows of zeros that the
 * readers treat as unusable.
 */
#include "Globals.h"

namespace tagstone::detail {

// Indexed by the ID3v1 genre byte: cID3V1Tag::GenreString turns 17 into "Rock" and any code
// outside the array into "Unknown".
const char* const GenreNames[kGenreCount] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "Alt. Rock", "Bass", "Soul", "Punk",
    "Space", "Meditative", "Instrum. Pop", "Instrum. Rock", "Ethnic", "Gothic", "Darkwave",
    "Techno-Indust.", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy",
    "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American",
    "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal",
    "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk/Rock", "National Folk", "Swing", "Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progress. Rock", "Psychadel. Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour",
    "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A Capella",
    "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie",
    "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal",
    "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "Jpop", "Synthpop",
};

// The first index is the version field ANDed with 1, so MPEG-1 (3) reads group 1 while MPEG-2 (2)
// and MPEG-2.5 (0) share group 0; layer field 0 is reserved and left all zeros, and bitrate
// indices 0 and 15 hold 0. Example: MPEG-1 Layer III with bitrate index 9 gives 128 kbit/s.
const int16_t BitrateTable[2][4][16] = {
    {   // MPEG-2 and MPEG-2.5
        {},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},     // Layer III
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},     // Layer II
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}, // Layer I
    },
    {   // MPEG-1
        {},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},  // Layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0}, // Layer II
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // Layer I
    },
};

// Rows follow the version field unchanged, so the reserved value 1 gives 0 Hz, for which
// FrameLength returns 0.
const int32_t SampleRateTable[4][3] = {
    {11025, 12000, 8000},   // MPEG-2.5
    {0, 0, 0},              // reserved
    {22050, 24000, 16000},  // MPEG-2
    {44100, 48000, 32000},  // MPEG-1
};

// Each is indexed by the same 2-bit header field as the tables: version, layer, channel mode.
const char* const VersionTexts[4] = {"MPEG Version 2.5", "Reserved", "MPEG Version 2", "MPEG Version 1"};
const char* const LayerTexts[4] = {"Reserved", "Layer III", "Layer II", "Layer I"};
const char* const ModeTexts[4] = {"Stereo", "Joint Stereo", "Dual Channel", "Single Channel"};

} // namespace tagstone::detail
