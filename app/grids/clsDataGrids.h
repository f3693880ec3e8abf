#pragma once
// The grid controller every title grid runs through (title list, collection list, play log):
// attached once by init, it gives the grid its captions in the user's language (ratings by the
// user's names), the display formats, the user's stored column layout and the column popup,
// and answers the grid's events: edit gates and checks before a commit, lookup cells resolved
// to lookup entries, the edit stamp, multi-key sorting by heading clicks, range selection with
// Shift, play by double click, popups, tool tips and the wheel.
//
// Columns are found by their data field, never by caption: a rating named "ID" or like another
// column cannot move a write, a play or a lookup onto another field.
#include "grids/DatenGitter.h"
#include "grids/Gitterregeln.h"
#include "grids/ITitelAuswahl.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QWidget;

class clsDataGrids : public QObject, public grids::GitterBeobachter, public ITitelAuswahl {
    Q_OBJECT
    Q_INTERFACES(ITitelAuswahl)
public:
    explicit clsDataGrids(QObject* parent = nullptr);
    ~clsDataGrids() override;

    // Attaches the grid (already bound to its recordset) of window `InForm`; `ListNr` is the
    // collection list's key, -1 for other grids. False after a failure that was shown.
    bool init(QWidget* InForm, grids::DatenGitter* DG, int ListNr);

    void SetHoehe(int twips);
    void SetSelectRows(int modus) { selectRows_ = modus; }
    int SelectRows() const { return selectRows_; }
    void SetMachPopUps(bool an) { machPopUps_ = an; }
    bool MachPopUps() const { return machPopUps_; }
    grids::SelBookmarks& selbkm();
    QString selText() const;
    grids::DatenGitter* DG() const { return m_DG_; }
    void SetDG(grids::DatenGitter* dg);
    int ListNr() const { return m_ListNr_; }
    void SetzeStrings() {}

    // Column popup: "ausblenden" hides the column under the mouse; "Spalte" moves column `index`
    // to just left of it (a hidden column becomes visible). Stores the layout after a change.
    void PopUpSet(const QString& menu, int index = 0);
    void saveGridFormat();
    void loadGridFormat();   // remembers whether a stored layout was applied
    void KopiereSpaltenEigenschaften(int Von, int nach);
    void DGMachPopUpMenu(bool build);
    // A heading click on column `ColIndex` (Ctrl adds or turns a key).
    void DGSortieren(int ColIndex, bool strg);
    // The recordset's sort goes; the key list stays, so the next click continues from it.
    void KeineSortierung();
    // The selected rows' keys in selection order.
    QVector<qint64> GibRSBookMarksAusSel() const;

    // Text n of the controller's texts (empty when missing).
    QString Text(int n) const { return texte_.value(n); }
    // The title key of a row (by the TitelID field), -1 without one.
    qint64 TitelIDVonZeile(int zeile) const;

    // What the controller tracks of the mouse (for the popups and the window).
    int SpalteUnterMaus() const { return spalteUnterMaus_; }
    int ZeileUnterMaus() const { return zeileUnterMaus_; }
    qint64 AnkerBookmark() const { return ankerBookmark_; }

    // Replaceable roads out (tests): the beep, the player, the lookup resolution (field, new
    // text, old text, title key; true when the title now points at an entry with the text).
    using Abspieler = std::function<void(const QString& vollerPfad)>;
    using Aufloeser = std::function<bool(const QString& feld, const QString& neu, const QString& alt, qint64 titelID)>;
    static void SetzePiep(std::function<void()> piep);
    static void SetzeAbspieler(Abspieler spieler);
    void SetzeAufloeser(Aufloeser aufloeser) { aufloeser_ = std::move(aufloeser); }

    // ---- Commands on the selected titles ----
    // Runs command `was` ("Suchen", "Ersetzen", "TitelBearbeiten", "Aktualisieren",
    // "KeineSortierung", "NextSelected", "Export", "Kopieren", "Ausschneiden", "Einfügen",
    // "Taggen", "Splitten", "SongsLöschen", "BewertungÄndern", "DatenÄndern"; any other key does
    // nothing). `TBClick`: "Suchen" from the toolbar searches the grid's current column instead of
    // the one under the mouse. Nothing while another command runs; errors are reported here.
    Q_INVOKABLE void DatenMenueAktion(const QString& was, bool TBClick = false);
    // 1 selects every row, 2 inverts the selection, 3 empties it.
    void SelectSichtbareZeilen(int wie);
    // The Edit menu: "SelectAll", "SelectInvert", "Kopieren", "Ausschneiden", "Einfügen".
    Q_INVOKABLE void EditMenu(const QString& was);
    // Copies (cpy) or cuts the selected titles as the title clipboard text.
    void KopiereTitelAusListe(bool cpy = true);
    // Pastes the titles of a title clipboard text into the collection list the grid shows.
    void TitelInListeEinfuegen();
    // Adds the selected titles to the list chosen in `cmbListen` (item data: its ListenID).
    void TitelInListe(QComboBox* cmbListen);
    // Whether command `was` can run now: the window it opens is registered.
    bool KannAktion(const QString& was) const;
    bool AktionLaeuft() const { return aktionLaeuft_; }

