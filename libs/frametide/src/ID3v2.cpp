#include "frametide/ID3v2.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>

#include "ErrConsts.h"
#include "FileFunctions.h"
#include "FileReplacer.h"
#include "ID3v2Enums.h"
#include "OldTagConverter.h"
#include "TagParser.h"
#include "TextCodec.h"
#include "clsFrames.h"
#include "clsRaw_Frame.h"
#include "frametide/Frames.h"

namespace frametide {

namespace {

// The frames that give the day and time of the year in TYER: they belong to that year only.
bool IsDayOfYear(const std::string& id) { return id == "TDAT" || id == "TIME" || id == "TRDA"; }

std::string WithoutNuls(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

const char* const kRatingsFrameID = "XZQX";

} // namespace

class clsID3v2::Impl {
public:
    clsFrames frames;
    bool hasTag = false;
    bool withoutUnused = false; // the list lacks the frames ReadTagBytes stepped over
    bool deferFlush = false;
    FileIdentity parsed; // the file whose version 2.3 tag ReadTag parsed without fault
    // The frames of the version 2.2 or 2.4 tag that ReadTag found, in their version 2.3 form, and
    // the file they come from.
    std::optional<ConvertedTag> converted;
    FileIdentity convertedFrom;
    std::set<std::string> cleanedFolders; // stale temporary files removed there already
    std::set<std::string> unflushed;      // folders of rewrites whose flush was deferred
    bool deferCommit = false;
    std::deque<std::unique_ptr<FileReplacer>> pending; // rewrites waiting for CommitPending, oldest first

    // The first frame with that ID, its 1-based position, or 0.
    long Find(const std::string& id) const
    {
        long position = 1;
        for (const auto& frame : frames) {
            if (frame->FrameID() == id)
                return position;
            ++position;
        }
        return 0;
    }

    static std::shared_ptr<clsFrame> NewFrame(const std::string& id, const std::string& text)
    {
        std::shared_ptr<clsFrame> frame;
        if (id == kRatingsFrameID)
            frame = std::make_shared<clsLine_Frame>();
        else switch (GetFrameKind(id)) {
        case FrameKind::Web: frame = std::make_shared<clsWeb_Frame>(); break;
        case FrameKind::Comment: frame = std::make_shared<clsComment_Frame>(); break;
        default: frame = std::make_shared<clsText_Frame>(); break;
        }
        frame->FrameID(id);
        frame->Data(text);
        return frame;
    }

    // Checks the file for WriteTag and RemoveTag: existence (109) and the read-only rule (111).
    static void CheckWritable(const std::string& file, bool ignoreReadOnly, const std::string& source)
    {
        if (!FileExists(file))
            RaiseError(errFileNotFound, source, {"%FILE%"}, {file});
        if (IsFileReadOnly(file) && !ignoreReadOnly)
            RaiseError(errFileReadOnly, source, {"%FILE%"}, {file});
    }

