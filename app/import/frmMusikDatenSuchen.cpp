/*
 * Lets the user check folders in a tree, collects the sound files in them and enters those files
 * into the title database while counters are shown. zustand_ moves from Start to Sammeln, where
 * one clsHoleDateien runs per folder. It then moves to Scannen, where
 * clsScannen::SongsInDatenbankEintragen runs over the collected list under an info panel laid over
 * the tree, and finally to Fertig, where "neuer Scan" leads back to Start. The whole run is one
 * synchronous call inside cmdScan_Click, and the workers' signals update the labels as it goes. A
 * close during the run only sets schliessenNachLauf_ and the abort flags, and the window closes
 * once that call returns. A 100 ms timer keeps the Scan and list buttons enabled or disabled.
 */
#include "import/frmMusikDatenSuchen.h"

#include "common/FuelleParameter.h"
#include "common/clsMousePointer.h"
#include "core/Fensterlauf.h"
#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "import/clsExplorerBaum.h"
#include "import/clsHoleDateien.h"
#include "jet/Error.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Serves as the object name and as the form name in error texts.
const QString kName = QStringLiteral("frmMusikDatenSuchen");
// ScanBeginn_ is stored in this form, parsed back for the list heading and put into the new-titles
// filter.
const QString kIsoFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Places and sizes are in twips as designed; 15 twips to a pixel.
QRect Twips(int links, int oben, int breite, int hoehe)
{
    // Integer division truncates, so a width of 8475 twips gives 565 pixels.
    return QRect(links / 15, oben / 15, breite / 15, hoehe / 15);
}

QString Sekunden(const QElapsedTimer& t)
{
    // Turns elapsed milliseconds into seconds with two decimals in the current locale: 1234 ms
    // gives "1.23", or "1,23" in a German locale.
    return QLocale().toString(t.elapsed() / 1000.0, 'f', 2);
}

QString Zeilen(const QString& text)
{
    // Each @1 in a stored text becomes a line break, which gives multi-line labels.
    return QString(text).replace(QStringLiteral("@1"), QStringLiteral("\n"));
}

} // namespace

frmMusikDatenSuchen::frmMusikDatenSuchen(QWidget* parent) : QWidget(parent)
{
    setObjectName(kName);
    // The object is deleted after an accepted close; closeEvent ignores closes during a run, which
    // keeps it alive while the run's call still uses it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed single border without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Form_Load fills widgets, so they must exist first.
    BaueFenster();
    Form_Load();
}

frmMusikDatenSuchen::~frmMusikDatenSuchen() = default;

