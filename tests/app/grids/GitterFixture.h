#pragma once
// A main database with a few titles and their lookups, opened as the data environment's main
// connection, and a host window showing them through the grid controller.
#include "TestUmgebung.h"
#include "TestWirt.h"

#include <QStringList>

#include <memory>
#include <optional>

class MitTitelgitter : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override;
    void TearDown() override;
    // The lookups and titles as SetUp made them, for a table of cases that each change them.
    void SetUpFrisch();

    // Opens a new host window (name as the key of its layout) over all titles.
    TestWirt* OeffneWirt(const QString& name = QStringLiteral("frmTitelliste"), bool zeigen = true);
    // Column position of a data field in the host's grid, -1 when none.
    int Spalte(const QString& feld) const;
    // The grid's columns' captions and data fields.
    QStringList Captions() const;
    QStringList DataFields() const;
    // A value of a title straight from the database.
    QString Wert(qint64 titelID, const std::string& spalte);
    // Moves the mouse over a column heading or a row selector (as the grid reports it).
    void UeberKopf(int spalte);
    void UeberSelektor(int sichtbareZeile);
    // Messages the own message box would have shown; the answer it gives.
    QStringList meldungen;
    QList<QStringList> knoepfe;
    int antwort = 0;
    int pieps = 0;
    QStringList gespielt;

    std::unique_ptr<TestWirt> wirt;
};