    // ITitelAuswahl
    QVector<qint64> AusgewaehlteTitel() const override;
    jet::Recordset& TitelRecordset() override { return m_RS(); }
    void AktualisiereGitter() override;
    bool WarteAufGanzeListe() override;
    bool ListeDa() const override { return !gegangen_; }
    // The window of the grid closes: from now on no window beside the list works with it.
    void ListeGeht() { gegangen_ = true; }
    // The window bound new rows in place of rows whose recordset closed (its database swapped):
    // the sort the user chose applies to them again.
    void NeuGebunden();

    // The platform's message box for the list transfer (tests answer it): icon, title, text,
    // buttons, default button; returns the pressed button.
    using Systemfrage = std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString& titel, const QString& text,
                                                                  QMessageBox::StandardButtons, QMessageBox::StandardButton)>;
    static void SetzeSystemfrage(Systemfrage frage);

    // GitterBeobachter
    void MouseMove(Qt::MouseButtons buttons, QPoint pos) override;
    void Click(Qt::KeyboardModifiers mods) override;
    void DblClick() override;
    void MouseUp(Qt::MouseButton button, QPoint pos, QPoint globalPos) override;
    bool BeforeColEdit(int spalte, int taste) override;
    bool BeforeColUpdate(int zeile, int spalte, const QString& text, const QString& alterWert) override;
    void AfterColEdit() override;
    void Rad(int delta, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) override;
    bool KeyDown(int taste, Qt::KeyboardModifiers mods) override;

    // Every title of the grid in the recordset's order (the editors walk these without a selection).
    QVector<qint64> TitelInRecordsetFolge() const;

private:
    void SetzeBeschriftungen();
    void SetzeBewertungsNamen();
    void KoepfeGanz();
    void ZeigeSortierung(bool sortiert);
    void SchreibeStempel();
    // Why a typed text was refused, in the main window's status-bar panel while the cell stays in
    // edit; an empty text takes a reason shown before away again.
    void ZeigeGrund(const QString& text);
    QString Grundtext(grids::Ablehnung grund, const QString& text) const;
    void LiesNeu(qint64 titelID);
    // Where the view stood before its rows were read again: set again once the rows read reach it.
    struct Nachlesen {
        qint64 titel = -1;       // the current title; -1: none
        QString feld;            // the current cell's column, by its field: the user may move columns meanwhile
        qint64 oben = -1;        // the key of the top row; -1: left where the view starts
        int linkeSpalte = -1;    // the first column shown; -1: left as it is
        bool erreicht = false;   // top row and current title are set
    };
    // Reads the grid's rows again as they were first read: a condition's rows come in steps under
    // its guard while the user works. A refusal of the first step cuts the list short as one of a
    // later step does; any other failure reaches the caller.
    void LiesGitterNeu(const Nachlesen& ziel);
    // "Aktualisieren": the rows again, with the top row and the current title kept.
    void Aktualisiere();
    void NachDemNeuLesen();
    // The user moved the view during a reading again: the user's place is kept from now on.
    void NachNutzerzug();
    int ZeileVonTitel(qint64 titel) const;
    // The column of a field (the first column for none) and the field of a column.
    int SpalteVonFeld(const QString& feld) const;
    QString FeldVonSpalte(int spalte) const;
    void EntferneVerschwundene();
    QVector<QString> DataFields() const;
    grids::RecordsetModell* Modell() const { return m_DG_->Modell(); }
    jet::Recordset& m_RS() const { return m_DG_->Modell()->Recordset(); }
    void Piep() const;
    bool IstTitelAnzeige() const;
    void FuehreAus(const QString& was, bool TBClick, bool& halten);
    bool OeffneFenster(const QString& fenster, QList<QPair<QString, QVariant>> eigenschaften, bool haeltWache);
    void Suchen(bool ersetzen, bool TBClick);
    void NaechsteAusgewaehlte();
    void Exportiere();
    void LoescheAusgewaehlte();
    void NeuGelesen();
    bool TitelEintraegeAktiv(const char* eintrag, bool sichtbarStattAktiv) const;
    void ZelleKopieren(bool ausschneiden, bool ganzeZelle);
    void Meldung(int text, const char* ersatz, int typ, const QString& wert = {});

    QStringList texte_;
    QPointer<QWidget> MutterForm_;
    QPointer<grids::DatenGitter> m_DG_;
    int m_ListNr_ = -1;
    bool machPopUps_ = false;
    int selectRows_ = 0;
    int spalteUnterMaus_ = -1;
    int zeileUnterMaus_ = -1;
    bool amSpaltenrand_ = false;
    QPoint letzte_ {-1, -1};
    qint64 ankerBookmark_ = -1;
    grids::Sortierfolge sortierung_;
    grids::Radsumme radsumme_;
    Aufloeser aufloeser_;
    bool aktionLaeuft_ = false;
    bool gegangen_ = false;   // its window closed (ListeGeht)
    bool transferLaeuft_ = false;
    bool waehltAlle_ = false;
    bool layoutGelesen_ = false;   // a stored column layout was applied
    bool grundGezeigt_ = false;    // the status bar shows why an edit was refused
    int naechsteAuswahl_ = 0;
    QMetaObject::Connection auswahlVerbindung_;
    QMetaObject::Connection lesefehlerVerbindung_;
    QMetaObject::Connection zeilenVerbindung_, leseendeVerbindung_, nutzerzugVerbindung_;
    std::optional<Nachlesen> nachlesen_;   // a reading again under way that has not reached it yet
};