void frmMusikDatenSuchen::BaueFenster()
{
    QFont schrift(QStringLiteral("Verdana"));
    schrift.setPointSizeF(8.25);
    setFont(schrift);
    // Fixed at 565 by 450 pixels.
    setFixedSize(Twips(0, 0, 8475, 6750).size());

    tvwDir_ = new QTreeWidget(this);
    tvwDir_->setObjectName(QStringLiteral("tvwDir"));
    tvwDir_->setGeometry(Twips(0, 0, 5295, 6375));

    Picture1_ = new QWidget(this);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    Picture1_->setGeometry(Twips(0, 6360, 5295, 375));
    chkUnterOrdner_ = new QCheckBox(QStringLiteral("mit allen Unterordnern"), Picture1_);
    chkUnterOrdner_->setObjectName(QStringLiteral("chkUnterOrdner"));
    chkUnterOrdner_->setGeometry(Twips(120, 0, 2775, 375));
    chkUnterOrdner_->setChecked(true);
    cmdScan_ = new QPushButton(QStringLiteral("Scannen"), Picture1_);
    cmdScan_->setObjectName(QStringLiteral("cmdScan"));
    cmdAbbruch_ = new QPushButton(QStringLiteral("Abbrechen"), Picture1_);
    cmdAbbruch_->setObjectName(QStringLiteral("cmdAbbruch"));
    cmdNeuerScan_ = new QPushButton(QStringLiteral("neuer Scan"), Picture1_);
    cmdNeuerScan_->setObjectName(QStringLiteral("cmdNeuerScan"));
    // All three buttons share one place and one shows at a time: Scan at the start, Abbrechen
    // during a scan, "neuer Scan" after it.
    for (QPushButton* b : {cmdScan_, cmdAbbruch_, cmdNeuerScan_})
        b->setGeometry(Twips(2880, 0, 2415, 375));

    picScanInfo_ = new QWidget(this);
    picScanInfo_->setObjectName(QStringLiteral("picScanInfo"));
    picScanInfo_->setAutoFillBackground(true);
    lblHeadline_ = new QLabel(picScanInfo_);
    lblHeadline_->setObjectName(QStringLiteral("lblHeadline"));
    lblHeadline_->setGeometry(Twips(0, 240, 5295, 495));
    lblHeadline_->setAlignment(Qt::AlignCenter);
    QFont fett(QStringLiteral("Verdana"));
    fett.setPointSize(9);
    fett.setBold(true);
    lblHeadline_->setFont(fett);
    lblInfos_ = new QLabel(picScanInfo_);
    lblInfos_->setObjectName(QStringLiteral("lblInfos"));
    // The captions on the left and the numbers in lblScanInfos_ on the right line up line for
    // line.
    lblInfos_->setGeometry(Twips(120, 840, 2775, 3855));
    lblInfos_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblScanInfos_ = new QLabel(picScanInfo_);
    lblScanInfos_->setObjectName(QStringLiteral("lblScanInfos"));
    lblScanInfos_->setGeometry(Twips(3000, 840, 855, 3855));
    lblScanInfos_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont zahlen(schrift);
    zahlen.setBold(true);
    lblScanInfos_->setFont(zahlen);
    lblNichtGelesen_ = new QLabel(picScanInfo_);
    lblNichtGelesen_->setObjectName(QStringLiteral("lblNichtGelesen"));
    lblNichtGelesen_->setGeometry(Twips(120, 4500, 5055, 420));
    lblNichtGelesen_->setAlignment(Qt::AlignCenter);
    lblNichtGelesen_->setWordWrap(true);
    lblaktFile_ = new QLabel(picScanInfo_);
    lblaktFile_->setObjectName(QStringLiteral("lblaktFile"));
    lblaktFile_->setGeometry(Twips(120, 5040, 5055, 975));
    lblaktFile_->setAlignment(Qt::AlignCenter);
    lblaktFile_->setWordWrap(true);
    cmdListeAnzeigen_ = new QPushButton(QStringLiteral("Neue Titel anzeigen"), picScanInfo_);
    cmdListeAnzeigen_->setObjectName(QStringLiteral("cmdListeAnzeigen"));
    cmdListeAnzeigen_->setGeometry(Twips(960, 4920, 3135, 375));
    cmdFehlerListe_ = new QPushButton(QStringLiteral("Liste anzeigen"), picScanInfo_);
    cmdFehlerListe_->setObjectName(QStringLiteral("cmdFehlerListe"));
    cmdFehlerListe_->setGeometry(Twips(960, 5370, 3135, 375));
    pbScan_ = new QProgressBar(picScanInfo_);
    pbScan_->setObjectName(QStringLiteral("pbScan"));
    pbScan_->setGeometry(Twips(0, 6160, 5295, 300));
    pbScan_->setTextVisible(false);

    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setGeometry(Twips(5400, 120, 480, 480));
    Image1_->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(32, 32));
    lblWarteHinweis_ = new QLabel(this);
    lblWarteHinweis_->setObjectName(QStringLiteral("lblWarteHinweis"));
    lblWarteHinweis_->setGeometry(Twips(5400, 720, 2895, 3855));
    lblWarteHinweis_->setWordWrap(true);
    lblWarteHinweis_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblOrdnerSuche_ = new QLabel(this);
    lblOrdnerSuche_->setObjectName(QStringLiteral("lblOrdnerSuche"));
    lblOrdnerSuche_->setGeometry(Twips(5400, 4800, 3015, 1935));
    lblOrdnerSuche_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette blau = lblOrdnerSuche_->palette();
    blau.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblOrdnerSuche_->setPalette(blau);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    // Started only on the first show.
    Timer1_->setInterval(100);

    connect(cmdScan_, &QPushButton::clicked, this, [this] { cmdScan_Click(); });
    connect(cmdAbbruch_, &QPushButton::clicked, this, [this] { cmdAbbruch_Click(); });
    connect(cmdNeuerScan_, &QPushButton::clicked, this, [this] { cmdNeuerScan_Click(); });
    connect(cmdListeAnzeigen_, &QPushButton::clicked, this, [this] { cmdListeAnzeigen_Click(); });
    connect(cmdFehlerListe_, &QPushButton::clicked, this, [this] { cmdFehlerListe_Click(); });
    connect(Timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void frmMusikDatenSuchen::Form_Load()
{
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    basTools::SetzeFormTexte(this, texte_);
    if (basGlobal::EntwicklerModus)
        basTools::ErfasseFormTexte(this);
    // A fixed title stands in when form text 0 is empty.
    setWindowTitle(Text(0).isEmpty() ? QStringLiteral("Soundfiles in Datenbank einlesen") : Text(0));
    lblWarteHinweis_->setText(Zeilen(Text(3)));
    if (frmMain* haupt = frmMain::Instanz())
        setWindowIcon(haupt->ImageList1().value(QStringLiteral("DatenEinlesen")));
    basTools::LadeFormPos(this, false);
    lblOrdnerSuche_->clear();
    baum_ = std::make_unique<einlesen::clsExplorerBaum>();
    cmdAbbruch_->hide();
    cmdNeuerScan_->hide();
    // The tree object fills tvwDir_ with the folders.
    baum_->GibExplorerTVW(tvwDir_);
    picScanInfo_->hide();
    // Scan stays off until the timer finds a checked folder.
    cmdScan_->setEnabled(false);
}

void frmMusikDatenSuchen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Background and timer are set up on the first show only; later shows change nothing.
    if (ersteAktivierung_) {
        ersteAktivierung_ = false;
        // The main window's background picture behind the tree; the size is fixed, so once.
        int anzahl = 1;
        frmBilder::Instanz().MachZQKachel(this, anzahl);
        Timer1_->start();
    }
}

