// Playing times of MP3 files made by the common encoders at the bit rates and sampling rates of
// every MPEG version, against ffprobe's reading of the same file.
#include "FileTest.h"

#include <fieldmerge/clsTags_RW.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace fieldmerge;
using namespace fmtest;

namespace {

// Runs a shell command; its standard output, or nothing when it failed.
std::string Run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    return ::pclose(p) == 0 ? out : std::string("failed: ") + command;
}

double Ffprobe(const std::string& file)
{
    const std::string out = Run("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file + "'");
    char* end = nullptr;
    const double secs = std::strtod(out.c_str(), &end);
    return end == out.c_str() ? -1 : secs;
}

class MpegDuration : public FileTest {
protected:
    // A sine tone of the given length as 16-bit WAV at the sampling rate.
    std::string tone(int seconds, int rate)
    {
        const std::string wav = tmp_.File("tone-" + std::to_string(seconds) + "-" + std::to_string(rate) + ".wav");
        if (std::filesystem::exists(wav))
            return wav;
        EXPECT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=" +
                               std::to_string(seconds) + " -ar " + std::to_string(rate) + " -c:a pcm_s16le '" + wav + "'")
                                  .c_str()),
                  0);
        return wav;
    }

    // Whole seconds as the reader gives them, compared with ffprobe's reading.
    void expectLikeFfprobe(const std::string& file, double want)
    {
        ASSERT_GT(want, 0) << "ffprobe could not read " << file;
        clsTags_RW tags;
        tags.RWAktionen(TagRW_Lesen, file, "MP3");
        EXPECT_TRUE(tags.HatTechnischeInfos());
        EXPECT_NEAR(static_cast<double>(tags.DauerInSeks()), want, 1.0);
    }
};

struct Encoding {
    const char* name;
    int rate;               // Hz of the tone handed to the encoder
    const char* encoder;    // "ffmpeg" or "lame"
    const char* options;
};

// CBR and VBR at 32, 48 and 64 kbit/s (MPEG-1), 8 and 32 kbit/s (MPEG-2), 8 kbit/s (MPEG-2.5),
// mono and stereo (the header stands at another offset).
// ffmpeg puts its "Info" header into a frame of a higher bit rate than the stream's.
const Encoding kEncodings[] = {
    {"ffmpeg-cbr32-44k", 44100, "ffmpeg", "-b:a 32k"},
    {"ffmpeg-cbr48-32k", 32000, "ffmpeg", "-b:a 48k"},
    {"ffmpeg-cbr64-44k", 44100, "ffmpeg", "-b:a 64k"},
    {"ffmpeg-cbr32-44k-stereo", 44100, "ffmpeg", "-ac 2 -b:a 32k"},
    {"ffmpeg-vbr-32k", 32000, "ffmpeg", "-q:a 9"},
    {"lame-cbr32-32k", 32000, "lame", "-b 32"},
    {"lame-cbr48-44k", 44100, "lame", "-b 48"},
    {"lame-abr32-32k", 32000, "lame", "--abr 32"},
    {"lame-abr48-44k", 44100, "lame", "--abr 48"},
    {"lame-vbr64-44k", 44100, "lame", "-V 9 -B 64"},
    {"lame-cbr32-noheader", 32000, "lame", "-b 32 -t"},
    {"ffmpeg-mpeg2-cbr8-16k", 16000, "ffmpeg", "-b:a 8k"},
    {"ffmpeg-mpeg2-cbr32-22k", 22050, "ffmpeg", "-b:a 32k"},
    {"ffmpeg-mpeg2-cbr32-22k-stereo", 22050, "ffmpeg", "-ac 2 -b:a 32k"},
    {"lame-mpeg2-cbr8-16k", 16000, "lame", "-b 8"},
    {"lame-mpeg2-abr32-22k", 22050, "lame", "--abr 32"},
    {"lame-mpeg2-vbr-22k", 22050, "lame", "-V 9 -B 32"},
    {"ffmpeg-mpeg25-cbr8-8k", 8000, "ffmpeg", "-b:a 8k"},
    {"lame-mpeg25-cbr8-8k", 8000, "lame", "-b 8"},
    {"lame-mpeg25-vbr-8k", 8000, "lame", "-V 9 -B 8"},
};

} // namespace

TEST_F(MpegDuration, EncodedFilesReadLikeFfprobe)
{
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.name);
        const std::string wav = tone(12, e.rate);
        const std::string mp3 = tmp_.File(std::string(e.name) + ".mp3");
        const std::string cmd =
            std::strcmp(e.encoder, "lame") == 0
                ? "lame --quiet " + std::string(e.options) + " '" + wav + "' '" + mp3 + "'"
                : "ffmpeg -nostdin -v error -y -i '" + wav + "' -c:a libmp3lame " + e.options + " '" + mp3 + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        expectLikeFfprobe(mp3, Ffprobe(mp3));
    }
}

TEST_F(MpegDuration, InfoHeaderWithoutFrameCountTakesTheNextFramesBitrate)
{
    // ffmpeg's header frame runs at 64 kbit/s, the stream at 32: with the frame-count flag
    // cleared, only the frames after the header tell the bit rate.
    const std::string mp3 = tmp_.File("info.mp3");
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -i '" + tone(12, 44100) + "' -c:a libmp3lame -b:a 32k '" + mp3 + "'")
                              .c_str()),
              0);
    const double want = Ffprobe(mp3);
    std::ifstream in(mp3, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t info = bytes.find("Info");
    ASSERT_NE(info, std::string::npos);
    ASSERT_LT(info, 2000u);
    bytes[info + 7] = 0;   // flags: no frame count, no byte count
    expectLikeFfprobe(write("info-noframes.mp3", Bytes(bytes.begin(), bytes.end())), want);
}

TEST_F(MpegDuration, TenHourFileKeepsItsWholeDuration)
{
    // The frames of a one-minute file at 8 kbit/s repeated: 36,000 s, beyond 16 bits.
    const std::string shortMp3 = tmp_.File("minute.mp3");
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -i '" + tone(60, 8000) + "' -c:a libmp3lame -b:a 8k '" + shortMp3 + "'")
                              .c_str()),
              0);
    const std::string longMp3 = tmp_.File("ten-hours.mp3");
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -stream_loop 599 -i '" + shortMp3 + "' -c copy '" + longMp3 + "'")
                              .c_str()),
              0);
    const double want = Ffprobe(longMp3);
    ASSERT_GT(want, 35000);
    expectLikeFfprobe(longMp3, want);
}
