// Getters of the public classes and the file reader that composes the readers.
#include "tagstone/Tagstone.h"

#include "ByteSource.h"
#include "FrameTransforms.h"
#include "Globals.h"
#include "ID3V2Locator.h"

#include <exception>

namespace tagstone {

namespace {

// Compares case-insensitively for ASCII letters only: a–z are raised to A–Z and every other byte
// is compared as it is, so "tpe1" equals "TPE1".
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// cMPEGHeader

std::string cMPEGHeader::Version() const { return detail::VersionTexts[versionIndex_ & 3]; }
// Masking with & 3 keeps any stored index inside the four-entry tables.
std::string cMPEGHeader::Layer() const { return detail::LayerTexts[layerIndex_ & 3]; }
std::string cMPEGHeader::Mode() const { return detail::ModeTexts[modeIndex_ & 3]; }
// Any negative bit rate is reported as -1.
int32_t cMPEGHeader::Bitrate() const { return bitrate_ < 0 ? -1 : static_cast<int32_t>(bitrate_); }
int32_t cMPEGHeader::Frequency() const
{
    // A sampling-rate index of 3 or above (3 is reserved in MPEG) gives 0.
    return sampleRateIndex_ < 3 ? detail::SampleRateTable[versionIndex_ & 3][sampleRateIndex_] : 0;
}
int32_t cMPEGHeader::Duration() const { return duration_; }
// In the MPEG header, a protection bit of 0 means a CRC follows.
bool cMPEGHeader::CRC() const { return protectionBit_ == 0; }
bool cMPEGHeader::Copyright() const { return copyrightBit_ == 1; }
bool cMPEGHeader::Original() const { return originalBit_ == 1; }
bool cMPEGHeader::VBR() const { return vbr_; }

// cID3V2TagBase and the version readers

std::string cID3V2TagBase::FrameList() const
{
    // Each ID is followed by ';', the last one included. A tag without frames gives an empty
    // string.
    std::string list;
    for (const auto& f : frames_)
        list += f->ID() + ";";
    return list;
}

int32_t cID3V2TagBase::FrameCount() const { return static_cast<int32_t>(frames_.size()); }

// Joins the text of every frame with a matching ID, in tag order, with CRLF between them. first is
// cleared even for an empty text, so an empty frame still adds a separator before the next one. No
// match gives an empty string.
std::string cID3V2TagBase::GetText(const std::string& FrameID) const
{
    std::string text;
    bool first = true;
    for (const auto& f : frames_) {
        if (!EqualsIgnoringCase(f->ID(), FrameID))
            continue;
        if (!first)
            text += "\r\n";
        text += f->TextData();
        first = false;
    }
    return text;
}

// Returns the first frame whose ID matches, or null when none does.
std::shared_ptr<const cID3V2FrameBase> cID3V2TagBase::FrameByID(const std::string& FrameID) const
{
    for (const auto& f : frames_)
        if (EqualsIgnoringCase(f->ID(), FrameID))
            return f;
    return nullptr;
}

// The index is 1-based. Any index outside 1 .. FrameCount gives null.
std::shared_ptr<const cID3V2FrameBase> cID3V2TagBase::FrameByIndex(int32_t Index) const
{
    if (Index < 1 || Index > FrameCount())
        return nullptr;
    return frames_[static_cast<size_t>(Index - 1)];
}

// The downcast is unchecked, so it is correct only when the tag's frames_ hold objects of the
// Frame type.
#define TAGSTONE_FRAME_LOOKUPS(Tag, Frame)                                                       \
    std::shared_ptr<const Frame> Tag::GetFrameByID(const std::string& FrameID) const            \
    {                                                                                            \
        return std::static_pointer_cast<const Frame>(FrameByID(FrameID));                        \
    }                                                                                            \
    std::shared_ptr<const Frame> Tag::GetFrameByIndex(int32_t Index) const                       \
    {                                                                                            \
        return std::static_pointer_cast<const Frame>(FrameByIndex(Index));                       \
    }

TAGSTONE_FRAME_LOOKUPS(cID3V22Tag, cID3V22Frame)
TAGSTONE_FRAME_LOOKUPS(cID3V23Tag, cID3V23Frame)
TAGSTONE_FRAME_LOOKUPS(cID3V24Tag, cID3V24Frame)
#undef TAGSTONE_FRAME_LOOKUPS

std::string cID3V22Tag::Artist() const { return GetText("TP1"); }
std::string cID3V22Tag::Album() const { return GetText("TAL"); }
std::string cID3V22Tag::Title() const { return GetText("TT2"); }
std::string cID3V22Tag::Genre() const { return GetText("TCO"); }
std::string cID3V22Tag::Track() const { return GetText("TRK"); }
std::string cID3V22Tag::Year() const { return GetText("TYE"); }

std::string cID3V23Tag::Artist() const { return GetText("TPE1"); }
std::string cID3V23Tag::Album() const { return GetText("TALB"); }
std::string cID3V23Tag::Title() const { return GetText("TIT2"); }
std::string cID3V23Tag::Genre() const { return GetText("TCON"); }
std::string cID3V23Tag::Track() const { return GetText("TRCK"); }
std::string cID3V23Tag::Year() const { return GetText("TYER"); }

std::string cID3V24Tag::Artist() const { return GetText("TPE1"); }
std::string cID3V24Tag::Album() const { return GetText("TALB"); }
std::string cID3V24Tag::Title() const { return GetText("TIT2"); }
// A TCON frame with empty text adds nothing but still counts for the separator. A non-empty frame
// is decoded from its raw data.
std::string cID3V24Tag::Genre() const
{
    // As GetText, with the genre references of version 2.4 in the form of the older versions.
    std::string text;
    bool first = true;
    for (const auto& f : frames_) {
        if (!EqualsIgnoringCase(f->ID(), "TCON"))
            continue;
        if (!first)
            text += "\r\n";
        if (!f->TextData().empty())
            text += detail::DecodeGenreFrame24(f->RawData());
        first = false;
    }
    return text;
}
std::string cID3V24Tag::Track() const { return GetText("TRCK"); }

// cID3V2Tag

int32_t cID3V2Tag::Version() const { return version_; }
std::shared_ptr<const cID3V22Tag> cID3V2Tag::ID3V22Tag() const { return v22_; }
std::shared_ptr<const cID3V23Tag> cID3V2Tag::ID3V23Tag() const { return v23_; }
std::shared_ptr<const cID3V24Tag> cID3V2Tag::ID3V24Tag() const { return v24_; }

// Returns the value of the version-specific tag only when version_ names that version and that tag
// is present. Otherwise it returns an empty string.
#define TAGSTONE_PASS_THROUGH(Name, WithV24)                                                     \
    std::string cID3V2Tag::Name() const                                                         \
    {                                                                                            \
        if (version_ == 2 && v22_) return v22_->Name();                                          \
        if (version_ == 3 && v23_) return v23_->Name();                                          \
        WithV24                                                                                  \
        return std::string();                                                                    \
    }
#define TAGSTONE_V24(Name) if (version_ == 4 && v24_) return v24_->Name();

// Year has no version 4 branch, so a version 4 tag gives an empty year.
TAGSTONE_PASS_THROUGH(Artist, TAGSTONE_V24(Artist))
TAGSTONE_PASS_THROUGH(Album, TAGSTONE_V24(Album))
TAGSTONE_PASS_THROUGH(Title, TAGSTONE_V24(Title))
TAGSTONE_PASS_THROUGH(Genre, TAGSTONE_V24(Genre))
TAGSTONE_PASS_THROUGH(Track, TAGSTONE_V24(Track))
TAGSTONE_PASS_THROUGH(Year, )
#undef TAGSTONE_V24
#undef TAGSTONE_PASS_THROUGH

// cID3Tags

bool cID3Tags::HasID3V1() const { return v1_ != nullptr; }
bool cID3Tags::HasID3V2() const { return v2_ != nullptr; }
std::shared_ptr<const cID3V1Tag> cID3Tags::ID3V1Tag() const { return v1_; }
std::shared_ptr<const cID3V2Tag> cID3Tags::ID3V2Tag() const { return v2_; }

// The ID3v2 value comes first. The ID3v1 value is used only when the ID3v2 one is empty or no
// ID3v2 tag exists.
std::string cID3Tags::Title() const
{
    std::string v = v2_ ? v2_->Title() : std::string();
    return v.empty() && v1_ ? v1_->Title() : v;
}
std::string cID3Tags::Artist() const
{
    std::string v = v2_ ? v2_->Artist() : std::string();
    return v.empty() && v1_ ? v1_->Artist() : v;
}
std::string cID3Tags::Album() const
{
    std::string v = v2_ ? v2_->Album() : std::string();
    return v.empty() && v1_ ? v1_->Album() : v;
}
std::string cID3Tags::Year() const
{
    std::string v = v2_ ? v2_->Year() : std::string();
    return v.empty() && v1_ ? v1_->Year() : v;
}
// Comments come only from the ID3v1 tag.
std::string cID3Tags::Comments() const { return v1_ ? v1_->Comments() : std::string(); }
std::string cID3Tags::Track() const
{
    std::string v = v2_ ? v2_->Track() : std::string();
    // The ID3v1 track is a number turned into text, so a track of 0 gives "0".
    return v.empty() && v1_ ? std::to_string(v1_->Track()) : v;
}
std::string cID3Tags::Genre() const
{
    std::string v = v2_ ? v2_->Genre() : std::string();
    // The ID3v1 genre index is turned into its name by the tag's own GenreString.
    return v.empty() && v1_ ? v1_->GenreString(v1_->Genre()) : v;
}

// cMP3File

cMP3File::cMP3File() = default;
cMP3File::~cMP3File() = default;

const std::string& cMP3File::FileName() const { return fileName_; }
bool cMP3File::HasID3Tag() const { return tags_ != nullptr; }
bool cMP3File::HasMPEG() const { return header_ != nullptr; }
std::shared_ptr<const cID3Tags> cMP3File::ID3Tags() const { return tags_; }
std::shared_ptr<const cMPEGHeader> cMP3File::MPEGHeader() const { return header_; }

void cMP3File::Reset()
{
    fileName_.clear();
    tags_.reset();
    header_.reset();
}

// Resets first, so a failed read leaves no tags or header from an earlier file, but keeps the new
// file name.
bool cMP3File::ReadFile(const std::string& FileName)
{
    Reset();
    fileName_ = FileName;
    detail::FileSource file;
    if (!file.Open(FileName))
        return false;
    // tags_ and header_ are assigned only after ReadMP3 completes, so a thrown exception leaves
    // both empty.
    try {
        detail::FileContents c = detail::ReadMP3(file);
        tags_ = std::move(c.tags);
        header_ = std::move(c.header);
    } catch (const std::exception&) {
        // Memory ran out for a tag the file claims: the file counts as unreadable.
        return false;
    }
    return true;
}

bool cMP3File::ReadBytes(const std::string& FileName, const cFileBytes& Bytes)
{
    Reset();
    fileName_ = FileName;
    // A negative file size is refused before any source is built.
    if (Bytes.FileSize < 0)
        return false;
    // The source's keep-version-2.3-frames flag is the inverse of V23FramesUnkept.
    detail::HeldSource file(Bytes.Head, Bytes.HeadSize, Bytes.Tail, Bytes.TailSize, Bytes.FileSize, FileName,
                            !Bytes.V23FramesUnkept);
    try {
        detail::FileContents c = detail::ReadMP3(file);
        tags_ = std::move(c.tags);
        header_ = std::move(c.header);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace tagstone
