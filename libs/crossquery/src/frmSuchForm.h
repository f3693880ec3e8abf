#pragma once
// The combined-search dialog: a toolbar with the saved searches and "new", "save", "delete",
// a column of query rows and a footer with cancel and show. Joins the rows' conditions into
// one condition, counts the matching titles whenever it changes (caption "<text 0> [n]"), and
// keeps saved combined searches in the caller's recordset.
#include "crossquery/clsCrossquery.h"

#include "crossquery/Zaehlabfrage.h"
#include "jet/Connection.h"

#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolBar;
class QVBoxLayout;

namespace crossquery {

class SQLAbfrageTB;
class SQLAbfrageZeile;

// The number of the error being handled (call inside a catch block): the database platform's
// number, else 0.
int FehlerNummer();
// `r` with the standard form of each answer it leaves empty.
Rueckfragen MitStandard(Rueckfragen r);

class frmSuchForm : public QDialog {
    Q_OBJECT
public:
    explicit frmSuchForm(QWidget* parent = nullptr);
    ~frmSuchForm() override;

    // All of these before Laden.
    void SetzeCrossqueryTabelle(jet::Recordset* rs) { cq_ = rs; }
    // Keeps the recordset's Source as the base query and its connection for counting. Its rows
    // may still be coming (jet::Recordset::Reading): the dialog reads none of them.
    void SetzeSuchTestTabelle(jet::Recordset* rs);
    void SetzeSuchFldArr(const SuchFelder& felder) { felder_ = felder; }
    void SetzeTexte(const CQTexte& texte) { texte_ = texte; }
    // Why a value is refused: no date, a date the engine cannot take, a number beyond the type.
    void SetzeHinweise(const QStringList& hinweise) { hinweise_ = hinweise; }
    // 0: a save refused for a field's value; 1: unsaved rows with such a field are to be left,
    // Yes goes back to it, No discards them. @1 the field, @2 the value, @3 the reason, @4 CR.
    void SetzeAblehnung(const QStringList& texte) { ablehnung_ = texte; }
    void SetzeLetzteSuche(const QString& start) { start_ = start; }
    void SetzeMaxZeilen(int n) { maxZeilen_ = n < 1 ? 1 : n; }
    // What `r` leaves empty is answered in the standard form.
    void SetzeRueckfragen(const Rueckfragen& r) { rueckfragen_ = MitStandard(r); }

    // Builds the rows, fills the saved-search box and restores the start state. Errors reach
    // the caller.
    void Laden();

    bool Anzeigen = false;
    // "WHERE " and the current condition, or empty.
    QString SQLString() const;
    // The state taken at closing, "|~|" and the current search's id, or -1 for none.
    QString LetzteSuche() const;
    QString SuchName() const { return suchName_; }
    // The visible rows that hold a condition (LF between rows), CR LF, "WHERE " and the
    // current condition.
    QString MachSpeicherString() const;

    // ---- What the user does (also for tests) ---------------------------------------------
    void NeueSuche();
    // False when nothing was written (declined, cancelled or refused by the database).
    bool SucheSpeichern();
    void SucheLoeschen();
    void Abbrechen();
    void ZeigeErgebnis();
    // The 250 ms button states.
    void Timer1_Timer();
    // Makes `bedingung` (the joined condition, without WHERE) the current one and counts its
    // titles as one guarded statement; a refusal of the guard is shown, the caption then has no count.
    void Zaehle(const QString& bedingung);

    SQLAbfrageZeile* Zeile(int i) const { return zeilen_.at(i); }
    int ZeilenAnzahl() const { return static_cast<int>(zeilen_.size()); }
    QComboBox* cmbCrossqueryn() const { return cmbCrossqueryn_; }
    QAction* Taste(const QString& key) const;
    QPushButton* cmdAbbruch() const { return cmdAbbruch_; }
    QPushButton* cmdAnzeigen() const { return cmdAnzeigen_; }
    QString Bedingung() const { return aktuell_; }
    // The last count (-1 when the database refused it) and how many counts were taken.
    qint64 Anzahl() const { return anzahl_; }
    int Zaehlungen() const { return zaehlungen_; }
    bool Geaendert() const { return geaendert_; }
    // A field of a visible row refuses its value: no count, no result, no saving.
    bool Abgelehnt() const { return abgelehnt_; }
    qint64 CrossqueryID() const { return id_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BaueOberflaeche();
    void ToolbarEinrichten();
    void ErsteAktivierung();
    void FuelleSuchCombo();
    void WaehleAktuelleImCombo();
    void LetzteSucheLaden();
    void FuelleZeilen(const QString& zustand);
    void SucheLaden();
    void ComboTextGeaendert(const QString& text);
    void ComboGewaehlt(int index);
    void VerbindeUndZaehle();
    void ZeigeAbgelehnt();
    void NeueZeile(int zeile, int uo);
    void Schliessen(bool anzeigen);
    bool FindeID(qint64 id);
    bool NameVergeben(const QString& name) const;
    // Every visible field judged as if it had been left; the first that refuses its value.
    SQLAbfrageTB* PruefeFelder(SQLAbfrageZeile** zeile);
    QString Ablehnungstext(int nummer, const SQLAbfrageZeile* zeile, const SQLAbfrageTB* box) const;
    void ZurueckZumFeld(SQLAbfrageTB* box);
    // Before the rows are replaced: changed rows are offered for saving; while a field refuses
    // its value the user goes back to it or discards them.
    enum class Ungespeichert { Weiter, Zurueck, Verworfen };
    Ungespeichert KlaereUngespeichertes();
    void ZeigeFehler(const QString& prozedur);
    QMessageBox::StandardButton Frage(QMessageBox::Icon symbol, const QString& text, QMessageBox::StandardButtons knoepfe,
                                      QMessageBox::StandardButton standard);

    jet::Recordset* cq_ = nullptr;
    jet::Recordset* titel_ = nullptr;
    jet::Connection verbindung_;
    std::string basisSQL_;
    std::optional<Zaehlabfrage> zaehler_;
    SuchFelder felder_;
    CQTexte texte_;
    QStringList hinweise_;
    QStringList ablehnung_;
    QString start_;
    int maxZeilen_ = 10;
    Rueckfragen rueckfragen_;

    QString aktuell_;
    qint64 anzahl_ = 0;
    int zaehlungen_ = 0;
    qint64 id_ = 0;
    QString suchName_;
    QString schlussStand_;
    bool aktiviert_ = false;
    bool geaendert_ = false;
    bool beschaeftigt_ = false;
    bool geladen_ = false;
    bool alleZaehlen_ = false;   // the titles were still being read when handed over
    bool abgelehnt_ = false;

    QToolBar* toolbar_ = nullptr;
    QLabel* lblCrossqueryn_ = nullptr;
    QComboBox* cmbCrossqueryn_ = nullptr;
    QVBoxLayout* zeilenLayout_ = nullptr;
    std::vector<SQLAbfrageZeile*> zeilen_;
    QPushButton* cmdAbbruch_ = nullptr;
    QPushButton* cmdAnzeigen_ = nullptr;
    QTimer* timer1_ = nullptr;
};

} // namespace crossquery
