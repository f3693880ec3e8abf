#pragma once
// The scan dialog: the user ticks folders in the tree, the sound files of the enabled formats are
// gathered, a delete password is made sure of, the ratings question is asked, and the scan enters
// the files into the database while a panel over the tree shows its counters. At the end it can
// open the new titles in a title list and list what could not be read or entered.
//
// One instance, without modality, owned by the main window. Gathering and scanning run inside the
// "Scannen" handler on the UI thread; meanwhile "Scannen" is refused, closing the window turns
// into a stop (the window closes when the run has returned), and ScanAktiv tells the main window
// to refuse the commands that close or replace the database.
#include "import/clsHoleDateien.h"
#include "import/clsScannen.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace einlesen {
class clsExplorerBaum;
} // namespace einlesen

class frmMusikDatenSuchen : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ScanAktiv READ ScanAktiv)
public:
    enum class Zustand { Start, Sammeln, Scannen, Fertig };

    explicit frmMusikDatenSuchen(QWidget* parent = nullptr);
    ~frmMusikDatenSuchen() override;

    // True while files are gathered or scanned.
    bool ScanAktiv() const { return zustand_ == Zustand::Sammeln || zustand_ == Zustand::Scannen; }
    Zustand AktuellerZustand() const { return zustand_; }
    Q_INVOKABLE void SetzeStrings() {}

    // The controls, by the names the language table addresses them with.
    QTreeWidget* tvwDir() const { return tvwDir_; }
    QCheckBox* chkUnterOrdner() const { return chkUnterOrdner_; }
    QPushButton* cmdScan() const { return cmdScan_; }
    QPushButton* cmdAbbruch() const { return cmdAbbruch_; }
    QPushButton* cmdNeuerScan() const { return cmdNeuerScan_; }
    QPushButton* cmdListeAnzeigen() const { return cmdListeAnzeigen_; }
    QPushButton* cmdFehlerListe() const { return cmdFehlerListe_; }
    QWidget* picScanInfo() const { return picScanInfo_; }
    QLabel* lblScanInfos() const { return lblScanInfos_; }
    QLabel* lblOrdnerSuche() const { return lblOrdnerSuche_; }
    QLabel* lblNichtGelesen() const { return lblNichtGelesen_; }
    QLabel* lblaktFile() const { return lblaktFile_; }
    QProgressBar* pbScan() const { return pbScan_; }
    einlesen::clsExplorerBaum& Baum() const { return *baum_; }
    // The scan of the last start (null before the first).
    einlesen::clsScannen* ScanIt() const { return ScanIt_.get(); }
    // The scan's start as the new-titles list's condition holds it.
    QString NeueTitelBedingung() const;
    // Folders and files of the last start that could not be read or entered, with the reason.
    QStringList NichtEingelesen() const;

    // Files per batch transaction of the scan (tests see the window mid-scan with few files).
    void SetzeScanBatch(int n) { scanBatch_ = n; }

    // The handlers, also for tests.
    void cmdScan_Click();
    void cmdAbbruch_Click();
    void cmdNeuerScan_Click();
    void cmdListeAnzeigen_Click();
    void cmdFehlerListe_Click();
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BaueFenster();
    void Form_Load();
    QString Text(int n) const { return texte_.value(n); }
    void FGET_Gelesen(int was, qint64 Flds, qint64 fls);
    void ScanIt_Gelesen(const QString& aktFileName, const einlesen::clsScannen::Zaehler& daten, int aktStatus);
    void ZeigeScanInfo();
    void Sammle();
    void StarteLauf();
    void ZuStart();

    QStringList texte_;
    std::unique_ptr<einlesen::clsExplorerBaum> baum_;
    std::unique_ptr<einlesen::clsHoleDateien> FGET_;
    std::unique_ptr<einlesen::clsScannen> ScanIt_;
    int OrdnerAnzahl_ = 0;
    QStringList DateiSammlung_;
    QList<einlesen::clsHoleDateien::NichtGelesen> nichtLesbareOrdner_;    // of the gathering
    QList<einlesen::clsHoleDateien::NichtGelesen> nichtLesbareDateien_;
    QElapsedTimer StartZeit_;
    QString ScanBeginn_;          // "YYYY-MM-DD HH:MM:SS"
    Zustand zustand_ = Zustand::Start;
    bool schliessenNachLauf_ = false;
    bool ersteAktivierung_ = true;
    int scanBatch_ = 0;           // 0: the scan's own

    QTreeWidget* tvwDir_;
    QWidget* Picture1_;
    QCheckBox* chkUnterOrdner_;
    QPushButton* cmdScan_;
    QPushButton* cmdAbbruch_;
    QPushButton* cmdNeuerScan_;
    QWidget* picScanInfo_;
    QLabel* lblHeadline_;
    QLabel* lblInfos_;
    QLabel* lblScanInfos_;
    QLabel* lblaktFile_;
    QLabel* lblNichtGelesen_;
    QPushButton* cmdListeAnzeigen_;
    QPushButton* cmdFehlerListe_;
    QProgressBar* pbScan_;
    QLabel* Image1_;
    QLabel* lblWarteHinweis_;
    QLabel* lblOrdnerSuche_;
    QTimer* Timer1_;
};
