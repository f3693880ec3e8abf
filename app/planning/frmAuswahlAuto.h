#pragma once
// The planning dialog: the user picks a source, narrows its pool with the rating sliders, the
// zero-value switch and the duration filter, sets the locks and the tempo steps and plans a date
// range into PlaylistLog, a number of hours into an .m3u file, or a preview of 14 titles. The
// pool's figures follow every change; showing them writes nothing but the dialog's own pool.
#include "planning/AuswahlAutoRegeln.h"
#include "planning/PlanungsFehler.h"
#include "planning/PlanungsUmgebung.h"
#include "planning/PoolTitel.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Bereichsregler;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
namespace planung {
class clsAuswahlBerechnen;
class clsPlayerInPLTitelPool;
class clsTitelPlanungPlaylist;
struct PlaylistEreignis;
} // namespace planung

class frmAuswahlAuto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AuswahlAktiv READ AuswahlAktiv)
public:
    // What the dialog takes from the world; empty members get the program's own.
    struct Welt {
        planung::PlanungsUmgebung planung;
        // Hands the planned .m3u to the player (the player window then waits for it to end).
        std::function<bool(const QString& datei)> spieleDatei;
    };

    explicit frmAuswahlAuto(QWidget* parent = nullptr, Welt welt = {});
    ~frmAuswahlAuto() override;

    // The main window may not show the dialog anew while this is true.
    bool AuswahlAktiv() const { return aktiv_; }
    Q_INVOKABLE void SetzeStrings() {}
    // Opens the statistics window for the planned period, when the program has one.
    Q_INVOKABLE void ZeigeTAZ();

    // The controls, by the names and indices the language table addresses them with.
    QComboBox* icbQuelle() const { return icbQuelle_; }
    QToolButton* optPlanungsArt(int i) const { return optPlanungsArt_[i]; }
    QGroupBox* fraPlanungArt(int i) const { return fraPlanungArt_[i]; }
    QDateEdit* dtpDatum(int i) const { return dtpDatum_[i]; }
    QCheckBox* chkBoxen(int i) const { return chkBoxen_[i]; }
    Bereichsregler* slidZeit() const { return slidZeit_; }
    QLabel* lblZeit(int i) const { return lblZeit_[i]; }
    QCheckBox* chkTitelAnzeige() const { return chkTitelAnzeige_; }
    QLineEdit* txtBPM(int i) const { return txtBPM_[i]; }
    QLineEdit* txtM3UName() const { return txtM3UName_; }
    QCheckBox* chkZeitraum(int i) const { return chkZeitraum_[i]; }
    Bereichsregler* sldFeature(int r) const { return sldFeature_[r]; }
    QCheckBox* chkFeature(int r) const { return chkFeature_[r]; }
    int SchalterWert(int r) const { return schalter_[r]; }
    QLabel* lblFeatLow(int r) const { return lblFeatLow_[r]; }
    QLabel* lblFeatHigh(int r) const { return lblFeatHigh_[r]; }
    QLabel* lblInfo(int i) const { return lblInfo_[i]; }
    QTreeWidget* lvwStreaming() const { return lvwStreaming_; }
    QProgressBar* fertigBalken() const { return fertigBalken_; }
    QPushButton* OKButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* chkTesten() const { return chkTesten_; }

    // Chooses the source of that key ("-3Sammel", "3Such"), as a click in the source box does.
    bool WaehleQuelle(const QString& schluessel);
    std::int64_t QuellenIDAktuell() const;
    // The control string of the controls.
    QString HoleExtraWerte() const;
    // The saved control state: 43 items and an empty one, joined by ";".
    QString HoleReglerStatus() const;
    // Runs a pool build that is waiting for quick changes to settle.
    void FuehreAusstehendenAufbauAus();
    int PoolAufbauten() const { return aufbauten_; }
    std::int64_t PoolGroesse() const;
    // The chosen planning mode: 0 days and hours, 1 a number of hours into an .m3u file.
    int PlanungsModus() const { return modus_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BaueFenster();
    void FuelleQuellen();
    void SetzeReglerStatus(bool wiederherstellen);
    void PoolAktualisieren();
    void ErzeugeTitelPool();
    void ZeigePoolDaten();
    void LeereInfos();
    void SetzeBox(int i, bool an);
    void Box_Click(int i);
    void SetzeSchalter(int r, int wert);
    void Schalter_Click(int r);
    void Regler_Bewegt(int r);
    void Zeit_Bewegt();
    void txtBPM_Change(int i);
    void txtBPM_Verlassen(int i);
    void Datum_Change();
    void Modus_Click(int i);
    void Timer1_Timer();
    void Cancel_Click();
    void Lauf(bool vorschau);
    short PruefeUeberschneidung();
    void TP_TitelGeplant(const planung::PlaylistEreignis& e);
    void LaufEnde();
    QString Text(int n) const { return strings_.value(n); }
    QString ModulText(const PlanungsMeldung& m) const;
    QDate Heute() const;

    Welt welt_;
    QStringList strings_;
    std::unique_ptr<planung::clsPlayerInPLTitelPool> pool_;
    std::shared_ptr<planung::clsAuswahlBerechnen> statistik_;
    std::vector<planung::PoolTitel> poolZeilen_;   // the rows the figures are computed from; empty between
    std::unique_ptr<planung::clsTitelPlanungPlaylist> tp_;
    std::optional<PlanungsMeldung> poolFehler_;

    bool aktiv_ = false;
    bool aktualisiert_ = false;
    bool vorschau_ = false;
    bool schliessenNachLauf_ = false;
    bool ortGeladen_ = false;
    int modus_ = 0;
    std::int64_t poolGroesse_ = -2;
    std::array<int, 2> angenommeneDauer_{0, 0};
    std::array<int, 5> schalter_{1, 0, 0, 0, 0};
    int aufbauten_ = 0;
    qint64 laufStart_ = 0;

    QComboBox* icbQuelle_;
    std::array<QToolButton*, 3> optPlanungsArt_{};
    QButtonGroup* modusGruppe_;
    std::array<QGroupBox*, 3> fraPlanungArt_{};
    std::array<QDateEdit*, 2> dtpDatum_{};
    std::array<QCheckBox*, 11> chkBoxen_{};
    Bereichsregler* slidZeit_;
    std::array<QLabel*, 2> lblZeit_{};
    QCheckBox* chkTitelAnzeige_;
    std::array<QLineEdit*, 7> txtBPM_{};
    QLineEdit* txtM3UName_;
    std::array<QCheckBox*, 2> chkZeitraum_{};
    QComboBox* cmbStreaming_;
    QPushButton* cmdStrSongsAnzeigen_;
    std::array<Bereichsregler*, 5> sldFeature_{};
    std::array<QCheckBox*, 5> chkFeature_{};
    std::array<QLabel*, 5> lblFeatName_{};
    std::array<QLabel*, 5> lblFeatLow_{};
    std::array<QLabel*, 5> lblFeatHigh_{};
    std::array<QLabel*, 13> lblInfo_{};
    QGroupBox* fraInfo_;
    QTreeWidget* lvwStreaming_;
    QProgressBar* fertigBalken_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* chkTesten_;
    QTimer* timer1_;
    QTimer* aufbauTimer_;
};
