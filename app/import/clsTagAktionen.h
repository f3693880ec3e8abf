#pragma once
// Writes the database's knowledge of titles back into their sound files: the ID3v1 block and the
// ID3v2.3 tag with the ratings frame "XZQX", as option line 8 says, then the title's size and
// modification time and the edit stamp. Only MP3 and MPG files that exist are written; a title
// whose file is missing, of another type or in a folder this process cannot write is counted as
// skipped with its reason. A row is updated only after its file was written.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace frametide {
class clsID3v2;
}

namespace einlesen {

class clsTagV1;

class clsTagAktionen : public QObject {
    Q_OBJECT
public:
    explicit clsTagAktionen(QObject* parent = nullptr);
    ~clsTagAktionen() override;

    // The stop flag, read before each title.
    bool Abbruch = false;

    struct Bilanz {
        int geschrieben = 0;
        int uebersprungen = 0;
        int fehlgeschlagen = 0;
        QStringList gruende;   // "path: reason", one per skipped or failed title
    };

    // Writes the tags of the titles, in this order.
    void TagDGSels(const QVector<qint64>& titel);
    const Bilanz& Ergebnis() const { return bilanz_; }

    // The ratings frame text: "<major>.<minor>~" and five entries "field;label;value" joined by TAB.
    // ";", TAB, "~", CR and LF in a label become blanks, so a reader finds the values where they belong.
    static QString ZQTagText(const QStringList& namen, const QVector<QVariant>& werte);

    // The ratings frame of the file's ID3v2.3 tag; empty without file or tag.
    QString HoleZQTag(const QString& Soundfile);

signals:
    // Once for every tag written ("IDTagV1"/"IDTagV2"), and once at the end with ready true.
    void aktTag(const QString& Pfad, const QString& TagArt, int SongNr, bool ready);

private:
    enum class Ausgang { Geschrieben, Uebersprungen, Fehler, Wartet };
    // A title whose new file is written and on its way to the disk, but not yet in place.
    struct Wartend {
        qint64 titelID = 0;
        QString pfad;
        bool fehler = false;     // its ID3v1 block failed on its own before
        bool zusammen = false;   // both tag kinds in this rewrite: their events follow it
        int nummer = 0;          // the title's number in the run
        bool ohneV1 = false;     // too short for the ID3v1 block: written with ID3v2 alone
        QVector<int> behalten;   // frames kept as stored because the scan had left them unread
    };
    Ausgang SchreibeTitel(qint64 titelID, const QStringList& flags);
    // Puts the oldest waiting file in place and updates its row, or counts it as failed.
    void SchliesseAb();
    void SchliesseAlleAb();
    void Zaehle(Ausgang a);
    void MeldeFehler(const QString& pfad, const QString& beschreibung);
    void AktualisiereZeile(qint64 titelID, const QString& pfad);
    // The fields of frames kept unread that the rewrite made readable: the row takes what a scan
    // of the file stores for them, in place of the scan's stand-in.
    void UebernimmLesbare(qint64 titelID, const QString& pfad, const QVector<int>& behalten);
    QString Text(int n) const;

    int zaehler_ = 0;
    Bilanz bilanz_;
    QStringList texte_;
    QStringList namen_;
    std::unique_ptr<frametide::clsID3v2> v2_;
    std::unique_ptr<clsTagV1> v1_;
    QVector<Wartend> wartend_;   // oldest first; at most two
};

} // namespace einlesen