void frmMusikDatenSuchen::closeEvent(QCloseEvent* e)
{
    if (ScanAktiv()) {
        // The run's call is still on the stack: stop it; the window closes when it returns.
        schliessenNachLauf_ = true;
        if (FGET_)
            FGET_->SetzeAbbruch(true);
        if (ScanIt_)
            ScanIt_->SetzeAbbruch(true);
        e->ignore();
        return;
    }
    // The position is saved only on a close that is accepted.
    basTools::SpeichereFormPos(this);
    e->accept();
}

void frmMusikDatenSuchen::Timer1_Timer()
{
    bool eins = false;
    // Stops at the first checkable item found checked.
    for (QTreeWidgetItemIterator it(tvwDir_); *it && !eins; ++it)
        eins = ((*it)->flags() & Qt::ItemIsUserCheckable) && (*it)->checkState(0) == Qt::Checked;
    // Scan is enabled only in Start, so it stays off while collecting, scanning or finished.
    cmdScan_->setEnabled(eins && zustand_ == Zustand::Start);
    // The title list comes with a later module; until it is registered there is nothing to open.
    cmdListeAnzeigen_->setEnabled(Fensterregister::HatFenster(QStringLiteral("frmTitelliste")));
}

// Applies the timer's rule at once, even while the timer is stopped, so the button does not lag by
// up to 100 ms.
void frmMusikDatenSuchen::ZuStart()
{
    zustand_ = Zustand::Start;
    Timer1_Timer();
}

