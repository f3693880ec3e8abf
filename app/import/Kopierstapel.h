#pragma once
// Copies files into one folder in batches. Each copy is written under a hidden temporary name;
// the batch is then flushed to disk as a whole (one flush of the file system, not one per file)
// and only after that renamed to its names, and the folder flushed. So a crash, a kill or a
// failure never leaves half a file under a name of the batch: only whole copies, or temporary
// files whose names are on the run journal, which the next start removes. Errors throw
// std::runtime_error naming the file.
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace einlesen {

class Kopierstapel {
public:
    // Steps at which tests inject an error number.
    enum class Schritt { Anlegen, Schreiben, Sync, Umbenennen };
    using Stoerung = std::function<int(Schritt)>;   // 0: the step runs; else its errno
    static void SetzeStoerung(Stoerung s);

    explicit Kopierstapel(QString ordner);
    ~Kopierstapel();   // an open batch is dropped
    Kopierstapel(const Kopierstapel&) = delete;
    Kopierstapel& operator=(const Kopierstapel&) = delete;

    // Copies `quelle` into the folder under a temporary name; it gets `name` when the batch is
    // written, or, when a file of that name is there, "name (2).ext", "name (3).ext", ...: the
    // name answered. A file in the folder is never replaced, also not one that appears before
    // the batch is written. On failure the partial copy is removed and the batch stays as it was.
    QString Kopiere(const QString& quelle, const QString& name);
    // How many copies got a numbered name because theirs was taken.
    int Umbenannte() const { return umbenannt_; }

    int Anzahl() const { return static_cast<int>(offen_.size()); }
    qint64 Bytes() const { return bytes_; }
    bool Voll() const;

    // Flushes the batch's copies, renames them to their names and flushes the folder. On failure
    // the copies not yet renamed are removed, not even left under their temporary names.
    void Festschreiben();
    // The names of the copies renamed since the last call, also when Festschreiben failed later.
    QStringList NimmFertige();
    // Removes the batch's copies.
    void Verwerfen();

private:
    struct Kopie {
        QByteArray temp;
        QString wunsch;   // the name asked for
        QString name;     // the name it gets
    };
    int OrdnerFd();
    // Chooses the temporary names of a batch and records them in the run journal: 0 or the errno;
    // `imJournal` tells a failure of the journal from one of the folder.
    int MerkeNamenVor(bool& imJournal);
    // Strikes the batch's names from the journal, the used and the unused.
    void GibNamenFrei();
    // `wunsch`, or its first numbered form that no file in the folder and no copy of the batch has.
    QString FreierName(const QString& wunsch, int ab);
    // Gives the temporary file `temp` the name `ziel` unless a file has it: 0, EEXIST or the error.
    int BenenneOhneErsetzen(const char* temp, const QByteArray& ziel);

    QString ordner_;
    int ordnerFd_ = -1;   // opened before the batch's first write, so its flush sees their errors
    std::vector<Kopie> offen_;
    std::vector<std::string> vorgemerkt_;   // the batch's names on the run journal
    std::vector<QByteArray> frei_;          // those not used yet
    QStringList fertig_;
    qint64 bytes_ = 0;
    int umbenannt_ = 0;
};

} // namespace einlesen
