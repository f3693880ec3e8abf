#pragma once
// Copies the sound files of titles into the copy folder: SongsCopy under "@1 - (@2) [@3].@4",
// FuerCDKopieren under "@1@2 [@3].mp3" up to the contents of one CD (690,000,000 bytes).
//
// The folder is the user's: before a run only the files that earlier runs wrote there are deleted
// (they are listed in its manifest ".quilvaren-kopien", one name a line), and a run is refused
// when the folder holds a file that is a title of the database, since it may be the music library.
// A copy never replaces a file it did not write: a taken name gets " (2)", " (3)", ... before its
// extension, and the end report says how many copies were so renamed.
// Each file is copied after the target's file system was found to hold it, under a temporary
// name; the copies are flushed to disk in batches and only then get their names, and the
// manifest is written once per batch, so a crash never leaves half a file under a final name.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace einlesen {

class Kopierstapel;

class clsSoundFileCopy : public QObject {
    Q_OBJECT
public:
    explicit clsSoundFileCopy(QObject* parent = nullptr);

    bool Abbrechen = false;   // stops the run after the file being copied

    // The titles in this order (a title may come more than once).
    void SongsCopy(const QVector<qint64>& titel);
    void FuerCDKopieren(const QVector<qint64>& titel);

    // Whether any of these titles is still in the database.
    static bool EinerDa(const QVector<qint64>& titel);

    // The copy folder: option line 19, else "CD-Playliste" in the user folder.
    static QString KopierOrdner();
    static constexpr const char* kManifest = ".quilvaren-kopien";
    static constexpr qint64 kCDGrenze = 690000000;

    // A target name made safe for any file system: no \ / : * ? " < > |, no NUL or control
    // characters, never "", "." or "..", at most 255 bytes in UTF-8 (the extension kept).
    static QString SichererName(const QString& name, bool beep);

    // Free bytes of the file system holding the folder (tests inject a full disk).
    using Platzprobe = std::function<qint64(const QString& ordner)>;
    static void SetzePlatzprobe(Platzprobe probe);

signals:
    // 0 a file copied, 1 the run ended with a failure or for want of room, 2 the run's end,
    // 3 a file of the copy folder is looked at while the folder is cleared.
    void Meldung(int WasDenn, const QString& Meldung);

private:
    bool BereiteOrdnerVor(const QString& ordner, int text);
    void Lauf(const QVector<qint64>& titel, bool fuerCD);
    void Festschreiben(Kopierstapel& stapel, const QString& ordner);
    QString Text(int n) const;
    QStringList texte_;
    QStringList manifest_;
};

} // namespace einlesen
