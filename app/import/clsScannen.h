#pragma once
// Enters sound files into tblTitel: a file whose full path is not there yet becomes a new title
// with what the tag reader finds in it, its interpreter, composer, album and genre found or added;
// a known file whose modification time differs (at whole seconds) is stamped as changed. Paths
// compare exactly. One object per scan.
//
// The work runs in batch transactions that commit every 500 files (and at least five
// times a second); each file runs in a savepoint of its own, so a file that fails leaves no
// trace, is counted and listed, and the scan goes on. The scan yields to the event loop only right
// after a commit, so no other window's writes land inside its transaction; the stop flag is read
// after each file. A title row is written whole or not at all.
#include "jet/Connection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace fieldmerge { class clsTags_RW; }
namespace grids { class LookupService; }

namespace einlesen {

class clsScannen : public QObject {
    Q_OBJECT
public:
    // The counters, by index: 0 files taken, 1 new files with a tag or a duration, 2 new titles,
    // 3 known titles stamped as changed, 4 interpreters, 5 composers, 6 albums, 7 genres added.
    // 8 to 10 stay 0.
    using Zaehler = QList<qint64>;

    enum Status { Laeuft = 0, Alle = 1, Gestoppt = 2, Fehlgeschlagen = 3 };

    struct Fehlschlag {
        QString pfad;
        QString grund;
    };

    // Works on `db` (the program passes DB().TitelDB); it keeps its own handle on the
    // connection, so a data environment released meanwhile ends the run with a reason instead
    // of leaving it a dangling one.
    explicit clsScannen(const jet::Connection& db, QObject* parent = nullptr);
    ~clsScannen() override;

    void SongsInDatenbankEintragen(const QStringList& DateiCol, bool MitZQTags);

    void SetzeAbbruch(bool abbruch) { abbruch_ = abbruch; }
    bool ZQTagsEinlesen() const { return zqTags_; }
    const Zaehler& ScanZaehler() const { return zaehler_; }
    // Files that could not be read or entered, with the reason.
    const QList<Fehlschlag>& Fehlschlaege() const { return fehlschlaege_; }
    Status Ergebnis() const { return status_; }
    QString Grund() const { return grund_; }   // why a run failed

    // Files per batch transaction (tests make it small).
    void SetzeBatchGroesse(int n) { batch_ = n > 0 ? n : 1; }
    // Replaces the clock for the present moment (tests): local time as "YYYY-MM-DD HH:MM:SS".
    void SetzeJetzt(std::function<QString()> jetzt) { jetzt_ = std::move(jetzt); }

signals:
    // After every file: its name (no folder) and status 0; at the end: "" and the status
    // (1 all, 2 stopped, 3 failed).
    void Gelesen(const QString& aktFileName, const einlesen::clsScannen::Zaehler& daten, int aktStatus);

private:
    struct Datei;
    void HandleDatei(const QString& pfad);
    void Neu(const Datei& d);
    QString Jetzt() const;

    jet::Connection db_;
    Zaehler zaehler_;
    bool abbruch_ = false;
    bool zqTags_ = false;
    int batch_ = 500;
    Status status_ = Laeuft;
    QString grund_;
    QList<Fehlschlag> fehlschlaege_;
    QString keineDatei_;   // the reason for a path that is no regular file, read at first use
    std::function<QString()> jetzt_;
    std::unique_ptr<fieldmerge::clsTags_RW> leser_;
    std::unique_ptr<grids::LookupService> lookups_;
    // The statements every file runs, prepared once per run.
    struct Anweisungen;
    std::unique_ptr<Anweisungen> anweisungen_;
    std::array<std::int64_t, 3> leer_{};   // keys of the empty-name interpreter, composer, album
    std::mt19937 zufall_;
};

} // namespace einlesen
