#pragma once
// The ID3v1 tag: the 128-byte block at the end of an MP3 file. SchreibTAG overwrites a block that
// is there or appends one. A writable file gets the 128 bytes in one write and an fsync (a failed
// append is cut back to the old length); a read-only file is copied through a small buffer into a
// new file beside it ("<name>.XXXXXX.quilvaren-new"), which takes its place and keeps its mode. Failures reach the caller as clsTagV1::Fehler; a run journal that cannot record the new file as the journal's error (Laufjournal::Verweigert).
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace einlesen {

class clsTagV1 {
public:
    struct Fehler : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Steps of a write at which tests inject an error number.
    enum class Schritt { Oeffnen, Lesen, Schreiben, Sync, Umbenennen };
    using Stoerung = std::function<int(Schritt)>;   // 0: the step runs; else its errno
    static void SetzeStoerung(Stoerung s);

    // The 128 bytes written; empty when no file exists at `Datei`. Without `Titel` the first 30
    // characters of the file's base name are the title. Texts go in as Windows-1252, one byte
    // each (a character it lacks becomes "?"), cut to their field and padded with blanks.
    QByteArray SchreibTAG(const QString& Datei, const std::optional<QString>& Titel, const QString& Interpret,
                          const QString& Album, const QString& Jahr, const QString& Kommentar, int Genre);

    // The 128 bytes of the last tag written.
    const QByteArray& Tag() const { return tag_; }

    // The block as written: "TAG", the five texts, the genre byte.
    static QByteArray BaueTag(const QString& titel, const QString& interpret, const QString& album,
                              const QString& jahr, const QString& kommentar, int genre);
    static QByteArray Windows1252(const QString& text);

private:
    QByteArray tag_;
};

} // namespace einlesen
