/*
 * Implements clsTags_RW's read action: RWAktionen resets the record, upper-cases the type and
 * hands the file to the reader for that type, and the getters then give what the record holds
 * until the next read. MP3 and MPG go through one MpegReader kept across calls, WMA through a
 * fresh AsfTagReader, and WAV and OGG through a cached file source. An exception from a reader
 * counts as a failed read. For the five known types a failure also sets the error text from
 * OpenError.
 */
#include "fieldmerge/clsTags_RW.h"

#include "AsfTagReader.h"
#include "ByteSource.h"
#include "MpegReader.h"
#include "NumberText.h"
#include "OggReader.h"
#include "TagRecord.h"
#include "WavReader.h"
#include "WmaReader.h"

#include <algorithm>
#include <iterator>

namespace fieldmerge {

struct clsTags_RW::Impl {
    TagRecord rec;
    std::string soundFile;
    std::string fehler;
    std::unique_ptr<MpegReader> mpeg; // made at first use, kept for the scan
    std::unique_ptr<WmaTagReader> wma; // a new one for every WMA file

    // Picks the reader by the already upper-cased type; an unknown type gives false without
    // opening the file.
    bool readFileOfType(const std::string& typ)
    {
        if (typ == "MP3" || typ == "MPG") {
            if (!mpeg)
                mpeg = std::make_unique<MpegReader>();
            return mpeg->Read(soundFile, rec);
        }
        if (typ == "WMA") {
            wma = std::make_unique<AsfTagReader>();
            return LiesWMA(*wma, soundFile, rec);
        }
        if (typ == "WAV" || typ == "OGG") {
            FileSource file(soundFile);
            if (!file.IsOpen())
                return false;
            CachedSource src(file);
            return typ == "WAV" ? LiesWAV(src, rec) : LiesOGG(src, rec);
        }
        return false;
    }
};

clsTags_RW::clsTags_RW() : d(std::make_unique<Impl>()) {}
clsTags_RW::~clsTags_RW() = default;

bool clsTags_RW::RWAktionen(TagRW_Aktion WasDenn, const std::string& SoundFile, const std::string& Typ)
{
    d->soundFile = SoundFile;
    // Only reading is handled: any other action stores the path and returns false, leaving the
    // record and the error text as they were.
    if (WasDenn != TagRW_Lesen)
        return false;
    d->rec = TagRecord();
    d->fehler.clear();
    std::string typ = Typ;
    // Upper-casing touches ASCII letters only, so "mp3" and "Mp3" pick the same reader and other
    // bytes stay as they are.
    for (char& c : typ)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // Nothing may escape to the scan: a file that breaks a reader counts as unread, keeping
    // what was found before.
    bool gelesen = false;
    try {
        gelesen = d->readFileOfType(typ);
    } catch (...) {
        gelesen = false;
    }
    static const char* const kTypen[] = {"MP3", "MPG", "WAV", "OGG", "WMA"};
    // An unknown type fails with no error text; a known type that could not be read gets the
    // open-error text, e.g. "ogg" on a missing file.
    if (!gelesen && std::find(std::begin(kTypen), std::end(kTypen), typ) != std::end(kTypen))
        d->fehler = OpenError(SoundFile);
    return gelesen;
}

bool clsTags_RW::TagGefunden() const { return d->rec.TagGefunden; }
const std::string& clsTags_RW::Titel() const { return d->rec.Titel; }
const std::string& clsTags_RW::Interpret() const { return d->rec.Interpret; }
const std::string& clsTags_RW::Komponist() const { return d->rec.Komponist; }
const std::string& clsTags_RW::Album() const { return d->rec.Album; }
const std::string& clsTags_RW::Jahr() const { return d->rec.Jahr; }
const std::string& clsTags_RW::Track() const { return d->rec.Track; }
const std::string& clsTags_RW::Genre() const { return d->rec.Genre; }
const std::string& clsTags_RW::Kommentar() const { return d->rec.Kommentar; }

// Ratings are clamped to 0..10 when read, so rounding cannot overflow.
int16_t clsTags_RW::Vorrang() const { return RoundTo16(d->rec.Vorrang).value_or(5); }
// Same rounding and fallback to 5 as Vorrang; 5 is returned when RoundTo16 gives nothing.
int16_t clsTags_RW::Def2() const { return RoundTo16(d->rec.Def2).value_or(5); }
int16_t clsTags_RW::Def3() const { return RoundTo16(d->rec.Def3).value_or(5); }
int16_t clsTags_RW::Def4() const { return RoundTo16(d->rec.Def4).value_or(5); }
int16_t clsTags_RW::Def5() const { return RoundTo16(d->rec.Def5).value_or(5); }

int32_t clsTags_RW::DauerInSeks() const { return d->rec.DauerInSeks; }
const std::string& clsTags_RW::Quilvaren() const { return d->rec.Quilvaren; }
bool clsTags_RW::ZQTagGefunden() const { return d->rec.ZQTagGefunden; }
bool clsTags_RW::HatTechnischeInfos() const { return d->rec.HatTechnischeInfos; }

const std::string& clsTags_RW::Fehler() const { return d->fehler; }
const std::string& clsTags_RW::SoundFile() const { return d->soundFile; }
// Changes only the stored path; the record keeps what the last read found.
void clsTags_RW::SetSoundFile(const std::string& path) { d->soundFile = path; }

} // namespace fieldmerge
