#pragma once
// Gathers the files of a folder, and on request of every folder below it, whose extension
// stands in a list. Used by the scan dialog, one object per ticked folder.
//
// On Linux: a name starting with "." is hidden (hidden files are not taken, hidden folders are
// not entered); a symbolic link is an alias (a link to a file is taken like the file, a link to a
// folder is never followed); anything but a regular file or folder is a system file and skipped.
// The walk is iterative and keeps the (device, inode) of every folder it read, so a loop through
// bind mounts ends. Within a folder, files and subfolders go in the byte order of their names, a
// folder's own files before its subfolders, so a run is repeatable. Folders and files that cannot
// be read are counted and listed with the reason, not skipped silently. A name that is not valid
// UTF-8 cannot be handed on as text (every invalid byte would become U+FFFD, and another file of
// that name would be read in its place): such a file or folder is listed, never taken.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>
#include <utility>

namespace einlesen {

class clsHoleDateien : public QObject {
    Q_OBJECT
public:
    explicit clsHoleDateien(QObject* parent = nullptr);

    // A folder or file that was not taken: its path (invalid UTF-8 bytes shown as \xNN) and why.
    struct NichtGelesen {
        QString pfad;
        QString grund;
    };

    // Gathers the files below `WurzelOrdner` whose extension (text after the last ".", compared
    // without regard to case) stands in `Extensions` (";"-separated; empty elements and repeats
    // count once, so "MP3;mp3;" takes each MP3 file once and files without extension not at all).
    // An empty text on an object that never had a filter takes every file. Throws jet::JetError
    // 1001 "Der Ordner [...] existiert nicht!" when the start folder is missing.
    // The start folder is read whatever its name; the rules for hidden folders and links hold
    // below it.
    const QStringList& GibFiles(const QString& WurzelOrdner, const QString& Extensions, bool mitUnterordnern);

    const QStringList& GefundeneFiles() const { return gefunden_; }
    bool Gefiltert() const { return gefiltert_; }
    std::int64_t DateienGesamt() const { return dateienGesamt_; }
    std::int64_t OrdnerGesamt() const { return ordnerGesamt_; }
    QString StartFolder() const { return startFolder_; }
    QString Extensions() const { return extensions_; }

    // Folders that could not be listed and files that could not be read, with the reason, over
    // every call on this object.
    const QList<NichtGelesen>& NichtLesbareOrdner() const { return nichtLesbareOrdner_; }
    const QList<NichtGelesen>& NichtLesbareDateien() const { return nichtLesbareDateien_; }

    // A path as text: valid UTF-8 decoded, every other byte as \xNN.
    static QString PfadText(const QByteArray& pfad);
    static bool IstUtf8(const QByteArray& name);

    // Stops the running call after the file it is at; what was found so far is returned.
    void SetzeAbbruch(bool abbruch) { abbruch_ = abbruch; }
    bool Abbruch() const { return abbruch_; }

signals:
    // was 0 while a folder is read (whenever the count of files found is a multiple of 50, before
    // a candidate's extension is tested), 1 once at the end.
    void Gelesen(int was, qint64 Flds, qint64 fls, double tim);

private:
    void LeseOrdner(const QByteArray& pfad, bool unterordner, bool istStart, QList<QByteArray>& stapel);
    bool PasstEndung(const QByteArray& name) const;
    void Melde(int was);

    QString startFolder_;
    QString extensions_;
    QList<QByteArray> endungen_;      // upper case, no empty, no repeat
    bool gefiltert_ = false;
    QStringList gefunden_;
    std::int64_t ordnerGesamt_ = 0;
    std::int64_t dateienGesamt_ = 0;
    QList<NichtGelesen> nichtLesbareOrdner_;
    QList<NichtGelesen> nichtLesbareDateien_;
    QElapsedTimer start_;
    QElapsedTimer seitRuhe_;         // since the last turn of the event loop
    bool abbruch_ = false;
    QString keinUtf8_;               // the reason for a name that is not UTF-8, read once per run
    std::set<std::pair<std::uint64_t, std::uint64_t>> besucht_;   // (device, inode) of folders read
};

} // namespace einlesen