void frmMusikDatenSuchen::Sammle()
{
    clsMousePointer zeiger;
    zeiger.SetPointer(11);
    const bool unterordner = chkUnterOrdner_->isChecked();
    // With subfolders only the checked root nodes are passed, and GibFiles descends from them;
    // without subfolders each checked folder is read alone.
    const QStringList ordner = unterordner ? baum_->NurGecheckteWurzelKnoten() : baum_->NurGecheckteOrdner();
    OrdnerAnzahl_ = 0;
    DateiSammlung_.clear();
    nichtLesbareOrdner_.clear();
    nichtLesbareDateien_.clear();
    StartZeit_.start();
    const QString formate = basTools::HoleSFFormate();
    for (const QString& pfad : ordner) {
        ++OrdnerAnzahl_;
        // A new collector for each folder replaces, and so deletes, the previous one; FGET_ is
        // always the one closeEvent must stop.
        FGET_ = std::make_unique<einlesen::clsHoleDateien>();
        connect(FGET_.get(), &einlesen::clsHoleDateien::Gelesen, this,
                [this](int was, qint64 flds, qint64 fls, double) { FGET_Gelesen(was, flds, fls); });
        // Results add up across folders. An abort ends the loop but keeps what was gathered so
        // far.
        DateiSammlung_ += FGET_->GibFiles(pfad, formate, unterordner);
        nichtLesbareOrdner_ += FGET_->NichtLesbareOrdner();
        nichtLesbareDateien_ += FGET_->NichtLesbareDateien();
        if (FGET_->Abbruch())
            break;
    }
}

void frmMusikDatenSuchen::cmdScan_Click()
{
    // Refused while a run is on the stack (its handler yields, so the button could be reached).
    if (zustand_ != Zustand::Start)
        return;
    // closeEvent turns a close during the run into a stop; the main window waits for the run.
    const Fensterlauf lauf(
        this,
        [this] {
            // The same stop that closeEvent applies.
            schliessenNachLauf_ = true;
            if (FGET_)
                FGET_->SetzeAbbruch(true);
            if (ScanIt_)
                ScanIt_->SetzeAbbruch(true);
        },
        Fensterlauf::Schluss::Fenster);
    try {
        StarteLauf();
    } catch (...) {
        // Any exception from the run is shown here with this method's name.
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                       Systemmeldung::AktuelleFehlerbeschreibung(),
                                                       QStringLiteral("cmdScan_Click"), kName,
                                                       QStringLiteral("Formular")));
        // Back to a state the buttons lead out of: the start, or the panel with "neuer Scan".
        if (zustand_ == Zustand::Scannen) {
            zustand_ = Zustand::Fertig;
            cmdAbbruch_->hide();
            cmdNeuerScan_->show();
            Timer1_->start();
        } else {
            ZuStart();
        }
        // A close asked during the failed run is carried out now.
        if (schliessenNachLauf_)
            close();
    }
}

void frmMusikDatenSuchen::StarteLauf()
{
    zustand_ = Zustand::Sammeln;
    cmdScan_->setEnabled(false);
    Sammle();
    // A close asked while collecting ends the run here, before anything is written.
    if (schliessenNachLauf_) {
        ZuStart();
        close();
        return;
    }
    // Nothing found: back to the start with message Text(2).
    if (DateiSammlung_.isEmpty()) {
        ZuStart();
        basTools::ZeigeMsgBox(Text(2), windowTitle(), 1, std::nullopt, -1, this);
        return;
    }
    // A scan never starts while no delete password is set.
    if (!LoeschPasswort::IstGesetzt() && !LoeschPasswort::Waechter(this)) {
        ZuStart();
        basTools::ZeigeMsgBox(Text(20), windowTitle(), 1, std::nullopt, -1, this);
        close();
        return;
    }
    // The first button, Text(14), turns on mitZQTags.
    const bool mitZQTags = basTools::ZeigeMsgBox(Text(16) + QLatin1Char('\n') + Text(15), windowTitle(), 2,
                                                 QStringList{Text(14), Text(13)}, 1, this) == 0;

    zustand_ = Zustand::Scannen;
    Timer1_->stop();
    cmdAbbruch_->show();
    ZeigeScanInfo();
    // The clock restarts for the scan, and ScanBeginn_ is taken before any title is written so the
    // new-titles filter catches them all.
    StartZeit_.start();
    ScanBeginn_ = QDateTime::currentDateTime().toString(kIsoFormat);
    // ScanIt_Gelesen sets the value from counter 0, measured against this file count.
    pbScan_->setMaximum(static_cast<int>(DateiSammlung_.size()));
    pbScan_->setValue(0);
    // Each run gets a new scanner on the title database, and a positive scanBatch_ overrides its
    // batch size.
    ScanIt_ = std::make_unique<einlesen::clsScannen>(DB().TitelDB);
    if (scanBatch_ > 0)
        ScanIt_->SetzeBatchGroesse(scanBatch_);
    connect(ScanIt_.get(), &einlesen::clsScannen::Gelesen, this,
            [this](const QString& f, const einlesen::clsScannen::Zaehler& z, int s) { ScanIt_Gelesen(f, z, s); });
    // The panel shows before the first file; the scan yields only after its commits.
    QCoreApplication::processEvents();
    // A close asked during that event pass stops the scan before its first file.
    if (schliessenNachLauf_)
        ScanIt_->SetzeAbbruch(true);
    ScanIt_->SongsInDatenbankEintragen(DateiSammlung_, mitZQTags);
    // Fertig whatever way the scan ended; the panel stays until "neuer Scan".
    zustand_ = Zustand::Fertig;
    Timer1_->start();
    if (schliessenNachLauf_)
        close();
}

