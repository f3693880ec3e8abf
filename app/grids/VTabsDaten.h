#pragma once
// The data side of the lookup table editor: one lookup table's entries, each with the titles that
// point at it, read by two plain queries and grouped here; and the changes the editor makes:
// a cell's commit (rename, other column, or merge into the entry that already carries the name)
// and the clean-up of entries no title uses. Every change goes by the entry's key, on the
// program's one connection, and a change of several rows runs in one transaction.
//
// Kept entries are never renamed, merged away or deleted: the entries without a name that the
// core keeps for new titles (LeereStammdatenIDs), and the standard genres (keys 0 to 255).
//
// Errors of the database reach the caller as jet::JetError; a text that is not a number for a
// number column as KeineZahl. Nothing is changed by a failed call.
#include "grids/LookupService.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>
#include <stdexcept>

namespace grids {

class VTabsDaten {
public:
    struct Titel {
        qint64 titelID = 0;
        QString titel, jahr;
        QVariant vorrang;
    };
    struct Eintrag {
        qint64 schluessel = 0;
        QStringList werte;        // the shown fields, in order
        QVector<Titel> titel;     // ordered by title
    };
    // A text for a number column that is not a number.
    class KeineZahl : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The table of a table name, nothing for another name.
    static std::optional<LookupService::Art> ArtVonTabelle(const QString& tabelle);

    // `felder`: the shown fields (blanks around them are dropped); each must be a column of the
    // table that the editor may show (std::invalid_argument otherwise). The first is the name.
    VTabsDaten(jet::Connection& db, LookupService::Art art, const QStringList& felder);

    LookupService::Art Art() const { return art_; }
    const QStringList& Felder() const { return felder_; }

    // Reads the entries (ordered by name) and their titles anew.
    void Lade();
    const QVector<Eintrag>& Eintraege() const { return eintraege_; }
    // Position of the entry with that key, -1 when none.
    int ZeileVon(qint64 schluessel) const;

    bool IstStandardGenre(qint64 schluessel) const;
    bool IstLeererEintrag(qint64 schluessel) const;
    // Whether the entry's cells may be edited: no standard genre, no kept entry without a name.
    bool Editierbar(qint64 schluessel) const;

    enum class Ergebnis { Gespeichert, Zusammengefuehrt, Abgebrochen };
    // Asked before a merge of an entry that has titles (argument: the typed name); true merges.
    using MergeFrage = std::function<bool(const QString& text)>;
    // Commits `text` into shown field `feld` (0 = the name) of entry `schluessel`. A name that
    // another entry carries (compared as the lookup rules do) merges the entry into that one:
    // its titles are pointed at the other entry and it is deleted, in one transaction; `ziel`
    // gets the other entry's key; the entries held here follow (the edited one gone, the other
    // with all the titles). The question comes only when the entry has titles; a no keeps
    // everything. Other fields and free names are written as typed.
    Ergebnis SpeichereZelle(qint64 schluessel, int feld, const QString& text, const MergeFrage& frage,
                            qint64* ziel = nullptr);

    // Deletes every entry no title points at, except the kept ones, in one transaction;
    // `gemeldet` gets each deleted entry's name before its deletion. Returns the number deleted.
    int LoescheAlleOhneTitel(const std::function<void(const QString& name)>& gemeldet = {});

private:
    std::string Tabelle() const;
    std::string Schluessel() const;
    // The titles of every entry (or of entry `nur`), ordered by title.
    void LeseTitel(std::optional<qint64> nur, const std::function<void(qint64 schluessel, Titel t)>& ziel);

    jet::Connection& db_;
    LookupService::Art art_;
    QStringList felder_;
    QVector<Eintrag> eintraege_;
};

} // namespace grids
