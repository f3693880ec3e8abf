#pragma once
// The play-log window: what was played, or is planned, on a range of days within a window of
// hours, as a chart of days by hours (one box per play) or as a grid of the same rows. It reads
// one of the three logs for its range itself; two windows never share rows, counts or a grid.
// A title combo narrows the view to one title or to a free condition (the SQL editor's text, or
// the priority legend's ticks); the tool bar saves the shown plays as a playlist, copies their
// files for a CD, switches to the grid, opens the legend and plays the grid's selected rows.
#include "core/Fensterlauf.h"
#include "core/mainwindow/IKindfenster.h"
#include "grids/DatenGitter.h"
#include "grids/clsDataGrids.h"
#include "statistics/Logdaten.h"
#include "statistics/clsAbspieleAnzeigen.h"

#include "jet/Recordset.h"

#include <QColor>
#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QScrollBar;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class frmVorrangFarben;

class frmTitelAnzeige : public QWidget, public IKindfenster {
    Q_OBJECT
    Q_PROPERTY(QString Kopf READ Kopf WRITE SetzeKopf)
    Q_PROPERTY(int TitelNr WRITE SetzeTitelNr READ TitelNr)
    Q_PROPERTY(int LogListe WRITE SetzeLogListe READ LogListe)
public:
    explicit frmTitelAnzeige(QWidget* parent = nullptr);
    ~frmTitelAnzeige() override;

    // The log chosen last in any play-log window (0 real plays, 1 planned playlist, 2 planned
    // hours); a new window starts on it.
    static int& LogWahl();

    QString Kopf() const { return kopf_; }
    void SetzeKopf(const QString& kopf);
    int TitelNr() const { return titelNr_; }
    void SetzeTitelNr(int n) { titelNr_ = n; }
    int LogListe() const { return logListe_; }
    void SetzeLogListe(int n) { logListe_ = n; }

    // Presets range, hours and log before the window opens, and opens it; `LL` is the log.
    Q_INVOKABLE void SetzteAnzeigeDaten(const QString& AbDat, const QString& BisDat, int VonZeit, int BisZeit, int LL,
                                        const QString& Header);
    // The legend's condition over Vorrang: "" shows all titles.
    Q_INVOKABLE void SetzeVorrangFilter(const QString& Filter);
    Q_INVOKABLE void SetzeStrings() {}

    // IKindfenster
    unsigned Beantwortet() const override { return kDatenMenueAktion | kPopUpSet; }
    void DatenMenueAktion(const QString& aktion, bool flag = false) override;
    void PopUpSet(const QString& menue, std::int16_t* index = nullptr) override;

    // ---- What the controls do (the tests drive these) ----
    void NeueZeiten(int index);
    void Zoom(int knopf);
    void ScrollGeaendert(int wert);
    void DatumGeaendert(int index);
    void DatumVerlassen();
    void Navigiere(const QString& key);
    void LogGewaehlt(int eintrag);
    void TitelGewaehlt();
    void Werkzeug(const QString& key);
    void TAZ_TitelUnterMaus(qint64 logID, Qt::MouseButtons button, double x, double y);
    void ZeigeTitelInfo(qint64 logID, double x, double y);
    void SpieleTitelAusLog(qint64 logID);
    void timSongPlay_Timer();
    void timAktualisiere_Timer();
    void Form_Activate();
    void Form_Deactivate();
    // The refresh: reads the range, narrowed by the title choice, and draws. The rows come in
    // short steps; between them the event loop runs without user input (the window paints, the
    // timers tick). False after a failure that was shown; a reading given up because the window
    // closes or a newer refresh reads meanwhile shows nothing and is no failure.
    bool ZeigeAnzeigeNeu();
    void FuelleTitelCombo();
    void BoxenInGD();
    void SetzteLetzteTitelWahl();
    QString LogListSpaltenBreiten() const;

    // ---- What the window shows ----
    bool Geoeffnet() const { return geoeffnet_; }
    int Log() const { return logWahl_; }
    int TitelWahl() const { return titelWahl_; }
    QString AuswahlSQL() const { return auswahlSQL_; }
    QDate AbDat() const { return abDat_; }
    QDate BisDat() const { return bisDat_; }
    int VonZeit() const { return vonZeit_; }
    int BisZeit() const { return bisZeit_; }
    QString Text(int n) const { return texte_.value(n); }
    clsAbspieleAnzeigen* TAZ() const { return TAZ_; }
    // The grid and its rows, with the rows of the last refresh read in.
    grids::DatenGitter* Gitter();
    clsDataGrids& Controller() { return dg_; }
    jet::Recordset& Zeilen();
    QComboBox* LogCombo() const { return cmbLogListenWahl_; }
    QComboBox* TitelCombo() const { return cmbTitelWahl_; }
    QComboBox* ZeitCombo(int i) const { return cmbZeit_[i]; }
    QDateEdit* Datum(int i) const { return dtpDatum_[i]; }
    QScrollBar* Rollbalken() const { return VScroll1_; }
    QWidget* Zeichenflaeche() const { return picAbspiele_; }
    QLabel* TitelInfo() const { return lblTitelInfo_; }
    QAction* Knopf(const QString& key) const;
    bool GitterSichtbar() const;
    QTimer* Aktualisierer() const { return timAktualisiere_; }
    QTimer* SongPlayTakt() const { return timSongPlay_; }

