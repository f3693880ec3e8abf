#pragma once
// The main window's side of the combined search: the command "mnuSucheKombi" (Ctrl+K and the
// toolbar's "Suchen") hands the saved combined searches, all titles, the field table, the texts
// and the user's last state to the Crossquery library; CQ_Fertig opens the result in a title
// list and stores the last state per user.
#include "crossquery/clsCrossquery.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class frmMain;
class TitelLeser;

class KombiSuche : public QObject {
    Q_OBJECT
public:
    explicit KombiSuche(frmMain* haupt);
    ~KombiSuche() override;

    // Registers the routine "mnuSucheKombi"; it runs on the main window's own KombiSuche.
    static void Registriere();
    // The one of this main window, made on first use; it lives as long as the window.
    static KombiSuche* Von(frmMain* haupt);

    void mnuSucheKombi_Click();
    void CQ_Fertig(crossquery::CQ_FertigWerte status, jet::Recordset* SuchRS, const QString& RSWhereStr,
                   const QString& SuchName, const QString& LetzteSuche);

    // The 21 searchable fields; their numbers are stored in saved searches and must not move.
    static crossquery::SuchFelder SuchFelderArr(const frmMain& haupt);
    // Text 0 the program's title and message 34, text k message 34 - k.
    static crossquery::CQTexte Texte(const frmMain& haupt);

    // The remembered result window (null once it was closed) and its condition.
    QWidget* Ergebnisfenster() const { return ergebnis_; }
    QString Ergebnisbedingung() const { return bedingung_; }
    // Tests answer the library's questions and show its dialog themselves.
    void SetzeRueckfragen(crossquery::Rueckfragen r) { rueckfragen_ = std::move(r); }
    // Reads all titles in steps while the dialog is open.
    TitelLeser* Leser() const { return leser_; }

private:
    QWidget* OeffneErgebnis();

    frmMain* haupt_;
    TitelLeser* leser_ = nullptr;
    std::unique_ptr<crossquery::clsCrossquery> CQ;
    QPointer<QWidget> ergebnis_;
    bool gemerkt_ = false;
    QString bedingung_;
    QString ueberschrift_;
    std::optional<crossquery::Rueckfragen> rueckfragen_;
    bool laeuft_ = false;
};
