#pragma once
// What the title list window and the collection list window share: the two toolbars with their
// group labels, the list combo that puts the selected titles into a collection list, the grid
// with its controller, the 100 ms state timer that keeps buttons, the main window's popup
// entries and the caption current while the window is active, and the commands the main window
// sends to its active child. The two windows differ in how they open their rows.
#include "core/mainwindow/IKindfenster.h"
#include "grids/DatenGitter.h"
#include "grids/clsDataGrids.h"

#include <QStringList>
#include <QStyle>

#include <optional>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QTimer;
class QToolBar;

namespace listen {

class ListenFenster : public QWidget, public IKindfenster {
    Q_OBJECT
public:
    ListenFenster(const QString& name, QWidget* parent = nullptr);
    ~ListenFenster() override;

    unsigned Beantwortet() const override { return kEditMenu | kDatenMenueAktion | kPopUpSet; }
    void EditMenu(const QString& aktion) override;
    void DatenMenueAktion(const QString& aktion, bool flag = false) override;
    void PopUpSet(const QString& menue, std::int16_t* index = nullptr) override;
    void SetzeStrings() {}

    // Refills the list combo with every list, by name.
    void MachListenCombo();

    clsDataGrids& Controller() { return dg_; }
    grids::DatenGitter* Gitter() const { return gitter_; }
    QComboBox* Combo() const { return cmbListen_; }
    QToolBar* Toolbar1() const { return toolbar1_; }
    QToolBar* Toolbar2() const { return toolbar2_; }
    QAction* Knopf(const QString& key) const;
    QString Text(int n) const { return texte_.value(n); }
    // True once the window loaded its rows and attached its controller.
    bool Geladen() const { return geladen_; }
    qint64 Anzahl() const;

    // The state timer's step (runs every 100 ms while the window is active).
    void SLTimer_Timer();
    // The list combo: the user picked an entry; the focus leaves the combo; the add button.
    void cmbListen_Click();
    void cmbListen_Validate();
    void InListeEintragen();
    void Toolbar_ButtonClick(const QString& key);
    // The window became the active child, or stopped being it.
    void Form_Activate();
    void Form_Deactivate();
    // Every row is read: the caption gets its count.
    void ZeilenGelesen();
    // The caption's count, when the rows changed since it was last shown.
    void ZeigeAnzahl();

protected:
    // Opens and binds the rows; false after the failure was shown.
    virtual bool OeffneDaten() = 0;
    // The caption for `anzahl` rows; `ersteMal` at load.
    virtual void SetzeCaption(qint64 anzahl, bool ersteMal) = 0;
    // The controller's list number: -1, or the shown list's key.
    virtual int ListNr() const { return -1; }
    virtual bool IstSammelListe() const { return false; }
    // The text of the add-to-list label and the group labels (PH1, PH2, PH3).
    virtual QString LabelText() const = 0;
    virtual QStringList GruppenTexte() const = 0;
    // Before the window goes: the subclass's own unload.
    virtual void Entlade() {}
    // The rows read in steps stopped early, for the reason given.
    virtual void ZeigeLeseabbruch(const QString& beschreibung);
    // Whether the combo's pick adds titles (the collection list refuses its own list).
    virtual bool DarfHinzufuegen() const { return true; }

    void setVisible(bool sichtbar) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // Closes the window (its MDI frame too) once control is back in the event loop.
    void SchliesseSpaeter();
    // After the database was swapped: rows whose recordset closed are read again, with the
    // window's columns and sort.
    void LiesNachTausch();
    void BindeGitter(jet::Recordset rs);
    void PasteZustand();

    QStringList texte_;
    QString schluessel_;   // key of the stored position and layout
    qint64 gezeigt_ = 0;
    bool vorbereitet_ = false;

private:
    void Form_Load();
    void BaueToolbars();
    QAction* NeuerKnopf(QToolBar* leiste, const QString& key, QStyle::StandardPixmap bild);
    QAction* NeuerPlatzhalter(QToolBar* leiste, const QString& key, QWidget* inhalt);

    grids::DatenGitter* gitter_;
    clsDataGrids dg_;
    QToolBar* toolbar1_;
    QToolBar* toolbar2_;
    QComboBox* cmbListen_;
    QLabel* label1_;
    QList<QLabel*> lblTB1_;
    QTimer* slTimer_;
    bool comboWache_ = false;
    bool geladen_ = false;
    bool geoeffnet_ = false;   // the rows were read (or refused)
    bool verbunden_ = false;   // the window follows its frame's activation
    bool aktiv_ = false;
};

} // namespace listen
