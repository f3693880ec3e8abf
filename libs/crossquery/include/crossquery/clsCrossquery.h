#pragma once
// Crossquery: the combined search. The caller hands over the saved combined searches and all
// titles as two recordsets, the table of searchable fields, eighteen texts and the state of the
// previous search; InitData shows the search dialog modally and reports the outcome through
// the signal Fertig before it returns. The library reads and writes the database only through
// the two recordsets it is given.
#include "jet/Recordset.h"

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace crossquery {

// How the dialog was closed.
enum CQ_FertigWerte { Abbruch = 0, SucheAnzeigen = 1 };

// One searchable field. Its number is its index in the table: saved searches and the last
// state store it, so a caller keeps the order of its fields stable.
struct SuchFeld {
    QString spalte;   // the column as the condition names it ("TagTitel", "tblTitel.LetztesAbspiel")
    QString text;     // the chooser's text; a text that begins with "~" keeps the field out of it
    int typ = 0;      // ADO type code: 7 date, 200 and above text, anything else a number
};
using SuchFelder = std::vector<SuchFeld>;

// The dialog's texts by role: 0 caption and title of every box, 1 label of the saved-search
// box, 2 to 4 tool tips of "new", "save" and "delete", 5 and 6 of cancel and show, 7 to 10 of
// field, operator, value and connector lists, 11 "reload the changed search @1?", 12 prompt for
// a new name, 13 "name taken", 14 "rename (Yes) or save a copy (No) as @2?" (@1 a line break),
// 15 "overwrite @1?", 16 "saved", 17 "delete @1?" (@2 a line break).
using CQTexte = std::array<QString, 18>;

// How the dialog asks the user; the standard form uses QMessageBox and QInputDialog. Tests and
// callers may answer in their place.
struct Rueckfragen {
    std::function<QMessageBox::StandardButton(QWidget* eltern, QMessageBox::Icon symbol, const QString& titel,
                                              const QString& text, QMessageBox::StandardButtons knoepfe,
                                              QMessageBox::StandardButton standard)>
        frage;
    // A name typed into an input box; none when the box was cancelled.
    std::function<std::optional<QString>(QWidget* eltern, const QString& titel, const QString& aufforderung,
                                         const QString& vorgabe)>
        name;
    // Modal showing of the dialog (default: its own event loop until it closes).
    std::function<void(QDialog* dialog)> zeige;
    // The user's words for the error being handled (called inside the catch block): every error
    // the dialog shows carries them in its frame (default: the error's own text).
    std::function<QString()> fehlertext;

    static Rueckfragen Standard();
};

class clsCrossquery : public QObject {
    Q_OBJECT
public:
    explicit clsCrossquery(QObject* parent = nullptr);
    ~clsCrossquery() override;

    // Shows the dialog modally over the caller's recordsets. CQRS: the saved searches of
    // category 1, updatable. TDATRS: all titles, its Source the base query (a SELECT without
    // WHERE); the dialog counts over it and leaves it open with the last counted condition. Its
    // rows may still be coming when it is handed over: the dialog needs only its Source and
    // connection.
    // LSuche: the LetzteSuche of the previous Fertig, or empty. Fertig is emitted before this
    // returns; an error is shown with the library's own message and emits nothing.
    void InitData(jet::Recordset& CQRS, jet::Recordset& TDATRS, const SuchFelder& SuchFelderArr, const CQTexte& Texte,
                  const QString& LSuche, const QString& HilfeDatei = {}, int MaxZeilen = 10);

    // Replaces how questions, messages and the modal dialog are shown.
    void SetzeRueckfragen(Rueckfragen rueckfragen);
    // The tool tips of a refused value: no date, a date before 1 January 100 or after
    // 31 December 9999, a number beyond the column's type. Without them the library's own.
    void SetzeHinweise(const QStringList& hinweise) { hinweise_ = hinweise; }
    // Two messages about a value a field refuses: 0 a save refused, 1 unsaved rows about to be
    // left (Yes goes back to the field, No discards them); @1 the field, @2 the value, @3 the
    // reason, @4 a line break. Without them the library's own.
    void SetzeAblehnung(const QStringList& texte) { ablehnung_ = texte; }

    // The help file given to the last InitData.
    static QString HilfeDatei();

signals:
    // SuchRS is the TDATRS of the call; RSWhereStr "WHERE " and the condition, or empty;
    // SuchName the saved search loaded or saved last; LetzteSuche the state for the next call.
    // These carry the dialog's state also when the status is Abbruch.
    void Fertig(crossquery::CQ_FertigWerte status, jet::Recordset* SuchRS, const QString& RSWhereStr,
                const QString& SuchName, const QString& LetzteSuche);

private:
    Rueckfragen rueckfragen_;
    QStringList hinweise_;
    QStringList ablehnung_;
};

} // namespace crossquery
