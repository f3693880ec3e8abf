#pragma once
// Fieldmerge: the one tag reader the scan calls for every sound format (MP3, MPG, WAV, OGG
// Vorbis, WMA). It only reads; tags are written through Frametide directly.
#include <cstdint>
#include <memory>
#include <string>

namespace fieldmerge {

enum TagRW_Aktion { TagRW_Schreiben = 0, TagRW_Lesen = 1 };

// Reads one file at a time into its tag record. Texts are UTF-8. Nothing is thrown: a file that
// cannot be read, or is damaged, leaves the record reset or partly filled, and the flags say
// what was found. One object serves a whole scan; it is not shared between threads.
class clsTags_RW {
public:
    clsTags_RW();
    ~clsTags_RW();
    clsTags_RW(const clsTags_RW&) = delete;
    clsTags_RW& operator=(const clsTags_RW&) = delete;

    // TagRW_Lesen resets the record and reads SoundFile by its extension Typ (without the dot,
    // any case: MP3, MPG, WAV, OGG, WMA; anything else reads nothing). TagRW_Schreiben does
    // nothing and keeps the record. Returns whether the read got anything (a duration, a tag,
    // the comment list, or an opened WMA file).
    bool RWAktionen(TagRW_Aktion WasDenn, const std::string& SoundFile, const std::string& Typ = "MP3");

    bool TagGefunden() const;
    const std::string& Titel() const;
    const std::string& Interpret() const;
    const std::string& Komponist() const;
    const std::string& Album() const;
    const std::string& Jahr() const;
    const std::string& Track() const;
    // As the tag stores it, for example "(17)"; the scan resolves it.
    const std::string& Genre() const;
    const std::string& Kommentar() const;

    // Ratings 0..10 from the ratings frame "XZQX"; 5 when it holds none.
    int16_t Vorrang() const;
    int16_t Def2() const;
    int16_t Def3() const;
    int16_t Def4() const;
    int16_t Def5() const;

    // Whole seconds; 0 unless HatTechnischeInfos. 32 bits: a recording may last longer than
    // nine hours.
    int32_t DauerInSeks() const;
    // The raw text of the ratings frame.
    const std::string& Quilvaren() const;
    bool ZQTagGefunden() const;
    // A duration was read.
    bool HatTechnischeInfos() const;

    // Why the last read could not open its file (the system's reason, such as "Permission
    // denied", or "not a regular file"); empty when it opened the file, also when it found
    // nothing in it, and for a type it does not read.
    const std::string& Fehler() const;

    const std::string& SoundFile() const;
    void SetSoundFile(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fieldmerge
