#include "AsfTagReader.h"

#include "ByteSource.h"

#include <string>
#include <unistd.h>

#include <taglib/asffile.h>
#include <taglib/tbytevectorstream.h>

namespace fieldmerge {

struct AsfTagReader::Impl {
    int fd = -1; // the checked regular file that TagLib reads through /proc/self/fd
    // The stream must outlive the file that reads from it.
    std::unique_ptr<TagLib::IOStream> stream;
    std::unique_ptr<TagLib::ASF::File> file;

    TagLib::ASF::Tag* tag() const { return file && file->isValid() ? file->tag() : nullptr; }

    std::string text(const TagLib::String& s) const { return s.to8Bit(true); }

    // The first value of an extended attribute, whatever type the writer stored it as.
    std::string attribute(const char* name) const
    {
        auto* t = tag();
        if (!t)
            return {};
        const TagLib::ASF::AttributeList list = t->attribute(name);
        if (list.isEmpty())
            return {};
        const TagLib::ASF::Attribute& a = list.front();
        switch (a.type()) {
        case TagLib::ASF::Attribute::UnicodeType:
            return text(a.toString());
        case TagLib::ASF::Attribute::DWordType:
            return std::to_string(a.toUInt());
        case TagLib::ASF::Attribute::QWordType:
            return std::to_string(a.toULongLong());
        case TagLib::ASF::Attribute::WordType:
            return std::to_string(a.toUShort());
        default:
            return {};
        }
    }
};

AsfTagReader::AsfTagReader() : d(std::make_unique<Impl>()) {}
AsfTagReader::~AsfTagReader()
{
    d->file.reset();
    if (d->fd >= 0)
        ::close(d->fd);
}

bool AsfTagReader::Open(const std::string& path)
{
    d->file.reset();
    d->stream.reset();
    if (d->fd >= 0)
        ::close(d->fd);
    // TagLib opens a path with a blocking open: hand it the descriptor of the file we checked, so
    // it cannot meet a pipe, even one swapped in after the check.
    d->fd = OpenRegularFile(path);
    if (d->fd < 0)
        return false;
    const std::string checked = "/proc/self/fd/" + std::to_string(d->fd);
    d->file = std::make_unique<TagLib::ASF::File>(checked.c_str(), true, TagLib::AudioProperties::Fast);
    return d->file->isValid();
}

bool AsfTagReader::OpenBytes(const void* data, size_t size)
{
    d->file.reset();
    d->stream = std::make_unique<TagLib::ByteVectorStream>(
        TagLib::ByteVector(static_cast<const char*>(data), static_cast<unsigned>(size)));
    d->file = std::make_unique<TagLib::ASF::File>(d->stream.get(), true, TagLib::AudioProperties::Fast);
    return d->file->isValid();
}

int64_t AsfTagReader::DurationMs() const
{
    if (!d->file || !d->file->isValid() || !d->file->audioProperties())
        return 0;
    return d->file->audioProperties()->lengthInMilliseconds();
}

std::string AsfTagReader::Title() const { return d->tag() ? d->text(d->tag()->title()) : std::string(); }
std::string AsfTagReader::Artist() const { return d->tag() ? d->text(d->tag()->artist()) : std::string(); }
std::string AsfTagReader::Album() const { return d->attribute("WM/AlbumTitle"); }
std::string AsfTagReader::Composer() const { return d->attribute("WM/Composer"); }
std::string AsfTagReader::Year() const { return d->attribute("WM/Year"); }
std::string AsfTagReader::Comment() const
{
    // Some writers store the description as an extended attribute instead.
    std::string c = d->tag() ? d->text(d->tag()->comment()) : std::string();
    return c.empty() ? d->attribute("Description") : c;
}
std::string AsfTagReader::Track() const
{
    std::string t = d->attribute("WM/TrackNumber");
    return t.empty() ? d->attribute("WM/Track") : t; // the older name
}
std::string AsfTagReader::Genre() const { return d->attribute("WM/Genre"); }

} // namespace fieldmerge
