#pragma once
// The editor of one lookup table (interpreters, composers, albums or genres): its entries in a
// tree, each expandable to the titles that point at it; renaming an entry, changing its other
// columns, merging it into the entry that already carries the typed name, deleting every entry
// no title uses, and a search in the entries' names with a history of ten words.
//
// The main window's table commands make a new window each time, show it and call InitTab.
// The window works on the program's one connection (DB().TitelDB).
#include "core/mainwindow/IKindfenster.h"
#include "grids/VTabsDaten.h"
#include "grids/VTabsModell.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;
class QTreeView;

class frmVTabsBearbeiten : public QWidget, public IKindfenster {
    Q_OBJECT
public:
    explicit frmVTabsBearbeiten(QWidget* parent = nullptr);
    ~frmVTabsBearbeiten() override;

    // Opens the editor on table `vTab` with key column `vID`; `vAnzgFelder` names the shown
    // columns joined by "," (the first is the name), e.g. "AlbumName, Label, IndustrieNummer, LCNR".
    Q_INVOKABLE void InitTab(QString vTab, QString vID, QString vAnzgFelder);

    // Opens the cell editor on the current cell (entries' shown fields only).
    void ShowCellEditor();
    // Hides the cell editor; unless `Cancel`, its text stays shown in the cell (not stored).
    void HideCellEditor(bool Cancel);
    // Commits the cell editor's text; true when it merged or was cancelled (the cell keeps
    // what it showed), false when the text was stored into the entry.
    bool SpeichereZelle();
    // Deletes every entry that no title uses, after asking.
    void LoescheAlleOhneTitel();
    // Searches the entries' names for the search box's word (from the entry after the current
    // one while the search continues).
    void Suchen();
    void AlleAuf();
    void AlleZu();
    void SetzeStrings() {}

    // IKindfenster: "Kopieren", "Ausschneiden", "Einfügen".
    unsigned Beantwortet() const override { return kEditMenu; }
    void EditMenu(const QString& aktion) override;

    // What tests look at.
    QTreeView* Gitter() const { return flxGrid_; }
    QComboBox* Suchbox() const { return cmbSuchen_; }
    QLineEdit* Zelleneditor() const { return txtCellEditor_; }
    QAction* Taste(const QString& schluessel) const;
    grids::VTabsModell* Modell() const { return modell_.get(); }
    grids::VTabsDaten* Daten() const { return daten_.get(); }
    bool SucheGehtWeiter() const { return weiter_; }
    QString Text(int n) const { return texte_.value(n); }

    // Replaceable beep (tests).
    static void SetzePiep(std::function<void()> piep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FuelleVTabGrid();
    void SetzeBreiten();
    void NimmInVerlauf();
    void SucheNeu();
    void ZeigeSuchzustand();
    void PlatziereEditor();
    void ZeigeFehler();
    void Schliessen();
    static void Piep();

    QStringList texte_;
    QString tabelle_, tabCaption_;
    std::unique_ptr<grids::VTabsDaten> daten_;
    std::unique_ptr<grids::VTabsModell> modell_;

    QToolBar* tbr_;
    QComboBox* cmbSuchen_;
    QTreeView* flxGrid_;
    QLineEdit* txtCellEditor_;

    bool weiter_ = false;
    bool platzGeladen_ = false;
    bool speichert_ = false;
    bool loescht_ = false;
    int editZeile_ = -1, editSpalte_ = -1;
    qint64 editSchluessel_ = -1;
};