void frmMusikDatenSuchen::FGET_Gelesen(int was, qint64 Flds, qint64 fls)
{
    // The file count adds DateiSammlung_.size() because fls covers only the current folder's
    // collector, while DateiSammlung_ holds earlier folders' files. Example: 120 files from folder
    // 1 and 30 reported so far in folder 2 show 150.
    lblOrdnerSuche_->setText(QStringList{was == 0 ? Text(12) : Text(11),
                                         Text(10) + QString::number(OrdnerAnzahl_),
                                         Text(9) + QString::number(Flds),
                                         Text(8) + QString::number(fls + DateiSammlung_.size()),
                                         Text(7) + Sekunden(StartZeit_) + Text(6)}
                                 .join(QLatin1Char('\n')));
}

void frmMusikDatenSuchen::ZeigeScanInfo()
{
    // The panel covers exactly the tree, and the bar is pinned to its bottom edge.
    picScanInfo_->setGeometry(tvwDir_->geometry());
    frmBilder::Instanz().MachBalkenKachel(picScanInfo_);
    pbScan_->move(0, picScanInfo_->height() - pbScan_->height());
    lblHeadline_->setText(QStringLiteral("Lese Datei-Infos..."));
    lblHeadline_->setGeometry(0, 100 / 15, pbScan_->width(), lblHeadline_->height());
    lblInfos_->setText(Zeilen(Text(5)));
    lblScanInfos_->clear();
    lblaktFile_->clear();
    lblNichtGelesen_->hide();
    // The result controls stay hidden until the scan reports its end.
    cmdFehlerListe_->hide();
    cmdListeAnzeigen_->hide();
    picScanInfo_->show();
    picScanInfo_->raise();
}

void frmMusikDatenSuchen::ScanIt_Gelesen(const QString& aktFileName, const einlesen::clsScannen::Zaehler& daten,
                                         int aktStatus)
{
    QStringList werte;
    for (int i = 0; i < 8; ++i)
        werte.append(QString::number(daten.value(i)));
    // @1 is the line break and @2 to @9 are counters 0 to 7; the runs of @1 leave blank lines so
    // each number sits beside its caption in lblInfos_, with the elapsed seconds last.
    lblScanInfos_->setText(
        FuelleParameter(QStringLiteral("@2@1@3@1@1@1@4@1@5@1@1@6@1@7@1@8@1@9@1@1"),
                        QStringList{QStringLiteral("\n")} + werte) +
        Sekunden(StartZeit_));
    lblaktFile_->setText(aktFileName);
    pbScan_->setValue(static_cast<int>(daten.value(0)));
    // While the scan runs only the numbers change; any other status ends it and shows the results.
    if (aktStatus == einlesen::clsScannen::Laeuft)
        return;
    if (aktStatus == einlesen::clsScannen::Fehlgeschlagen)
        lblaktFile_->setText(FuelleParameter(Text(22), QStringList{ScanIt_ ? ScanIt_->Grund() : QString()}));
    // Shown only when counter 2 is above zero.
    cmdListeAnzeigen_->setVisible(daten.value(2) > 0);
    cmdListeAnzeigen_->setEnabled(Fensterregister::HatFenster(QStringLiteral("frmTitelliste")));
    // Unreadable items from collecting and files the scanner failed on are counted together.
    const qint64 ordner = nichtLesbareOrdner_.size();
    qint64 dateien = nichtLesbareDateien_.size();
    if (ScanIt_)
        dateien += ScanIt_->Fehlschlaege().size();
    const bool fehler = ordner + dateien > 0;
    lblNichtGelesen_->setText(FuelleParameter(Text(18), QStringList{QString::number(ordner), QString::number(dateien)}));
    lblNichtGelesen_->setVisible(fehler);
    cmdFehlerListe_->setVisible(fehler);
    cmdAbbruch_->hide();
    cmdNeuerScan_->show();
}

