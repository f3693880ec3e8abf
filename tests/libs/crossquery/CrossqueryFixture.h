#pragma once
// A small titles database and the field table and texts the combined search works with.
#include "crossquery/clsCrossquery.h"
#include "support/TempDir.h"

#include "jet/Connection.h"
#include "jet/Recordset.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFocusEvent>
#include <QList>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cqtest {

void SorgeFuerApplication();

// Field 0 Größe (number), 1 TagTitel (text), 2 LetzteAenderung (date), 3 "~Vorrang" (hidden),
// 4 Interpret (text, through the join).
crossquery::SuchFelder Felder();
// "T0" .. "T17": each text names its role, so a test sees which one was shown.
crossquery::CQTexte Texte();

// Picks an entry as the user does (the combo's activated signal).
void Waehle(QComboBox* box, int index);
// Picks the entry with that text.
void WaehleText(QComboBox* box, const QString& text);

// A question answered by the test: records what was asked, answers from a queue (Yes when empty).
struct Antworten {
    QStringList gefragt;                         // the texts shown, in order
    QList<QMessageBox::StandardButton> knoepfe;  // answers, used front first
    QStringList namen;                           // names typed into the input box; "" cancels
    int eingaben = 0;
    crossquery::Rueckfragen Rueckfragen();
};

class Datenbank {
public:
    // Titles: "Rock 1" .. with sizes, dates and interpreters; see the .cpp for the rows.
    Datenbank();
    jet::Connection verbindung;
    // SELECT * FROM tblCrossquery WHERE SuchKategorie=1, updatable
    jet::Recordset Suchen();
    // The titles with their interpreter, the base query of the search
    jet::Recordset Titel();
    std::string basis;
    long long Anzahl(const std::string& where);
    // The same count through a connection of its own on the bare engine, without our layer.
    long long RohAnzahl(const std::string& where);

private:
    std::unique_ptr<testsupport::TempDir> ordner_;
    std::string datei_;
};

} // namespace cqtest
