#pragma once
// Search and replace in one column of a title grid. The grid command hands over the grid
// controller ("Auswahl"), whether to replace ("Ersetzen"), the current cell's text ("Suchtext")
// and the column's data field ("Spalte"); every hand-over sets the window up for that column.
// One window serves the whole program and stays open beside the list window. Every search works
// on the whole list: before each search and after each write it waits for the rows still coming.
// Once the list window has closed, searches beep as a search without a hit does and nothing is
// written, until a grid hands the window a grid again. While the search stands on a hit, "Ersetzen"
// writes the current row when it is a hit and the search's last step or the user's own choice of
// a row put it there (a sort and the list read again keep its title); a row the program moved to
// (a delete, the wheel's paging) is not written: the click finds from there, the row included. A
// value that would stay as it is is not written; a date is replaced in its stored form or in the
// locale's, as the user typed it. It goes on at the row that followed the replaced one before its
// write (by the row's own key), whatever the list read again does with the replaced title; a search
// that ran past the last row meets no further row until the text changes or the user moves the
// current row.
#include "grids/SpaltenSuche.h"

#include <QModelIndex>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class clsDataGrids;

class frmSuchenErsetzen : public QWidget {
    Q_OBJECT
public:
    explicit frmSuchenErsetzen(QWidget* parent = nullptr);
    // The program's one window (made on first use).
    static frmSuchenErsetzen* Instanz();

    void SetzeStrings() {}
    void Einrichten();
    // Find next; false when there is no (further) hit (beeps).
    bool Suche();
    // Selects every hit in the grid; the first becomes current.
    void SucheAlle();
    void Ersetze();
    void ErsetzeAlle();

    QLineEdit* Suchfeld() const { return txtSE_[0]; }
    QLineEdit* Ersatzfeld() const { return txtSE_[1]; }
    QPushButton* Knopf(int i) const { return cmdSE_[i]; }
    bool ErsatzSichtbar() const { return ersatzSichtbar_; }

    static void SetzePiep(std::function<void()> piep);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The searched column, looked up by its field at every use: the user moves and hides the
    // grid's columns beside the window (-1: the grid has none for the field).
    int Suchspalte(clsDataGrids* grid) const;
    // The cell a row is shown in: the searched column, or while it is hidden, the current column.
    QModelIndex Zelle(clsDataGrids* grid, int zeile) const;
    // Rows of the grid that are hits, from row `ab` on.
    int NaechsterTreffer(int ab) const;
    // Find next from row `ab` on (that row included), or, without it, from the current row.
    bool SucheAb(std::optional<int> ab);
    // Keeps the row the window's own last step left current. When the user has chosen a row since
    // (a click, a key), the search goes on from where the user went, over every row after it; when
    // the program put the current row on another title, that row is no hit of the search.
    void MerkeOrt(clsDataGrids* grid);
    void NimmNutzerOrt(clsDataGrids* grid);
    // The current row's key and title (-1, -1 for none): a play log shows a title in many rows.
    static QPair<qint64, qint64> OrtVon(clsDataGrids* grid);
    // The search stands on a hit, and the current row, wherever it is now, is one.
    bool AufEinemTreffer(clsDataGrids* grid) const;
    void ZeigeErsatzfeld();
    // Writes the new texts of the titles, with the stamp, in one transaction; lookup texts are
    // resolved once per distinct text. False when refused or failed (shown; nothing written).
    bool Schreibe(const QVector<QPair<qint64, QString>>& neu);
    // Makes the row with that key current, when the list holds it.
    void GeheZuZeile(qint64 schluessel);
    clsDataGrids* Grid() const;
    // The grid once every row of its list is there; null when there is none: without a list (a
    // beep when `piep`), or when the wait ended without a whole list (the list window said why).
    clsDataGrids* GanzesGitter(bool piep = true);
    QString T(int n, const char* ersatz) const;
    static void Piep();

    QStringList texte_;
    QString dataField_;
    bool gesperrt_ = false;
    bool trefferAktuell_ = false;
    bool vonVorn_ = true;
    // The last search ran past the last row: until the search text changes or the user moves the
    // current row, searches meet no row.
    bool amEnde_ = false;
    QPair<qint64, qint64> ort_{-1, -1};
    quint64 wahl_ = 0;   // the grid's count of the user's row choices at that step
    // Titles "Ersetzen" replaced since the search began: the list read again after a write may
    // show them further down, but in the order the search goes by they lie behind it.
    QSet<qint64> ersetzt_;
    bool ersatzSichtbar_ = false;
    QLineEdit* txtSE_[2];
    QLabel* lblSE_[2];
    QPushButton* cmdSE_[5];
    QLabel* lblInfo_;
};