void frmMusikDatenSuchen::cmdAbbruch_Click()
{
    // The scan stops at its next check of the flag; the buttons swap at once, and
    // cmdNeuerScan_Click refuses while the scan is still active.
    if (ScanIt_)
        ScanIt_->SetzeAbbruch(true);
    cmdAbbruch_->hide();
    cmdNeuerScan_->show();
}

void frmMusikDatenSuchen::cmdNeuerScan_Click()
{
    if (ScanAktiv())
        return;
    // Unchecks and collapses every folder, then opens only the first top-level item.
    for (QTreeWidgetItemIterator it(tvwDir_); *it; ++it) {
        if ((*it)->flags() & Qt::ItemIsUserCheckable)
            (*it)->setCheckState(0, Qt::Unchecked);
        (*it)->setExpanded(false);
    }
    if (tvwDir_->topLevelItemCount() > 0)
        tvwDir_->topLevelItem(0)->setExpanded(true);
    cmdListeAnzeigen_->hide();
    cmdNeuerScan_->hide();
    cmdAbbruch_->hide();
    picScanInfo_->hide();
    lblOrdnerSuche_->clear();
    ZuStart();
}

QString frmMusikDatenSuchen::NeueTitelBedingung() const
{
    // Selects titles read in since the scan began, with the date between # as Jet SQL writes date
    // literals.
    return QStringLiteral("EingelesenAm >= #") + ScanBeginn_ + QLatin1Char('#');
}

void frmMusikDatenSuchen::cmdListeAnzeigen_Click()
{
    frmMain* haupt = frmMain::Instanz();
    // Does nothing before a scan has begun.
    if (!haupt || ScanBeginn_.isEmpty())
        return;
    try {
        const QString beginn =
            QLocale().toString(QDateTime::fromString(ScanBeginn_, kIsoFormat), QLocale::ShortFormat);
        QWidget* liste = haupt->OeffneKind(
            QStringLiteral("frmTitelliste"),
            {{QStringLiteral("Filter"), NeueTitelBedingung()},
             {QStringLiteral("Ueberschrift"), QApplication::applicationDisplayName() + Text(17) + beginn}});
        // This window closes only when the list actually opened.
        if (liste)
            close();
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                       Systemmeldung::AktuelleFehlerbeschreibung(),
                                                       QStringLiteral("cmdListeAnzeigen_Click"), kName,
                                                       QStringLiteral("Formular")));
    }
}

QStringList frmMusikDatenSuchen::NichtEingelesen() const
{
    // One "path: reason" line for each unreadable folder or file from collecting, then one for
    // each scanner failure.
    QStringList zeilen;
    for (const auto& n : nichtLesbareOrdner_ + nichtLesbareDateien_)
        zeilen.append(n.pfad + QStringLiteral(": ") + n.grund);
    if (ScanIt_)
        for (const auto& f : ScanIt_->Fehlschlaege())
            zeilen.append(f.pfad + QStringLiteral(": ") + f.grund);
    return zeilen;
}

void frmMusikDatenSuchen::cmdFehlerListe_Click()
{
    // A modeless dialog owned by this window and deleted on close; it shows the list as it stood
    // at the click.
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("frmNichtEingelesen"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Text(19));
    auto* text = new QPlainTextEdit(dialog);
    text->setReadOnly(true);
    text->setPlainText(NichtEingelesen().join(QLatin1Char('\n')));
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(ok, 0, Qt::AlignRight);
    dialog->resize(520, 300);
    dialog->show();
}
