#include "MpegReader.h"

#include "Comment.h"
#include "Mp3Bytes.h"
#include "CommentFrame.h"
#include "NumberText.h"
#include "RatingsText.h"

#include <frametide/ID3v2.h>
#include <tagstone/Tagstone.h>

namespace fieldmerge {
namespace {

std::string noNul(std::string s)
{
    std::erase(s, '\0');
    return s;
}

// The first four characters of a recording time ("2004-05-06T10:00") when they are digits.
std::string yearOfTimestamp(const std::string& t)
{
    if (t.size() < 4)
        return {};
    for (int i = 0; i < 4; ++i)
        if (t[i] < '0' || t[i] > '9')
            return {};
    return t.substr(0, 4);
}

template <class Tag>
std::string firstComment(const Tag& tag, const char* id)
{
    auto frame = tag.GetFrameByID(id);
    return frame ? CommentFrameText(frame->RawData()) : std::string();
}

// Each statement stands alone: a value that cannot be had leaves its field as it is.
template <class F>
void guarded(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace

struct MpegReader::Impl {
    tagstone::cMP3File mp3;
    std::unique_ptr<frametide::clsID3v2> id3v23; // made at first use, kept for the scan
    Mp3Bytes bytes;                              // the file, read once for both tag readers

    void readV22(const tagstone::cID3V22Tag& t, TagRecord& rec)
    {
        rec.Titel = noNul(t.Title());
        rec.Interpret = noNul(t.Artist());
        rec.Album = noNul(t.Album());
        rec.Komponist = noNul(t.GetText("TCM"));
        rec.Jahr = YearText(noNul(t.Year()));
        rec.Kommentar = CommentWithTrack(firstComment(t, "COM"), noNul(t.Track()));
        rec.Genre = noNul(t.Genre());
    }

    void readV24(const tagstone::cID3V24Tag& t, TagRecord& rec)
    {
        rec.Titel = noNul(t.Title());
        rec.Interpret = noNul(t.Artist());
        rec.Album = noNul(t.Album());
        rec.Komponist = noNul(t.GetText("TCOM"));
        rec.Jahr = yearOfTimestamp(noNul(t.GetText("TDRC")));
        rec.Kommentar = CommentWithTrack(firstComment(t, "COMM"), noNul(t.Track()));
        rec.Genre = noNul(t.Genre());
    }

    void readV23(const std::string& path, TagRecord& rec)
    {
        using namespace frametide;
        if (!id3v23)
            id3v23 = std::make_unique<clsID3v2>();
        clsID3v2& t = *id3v23;
        // A damaged tag keeps the frames read before the damage. Only texts are asked for, so
        // pictures and private data are stepped over.
        guarded([&] { t.ReadTagBytes(path, bytes.Head(), bytes.HeadSize(), bytes.FileSize(), true); });
        if (!t.HasTag())
            return;
        guarded([&] { rec.Titel = t.GetFrameValue(eTitle); });
        guarded([&] { rec.Interpret = t.GetFrameValue(eArtist); });
        guarded([&] { rec.Album = t.GetFrameValue(eAlbum); });
        guarded([&] { rec.Komponist = t.GetFrameValue(eComposer); });
        guarded([&] { rec.Jahr = YearText(t.GetFrameValue(eYear)); });
        guarded([&] { rec.Kommentar = CommentWithTrack(t.GetFrameValue(eComment), t.GetFrameValue(eTrack)); });
        guarded([&] { rec.Genre = t.GetFrameValue(eGenre); });
        guarded([&] { ReadRatingsText(t.GetFrameValue(eQuilvaren), rec); });
    }

    // Fields the ID3v2 tag left empty come from the ID3v1 tag; never the composer.
    static void fillFromV1(const tagstone::cID3V1Tag& t, TagRecord& rec)
    {
        auto fill = [](std::string& field, const std::string& v) {
            if (field.empty())
                field = noNul(v);
        };
        fill(rec.Titel, t.Title());
        fill(rec.Interpret, t.Artist());
        fill(rec.Album, t.Album());
        fill(rec.Jahr, t.Year());
        fill(rec.Track, std::to_string(t.Track()));
        fill(rec.Genre, t.GenreString(t.Genre()));
        fill(rec.Kommentar, t.Comments());
    }
};

MpegReader::MpegReader() : d(std::make_unique<Impl>()) {}
MpegReader::~MpegReader() = default;

bool MpegReader::Read(const std::string& path, TagRecord& rec)
{
    tagstone::cMP3File& mp3 = d->mp3;
    if (!d->bytes.Read(path))
        return false;
    tagstone::cFileBytes held;
    held.Head = d->bytes.Head();
    held.HeadSize = d->bytes.HeadSize();
    held.Tail = d->bytes.Tail();
    held.TailSize = d->bytes.TailSize();
    held.FileSize = static_cast<int64_t>(d->bytes.FileSize());
    held.V23FramesUnkept = true;   // Frametide reads them (readV23)
    if (!mp3.ReadBytes(path, held))
        return false;
    if (mp3.HasMPEG()) {
        // An unknown or overlong playing time is no duration; the tags are read all the same.
        auto header = mp3.MPEGHeader();
        if (header && header->Duration() >= 0) {
            if (auto secs = RoundTo32(header->Duration())) {
                rec.DauerInSeks = *secs;
                rec.HatTechnischeInfos = true;
            }
        }
    }
    if (!mp3.HasID3Tag())
        return mp3.HasMPEG();
    rec.TagGefunden = true;
    auto tags = mp3.ID3Tags();
    if (!tags)
        return true;
    if (tags->HasID3V2()) {
        if (auto v2 = tags->ID3V2Tag()) {
            switch (v2->Version()) {
            case 2:
                if (auto t = v2->ID3V22Tag())
                    d->readV22(*t, rec);
                break;
            case 3:
                d->readV23(path, rec);
                break;
            case 4:
                if (auto t = v2->ID3V24Tag())
                    d->readV24(*t, rec);
                break;
            default:
                break;
            }
        }
    }
    if (tags->HasID3V1())
        if (auto v1 = tags->ID3V1Tag())
            Impl::fillFromV1(*v1, rec);
    return true;
}

} // namespace fieldmerge
