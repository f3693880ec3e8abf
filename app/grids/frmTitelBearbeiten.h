#pragma once
// The single-title editor: one title of tblTitel at a time with its tag texts, tempo, year,
// duration, folder, interpreter, album, composer, genre and five ratings.
//  - all titles (nothing set): every title in title order;
//  - one title (`TitelID` set, the player): that title only, with OK and without navigation;
//  - a grid's selection (property "Auswahl" set by the grid command): the selected titles in
//    the order of the selection, wrapping at both ends, or the grid's titles when none is selected.
// A change is written when the editor moves to another title, on OK and, after asking, on close,
// in one UPDATE together with the edit stamp, in one transaction with the lookup entries it makes.
#include "core/mainwindow/IFragtVorDemSchliessen.h"
#include "grids/LookupService.h"
#include "grids/TitelEditorRegeln.h"

#include <QStandardItemModel>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class QComboBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

class frmTitelBearbeiten : public QWidget, public IFragtVorDemSchliessen {
    Q_OBJECT
    Q_PROPERTY(qlonglong TitelID READ TitelID WRITE SetzeTitelID)
public:
    // The columns of the one-row model the controls are mapped onto.
    enum Spalte { TagTitel, BPM, TagJahr, Dauer, Ordner, Kommentar, Interpret, Album, Komponist, Genre,
                  Vorrang, Def2, Def3, Def4, Def5, AnzahlSpalten };

    explicit frmTitelBearbeiten(QWidget* parent = nullptr);
    ~frmTitelBearbeiten() override;

    qlonglong TitelID() const { return titelID_; }
    void SetzeTitelID(qlonglong id);
    void SetzeStrings() {}

    // Collects the titles of the mode and shows the first; false (after the message) when the
    // one title is not there, and the window closes.
    bool Starte();
    void Navigiere(grids::Titelgang::Schritt schritt);
    void Spielen();
    // Writes a pending change with its new lookup entries in one transaction, after every lookup
    // question; false (said) when a value was refused, the write failed, the title is gone from
    // the database, or the title could not be read back.
    bool Speichere();
    bool HatAenderung() const;
    // Asks "Die Änderung am Titel speichern?" when there is a change: saved, or dropped (the fields
    // show the title as stored again), true; "Abbrechen" or a save that failed, false.
    bool DarfSchliessen() override;
    void Ok();
    // Finds the first title (in the editor's order) whose title contains `text`; beeps when none.
    void SucheTitel(const QString& text);

    qint64 AktuellerTitel() const { return titel_.value(gang_.Position(), -1); }
    QString Positionstext() const;
    QLineEdit* Feld(Spalte s) const;
    QComboBox* Kombi(Spalte s) const;
    QSlider* Regler(int i) const { return sldBewertung_[i]; }
    QLineEdit* Suchfeld() const { return txtRecInfo_; }
    QPushButton* OkKnopf() const { return butOkay_; }
    QPushButton* NavKnopf(int i) const { return cmdRSNav_[i]; }
    QLabel* Festwert(int i) const { return lblFesteWerte_[i]; }

    static void SetzePiep(std::function<void()> piep);
    static void SetzeAbspieler(std::function<void(const QString&)> spieler);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class Modus { Alle, EinTitel, Gitter };
    // Shows the title at `pos` of the walk. The title is read whole before anything changes: a
    // read that fails throws and leaves the editor on the title its fields show; a title gone
    // from the database is said, and the editor stands on it with nothing to edit.
    void Lade(int pos);
    void ZeigeKeinenTitel(int pos);
    void SetzeBearbeitbar(bool an);
    // The fields as they are now count as stored (after a write whose re-read failed).
    void MerkeAlsGespeichert();
    void FuelleKombis();
    // Decides what a typed lookup text stands for, asking "Neu anlegen" when no entry has it;
    // writes nothing. "Behalten" puts the title's present entry back into the combo.
    grids::LookupService::Entscheidung LookupEntscheidung(grids::LookupService& dienst, Spalte s, const QString& text);
    QString T(int n, const char* ersatz) const;
    static void Piep();

    Modus modus_ = Modus::Alle;
    qlonglong titelID_ = 0;
    bool gestartet_ = false;
    bool suchtextGetippt_ = false;
    bool fragt_ = false;
    QStringList texte_;
    QVector<qint64> titel_;
    grids::Titelgang gang_{0, false};
    QString vollerPfad_;
    QVector<QVariant> original_;
    QStandardItemModel modell_;
    QDataWidgetMapper* mapper_;

    QLineEdit* txtTitelFeld_[5];
    QPlainTextEdit* txtKommentar_;
    QComboBox* dcbVTabs_[4];
    QSlider* sldBewertung_[5];
    QLabel* lblBewertungen_[5];
    QLabel* lblFesteWerte_[9];
    QLineEdit* txtDatNam_;
    QLineEdit* txtRecInfo_;
    QPushButton* cmdRSNav_[5];
    QPushButton* butOkay_;
};