    // The real file behind a symlink, so the link stays a link and its target gets the new tag.
    static std::string RealPath(const std::string& file, const std::string& source)
    {
        struct stat st {};
        if (::lstat(file.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
            return file;
        std::error_code ec;
        auto real = std::filesystem::canonical(file, ec);
        if (ec)
            RaiseError(errFileRead, source, {"%FILE%", "%REASON%"}, {file, ec.message()});
        return real.string();
    }

    // Writes prefix, the file's bytes from offset to end, then suffix, in place of the file.
    void Replace(const std::string& file, const std::string& real, ReadFile& in, const Bytes& prefix,
                 std::uint64_t offset, std::uint64_t end, const std::string& suffix, const std::string& source)
    {
        // A folder is searched for what killed rewrites left once per object, not once per file.
        const std::string folder = FileReplacer::FolderOf(real);
        const bool clean = cleanedFolders.insert(folder).second;
        auto out = std::make_unique<FileReplacer>(real, in.Mode(), in.Owner(), in.Group(), file, source, clean,
                                                  !deferFlush);
        out->Write(prefix.data(), prefix.size());
        out->CopyFrom(in, offset, end - offset);
        if (!suffix.empty())
            out->Write(reinterpret_cast<const std::uint8_t*>(suffix.data()), suffix.size());
        // The old file is let go before the rename, so its blocks are freed there at once.
        in.Close();
        if (deferCommit) {
            out->StartFlush();
            pending.push_back(std::move(out));
            return;
        }
        out->Commit();
        if (deferFlush)
            unflushed.insert(folder);
    }

    // A second rewrite of a file whose first one waits would read the old bytes and drop the
    // first one's changes.
    void RefuseIfPending(const std::string& real, const std::string& file, const std::string& source) const
    {
        for (const auto& p : pending)
            if (p->Target() == real)
                RaiseError(errFileWrite, source, {"%FILE%", "%REASON%"},
                           {file, "an earlier rewrite of the file waits to be put in place"});
    }

    void Write(const std::string& a_sfile, bool a_bIgnoreReadOnly, const std::string* id3v1);
};

clsID3v2::clsID3v2() : m_impl(std::make_unique<Impl>()) {}
clsID3v2::~clsID3v2() = default;

bool clsID3v2::HasTag() const { return m_impl->hasTag; }

void clsID3v2::ReadTag(const std::string& a_sfile)
{
    const std::string source = "ID3v2::ReadTag";
    m_impl->frames.Clear();
    m_impl->withoutUnused = false;
    m_impl->parsed = {};
    m_impl->converted.reset();
    m_impl->convertedFrom = {};
    if (!FileExists(a_sfile))
        RaiseError(errFileNotFound, source, {"%FILE%"}, {a_sfile});
    ReadFile in(a_sfile, source);
    TagHeader header = TagHeader::FromBytes(in.ReadAt(0, 10));
    m_impl->hasTag = header.IsID3() && header.majorVersion == 3;
    if (header.IsID3() && (header.majorVersion == 2 || header.majorVersion == 4)) {
        // Not this object's tag, but a rewrite keeps its frames: which of them were left unread
        // is known from here on. A tag that cannot be read is refused by the rewrite.
        std::uint64_t size = std::min<std::uint64_t>(ByteToLong(header.size), in.Size() > 10 ? in.Size() - 10 : 0);
        try {
            m_impl->converted = ConvertOldTag(header.majorVersion, header.flags,
                                              in.ReadAt(10, static_cast<std::size_t>(size)), a_sfile, source);
            m_impl->convertedFrom = in.Identity();
        } catch (const FrametideError&) {
            m_impl->converted.reset();
        }
    }
    if (!m_impl->hasTag)
        return;
    // The declared size is taken no further than the file goes, before anything is allocated.
    std::uint64_t size = std::min<std::uint64_t>(ByteToLong(header.size), in.Size() > 10 ? in.Size() - 10 : 0);
    ParseFrames(in.ReadAt(10, static_cast<std::size_t>(size)), header.flags, m_impl->frames, a_sfile, source);
    m_impl->parsed = in.Identity();
}

void clsID3v2::ReadTagBytes(const std::string& a_sfile, const unsigned char* a_data, std::size_t a_size,
                            std::uint64_t a_fileSize, bool a_bSkipUnused)
{
    const std::string source = "ID3v2::ReadTag";
    m_impl->frames.Clear();
    m_impl->hasTag = false;
    m_impl->withoutUnused = false;
    m_impl->parsed = {};
    m_impl->converted.reset();
    m_impl->convertedFrom = {};
    auto cutOff = [&] {
        RaiseError(errFileRead, source, {"%FILE%", "%REASON%"}, {a_sfile, "the bytes handed over end before the tag"});
    };
    // As ReadTag: bytes past the end of the file read as zero.
    Bytes head(10, 0);
    const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(10, a_fileSize));
    if (a_size < have)
        cutOff();
    std::copy(a_data, a_data + have, head.begin());
    TagHeader header = TagHeader::FromBytes(head);
    m_impl->hasTag = header.IsID3() && header.majorVersion == 3;
    if (!m_impl->hasTag)
        return;
    std::uint64_t size = std::min<std::uint64_t>(ByteToLong(header.size), a_fileSize > 10 ? a_fileSize - 10 : 0);
    if (a_size < 10 + size)
        cutOff();
    m_impl->withoutUnused = a_bSkipUnused;
    ParseFrames(a_data + 10, static_cast<std::size_t>(size), header.flags, m_impl->frames, a_sfile, source, a_bSkipUnused);
}

void clsID3v2::WriteTag(const std::string& a_sfile, bool a_bIgnoreReadOnly)
{
    m_impl->Write(a_sfile, a_bIgnoreReadOnly, nullptr);
}

void clsID3v2::WriteTagWithV1(const std::string& a_sfile, const std::string& a_id3v1, bool a_bIgnoreReadOnly)
{
    if (a_id3v1.size() != 128 || a_id3v1.compare(0, 3, "TAG") != 0)
        RaiseError(errFileWrite, "clsID3v2::WriteTag", {"%FILE%", "%REASON%"},
                   {a_sfile, "the ID3v1 block is not 128 bytes beginning with TAG"});
    m_impl->Write(a_sfile, a_bIgnoreReadOnly, &a_id3v1);
}

void clsID3v2::DeferFolderFlush(bool a_bDefer) { m_impl->deferFlush = a_bDefer; }

void clsID3v2::DeferCommit(bool a_bDefer) { m_impl->deferCommit = a_bDefer; }

std::string clsID3v2::CommitPending()
{
    if (m_impl->pending.empty())
        return {};
    std::unique_ptr<FileReplacer> out = std::move(m_impl->pending.front());
    m_impl->pending.pop_front();
    out->Commit();
    if (m_impl->deferFlush)
        m_impl->unflushed.insert(FileReplacer::FolderOf(out->Target()));
    return out->ShownPath();
}

void clsID3v2::DiscardPending() { m_impl->pending.clear(); }

void clsID3v2::FlushFolders()
{
    while (!m_impl->unflushed.empty()) {
        const std::string folder = *m_impl->unflushed.begin();
        FileReplacer::FlushFolder(folder, folder, "clsID3v2::FlushFolders");
        m_impl->unflushed.erase(m_impl->unflushed.begin());
    }
}

void clsID3v2::Impl::Write(const std::string& a_sfile, bool a_bIgnoreReadOnly, const std::string* id3v1)
{
    const std::string source = "clsID3v2::WriteTag";
    // A list without the pictures would write the file without them.
    if (withoutUnused)
        RaiseError(errFileWrite, source, {"%FILE%", "%REASON%"},
                   {a_sfile, "the tag was read without its pictures and private data"});
    CheckWritable(a_sfile, a_bIgnoreReadOnly, source);
    std::string real = RealPath(a_sfile, source);
    RefuseIfPending(real, a_sfile, source);
    ReadFile in(real, source);
    TagHeader header = TagHeader::FromBytes(in.ReadAt(0, 10));
    std::uint64_t oldLength = header.TotalLength();
    if (in.Size() < oldLength || (id3v1 && in.Size() < 128))
        RaiseError(errInvalidFileSize, "ID3v2::WriteTag", {"%FILE%"}, {a_sfile});
    // The audio part ends before an ID3v1 block that the new one replaces.
    std::uint64_t end = in.Size();
    if (id3v1 && end - 128 >= oldLength) {
        const Bytes last = in.ReadAt(end - 128, 3);
        if (std::memcmp(last.data(), "TAG", 3) == 0)
            end -= 128;
    }
    const clsFrames* toWrite = &frames;
    clsFrames merged;
    if (header.IsID3() && header.majorVersion == 3) {
        // A tag we cannot read is not replaced: what it holds would be lost. The tag ReadTag
        // parsed from this very state of the file is known to be readable.
        clsFrames old;
        if (parsed != in.Identity())
            ParseFrames(in.ReadAt(10, static_cast<std::size_t>(oldLength - 10)), header.flags, old, a_sfile, source);
    } else if (header.IsID3() && (header.majorVersion == 2 || header.majorVersion == 4)) {
        // The frames of a version 2.2 or 2.4 tag are kept in their version 2.3 form; the frames
        // this object holds win over old ones of the same ID.
        ConvertedTag converted = this->converted && convertedFrom == in.Identity()
                                     ? std::move(*this->converted)
                                     : ConvertOldTag(header.majorVersion, header.flags,
                                                     in.ReadAt(10, ByteToLong(header.size)), a_sfile, source);
        this->converted.reset();
        for (const auto& frame : frames)
            merged.Add(frame);
        // A year of our own over another one leaves the old day and time behind.
        bool otherYear = false;
        if (const long year = Find("TYER")) {
            std::string old;
            for (const V23Frame& f : converted.frames)
                if (f.id == "TYER" && !f.body.empty())
                    old = WithoutNuls(DecodeText(f.body.data() + 1, f.body.size() - 1, f.body[0]));
            otherYear = WithoutNuls(frames.Item(year)->Data()) != old;
        }
        for (const V23Frame& f : converted.frames) {
            // A frame kept under its version 2.4 ID gives way to ours of its field as well.
            if (Find(f.id) != 0 || Find(Version23Field(f.id)) != 0 || (otherYear && IsDayOfYear(f.id)))
                continue;
            auto raw = std::make_shared<clsRaw_Frame>();
            raw->FrameID(f.id);
            raw->setFlags({f.flags[0], f.flags[1]});
            raw->parseBytes(f.body);
            merged.Add(std::move(raw));
        }
        toWrite = &merged;
    }
    Replace(a_sfile, real, in, BuildTag(*toWrite, a_sfile, source), oldLength, end, id3v1 ? *id3v1 : std::string(),
            source);
    hasTag = true;
}

void clsID3v2::RemoveTag(const std::string& a_sfile, bool a_bIgnoreReadOnly)
{
    const std::string source = "clsID3v2::RemoveTag";
    Impl::CheckWritable(a_sfile, a_bIgnoreReadOnly, source);
    std::string real = Impl::RealPath(a_sfile, source);
    m_impl->RefuseIfPending(real, a_sfile, source);
    ReadFile in(real, source);
    TagHeader header = TagHeader::FromBytes(in.ReadAt(0, 10));
    if (!header.IsID3())
        return;
    std::uint64_t oldLength = header.TotalLength();
    if (in.Size() < oldLength)
        RaiseError(errInvalidFileSize, source, {"%FILE%"}, {a_sfile});
    m_impl->Replace(a_sfile, real, in, {}, oldLength, in.Size(), std::string(), source);
    m_impl->frames.Clear();
    m_impl->hasTag = false;
}

bool clsID3v2::IsFrameUnread(eID3FrameIDs a_eFrameID) const
{
    // A frame of the field kept unread under its version 2.4 ID counts where the field has none
    // of its own.
    const std::string id = LookupFrameID(a_eFrameID);
    bool keptUnread = false;
    for (const auto& frame : m_impl->frames) {
        const bool unread = dynamic_cast<const clsTextBearingFrame*>(frame.get()) == nullptr;
        if (frame->FrameID() == id)
            return unread;
        keptUnread = keptUnread || (unread && Version23Field(frame->FrameID()) == id);
    }
    if (m_impl->converted)
        for (const V23Frame& f : m_impl->converted->frames)
            if (f.id == id || Version23Field(f.id) == id)
                return f.unread;
    return keptUnread;
}

std::string clsID3v2::GetFrameValue(eID3FrameIDs a_eFrameID) const
{
    // The first frame with that ID, as Find gives it, looked at where it stands.
    const std::string id = LookupFrameID(a_eFrameID);
    for (const auto& frame : m_impl->frames) {
        if (frame->FrameID() != id)
            continue;
        std::string value = frame->Data();
        value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
        return value;
    }
    return {};
}

void clsID3v2::SetFrameValue(eID3FrameIDs a_eFrameID, const std::string& a_sData)
{
    std::string id = LookupFrameID(a_eFrameID);
    if (a_eFrameID == eYear && WithoutNuls(a_sData) != GetFrameValue(eYear)) {
        // The day and time of another year would go with the new one.
        for (long i = m_impl->frames.Count(); i >= 1; --i)
            if (IsDayOfYear(m_impl->frames.Item(i)->FrameID()))
                m_impl->frames.Remove(i);
    }
    // A frame of the field kept unread under its version 2.4 ID goes: the new value replaces it.
    for (long i = m_impl->frames.Count(); i >= 1; --i) {
        const auto frame = m_impl->frames.Item(i);
        if (frame->FrameID() != id && Version23Field(frame->FrameID()) == id &&
            dynamic_cast<clsTextBearingFrame*>(frame.get()) == nullptr)
            m_impl->frames.Remove(i);
    }
    long position = m_impl->Find(id);
    if (position == 0) {
        m_impl->frames.Add(Impl::NewFrame(id, a_sData));
        return;
    }
    auto frame = m_impl->frames.Item(position);
    const bool ratings = id == kRatingsFrameID;
    if (dynamic_cast<clsTextBearingFrame*>(frame.get()) && (!ratings || dynamic_cast<clsLine_Frame*>(frame.get())))
        frame->Data(a_sData);
    else // a compressed or encrypted frame, or a ratings frame as read: the new value takes its place
        m_impl->frames.Replace(position, Impl::NewFrame(id, a_sData));
}

} // namespace frametide
