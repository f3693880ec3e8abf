// Lookup tables of MPEG audio and ID3v1, built at compile time and only read.
#pragma once

#include <cstdint>

namespace tagstone::detail {

constexpr int kGenreCount = 148;
extern const char* const GenreNames[kGenreCount];

// [version group: 0 = MPEG-2/2.5, 1 = MPEG-1][layer index 1..3][bitrate index 0..15], kbit/s.
extern const int16_t BitrateTable[2][4][16];
// [version index 0..3][sample-rate index 0..2], Hz.
extern const int32_t SampleRateTable[4][3];
extern const char* const VersionTexts[4];
extern const char* const LayerTexts[4];
extern const char* const ModeTexts[4];

} // namespace tagstone::detail
