#pragma once
// A table model over a recordset: one row per record in the recordset's present order (its sort
// and filter), one column per grid column, each bound to a field by its data field. A column can
// be written when its field belongs to the table the recordset writes and the column is not
// locked; joined lookup texts are read-only here. Every row has a key: the value of the key
// field (the title key, or a play's key in a play log), which survives a sort and a requery.
#include "grids/SpaltenLayout.h"

#include "jet/Recordset.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>

#include <chrono>

class QTimer;

namespace grids {

class RecordsetModell : public QAbstractTableModel {
    Q_OBJECT
public:
    // One step of reading: short enough that the grid paints and answers between steps. A list
    // opens with a first step as long (at least one row), so that where its slow rows lie
    // decides nothing.
    static constexpr std::chrono::milliseconds kLeseschritt{25};

    explicit RecordsetModell(QObject* parent = nullptr);

    // Binds the recordset; the columns become one per field (caption: the field's name). A
    // recordset still reading its rows (jet::Recordset::Reading) goes on reading in short steps
    // while the event loop runs; each step's rows are inserted at the end.
    void SetzeRecordset(jet::Recordset rs, const QString& schluesselFeld);
    // Rows are still coming.
    bool Liest() const;
    // Reads the rows still coming (under the wait pointer): for work that needs every row. The
    // rows come in the same short steps as before, one after the other, and the event loop does
    // not run between them: what the user does meanwhile waits in the queue and comes, in its
    // order and where it was made, once the work has returned. False when the list is not whole,
    // its reading stopped early (now or before): the rows read so far are not the result, and no
    // command may take them for it. False too when the model went away, was bound anew or lost
    // its recordset at the reading's end (the box that says why a list was cut short runs a
    // loop): the caller then touches nothing of it and gives up its command.
    [[nodiscard]] bool LiesAlles();
    // Why the reading stopped early (empty when it ended with the last row).
    const QString& AbbruchDesLesens() const { return abbruch_; }
    jet::Recordset& Recordset() { return rs_; }
    const QString& SchluesselFeld() const { return schluesselFeld_; }

    // The default columns of the bound recordset: one per field, in field order.
    QVector<Spalte> Vorgabespalten() const;
    const QVector<Spalte>& Spalten() const { return spalten_; }
    void SetzeSpalten(const QVector<Spalte>& spalten);
    // Changes one column's properties (caption, format, width ...).
    void SetzeSpalte(int spalte, const Spalte& s);
    // Moves column `von` so that it stands at `nach` (positions as after the move).
    void VerschiebeSpalte(int von, int nach);
    int Feld(int spalte) const { return felder_.value(spalte, -1); }
    bool IstSchreibbar(int spalte) const;

    // Tool tips of the headings and of the row selectors.
    void SetzeTipps(const QString& kopf, const QString& selektor)
    {
        tippKopf_ = kopf;
        tippSelektor_ = selektor;
    }

    // The row the grid stands on: its selector shows the marker.
    void SetzeAktuelleZeile(int zeile);

    // The rows changed order or content (sort, filter, requery): the view reads them anew.
    void Neu();
    // The bound recordset was read again (jet::Recordset::RequeryInSteps): the view reads its rows
    // anew, and the rows still to come come in steps as after the binding; a wait for every row
    // gives up, as the rows waited for are gone. `abbruch`: the reading was refused at its first
    // step, and the list stands cut short with that message as after a refusal in a later step.
    void NeuGelesen(const QString& abbruch = {});

    // Key of a row (0-based), or -1; the row of a key, or -1.
    qint64 Schluessel(int zeile) const;
    int ZeileVon(qint64 schluessel) const;

    // The text a cell shows (display format applied) and the stored value as text.
    QString Anzeigetext(int zeile, int spalte) const;
    QString Rohtext(int zeile, int spalte) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the value into the row's field (through to the base table); errors reach the caller
    // as jet::JetError.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A cell of the bound rows could not be read and shows empty: raised once for the rows as
    // bound or read again, after the drawing, so that the window can say why. A recordset that
    // was closed under the view (its database swapped) raises nothing: its window reads again.
    void Lesefehler(int nummer, const QString& beschreibung);
    // The rows of a recordset read in steps are all there (or the reading stopped:
    // AbbruchDesLesens).
    void LesenBeendet();

private:
    void MeldeLesefehler(int nummer, const QString& beschreibung) const;
    void LiesWeiter();
    void NimmNeueZeilen();
    void EndeDesLesens();

    jet::Value Wert(int zeile, int spalte) const;
    void BindeFelder();

    jet::Recordset rs_;
    QString schluesselFeld_;
    int schluesselIndex_ = -1;
    QString tippKopf_, tippSelektor_;
    int aktuelleZeile_ = -1;
    QVector<Spalte> spalten_;
    QVector<int> felder_;
    QVector<bool> schreibbar_;   // the field belongs to the table the recordset writes
    qint64 zeilen_ = 0;
    mutable QHash<qint64, int> zeileVon_;
    mutable bool zeilenGueltig_ = false;
    mutable bool lesefehlerGemeldet_ = false;
    QTimer* leser_;
    QElapsedTimer gezeigt_;   // since the rows read last joined the grid
    QString abbruch_;         // why the reading in steps stopped early
    bool abgebrochen_ = false;   // it did: the rows are not the whole list
    quint64 bindung_ = 0;        // counts the recordsets bound: a wait ends when it changes
};

} // namespace grids