    // Roads out that tests replace: the beep, and how a modal dialog is shown.
    static void SetzePiep(std::function<void()> piep);
    static void SetzeModalAnzeige(std::function<void(QDialog*)> anzeige);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    static QPointer<frmVorrangFarben>& Legende();
    void Oeffne();
    void BaueLeisten();
    QAction* NeuerKnopf(QToolBar* leiste, const QString& key, const QIcon& bild);
    void FuelleLogListenCombo();
    void FuelleZeitCombos();
    void SetzeScrolls();
    void SetzeZeiten(int von, int bis);
    void SetzeWochenTipps(int text);
    // A handler of the window under way that may let the event loop run (the opening, a reading of
    // the range, a box it shows; one may run inside another): the window is not deleted under it.
    // A close asked for meanwhile ends a reading and is made once the last handler has returned;
    // the main window closes only after that.
    class Arbeit {
    public:
        explicit Arbeit(frmTitelAnzeige& f);
        ~Arbeit();
        Arbeit(const Arbeit&) = delete;
        Arbeit& operator=(const Arbeit&) = delete;

    private:
        frmTitelAnzeige& f_;
        Fensterlauf lauf_;   // last: it ends after the window's close is queued
    };
    // What runs between two steps of a reading: the event loop without user input; false once the
    // window closes or a refresh newer than `stand` reads.
    Logdaten::Zwischenschritt Zwischenschritt(quint64 stand);
    void BindeGitter(jet::Recordset rs);
    // Reads and binds the rows of the last refresh when they are still to be read; a failure
    // shows its message and leaves the grid empty.
    void LiesOffeneZeilen();
    void NachBereichsAenderung();
    void Piep() const;
    void ZeigeFehler(const QString& text);
    // The rows of the last refresh, as the tools read them.
    jet::Recordset& Daten() { return Zeilen(); }
    int Zeile(const char* feld, qint64 wert);
    // The rows that hold play `logID`, and its row among them (-1: none). While the rows of the
    // last refresh are still to be read, only that play's row is read.
    jet::Recordset ZeileDesLogs(qint64 logID, int& zeile);

    QStringList texte_;
    QString kopf_;
    QDate abDat_, bisDat_;
    // The plays per title of the title list's last fill, kept until the refresh that follows it
    // reads the same range: the two then count once.
    struct Titelzahlen {
        int log;
        QDate ab, bis;
        int von, bisStunde;
        Logdaten::Bereich bereich;
    };
    std::optional<Titelzahlen> frischeTitelzahlen_;
    // The rows of the last refresh while nobody has needed them yet: the chart draws without them.
    std::optional<Logdaten::Zeilenabfrage> offeneZeilen_;
    int vonZeit_ = 0, bisZeit_ = 24;
    int titelWahl_ = 0;
    QString auswahlSQL_;
    bool beimAktualisieren_ = false;
    int arbeiten_ = 0;          // handlers under way (Arbeit)
    quint64 stand_ = 0;         // counts the refreshes: an older one still reading gives up
    bool schliessen_ = false;   // a close came while a handler was under way
    bool geoeffnet_ = false;
    bool geschlossen_ = false;  // closed: it neither opens nor reads any more
    bool voreingestellt_ = false;
    bool aktiv_ = false;
    int logWahl_ = 0;
    int titelNr_ = 0;
    int logListe_ = 0;
    qint64 letzteGespielt_ = 0;
    qint64 letzteHover_ = 0;

    QToolBar* tbarTools_;
    QToolBar* tbarNav_;
    QComboBox* cmbLogListenWahl_;
    QDateEdit* dtpDatum_[2];
    QComboBox* cmbZeit_[2];
    QComboBox* cmbTitelWahl_;
    QStackedWidget* stapel_;
    QWidget* picAbspiele_;
    QLabel* lblTitelInfo_;
    QScrollBar* VScroll1_;
    QToolButton* cmdZoom_[2];
    grids::DatenGitter* dgLogTitel_;
    clsDataGrids dg_;
    clsAbspieleAnzeigen* TAZ_;
    QTimer* timAktualisiere_;
    QTimer* timInfo_;
    QTimer* timSongPlay_;
    QPointer<QWidget> legende_;
};
