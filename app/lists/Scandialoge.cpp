/*
 * Implements the scan dialogs: ScanDialog lays out the found count, the OK button, the current
 * title and a progress bar, and runs a four-state cycle, while each subclass supplies its query in
 * Suche. Showing the dialog resets the results and starts a 50 ms single-shot timer. Its timeout
 * runs Scanne, which calls Suche under a pointer object and then picks Gefunden or Nichts by
 * whether gefunden_ holds any IDs. Suche yields through processEvents, so a click during the scan
 * only sets abbruch_, which the loop checks. In the Gefunden state the button writes the IDs into
 * the named list through ListenDaten and shows that list through ListenModul.
 */
#include "lists/Scandialoge.h"

#include "lists/ListenDaten.h"
#include "lists/ListenModul.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/mainwindow/frmMain.h"

#include "jet/QtValue.h"

#include "common/clsMousePointer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/stat.h>

ScanDialog::ScanDialog(const QString& name, const QString& listenName, QWidget* parent)
    : QDialog(parent), listenName_(listenName)
{
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    lblGefunden_ = new QLabel(QStringLiteral("0"), this);
    lblGefunden_->setObjectName(QStringLiteral("lblGefunden"));
    QFont fett = lblGefunden_->font();
    fett.setBold(true);
    lblGefunden_->setFont(fett);
    okButton_ = new QPushButton(this);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setDefault(true);
    zeile->addWidget(label1_);
    zeile->addWidget(lblGefunden_);
    zeile->addStretch(1);
    zeile->addWidget(okButton_);
    l->addLayout(zeile);
    lblTitel_ = new QLabel(this);
    lblTitel_->setObjectName(QStringLiteral("lblTitel"));
    l->addWidget(lblTitel_);
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);
    l->addWidget(progressBar1_);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // Single-shot, so each showing starts one scan; Scanne also stops the timer first, in case it
    // is called directly.
    timer1_->setSingleShot(true);
    timer1_->setInterval(50);
    connect(timer1_, &QTimer::timeout, this, &ScanDialog::Scanne);
    connect(okButton_, &QPushButton::clicked, this, &ScanDialog::OKButton_Click);
    // The form text helpers run before the window title is built, because the title reads Text(4)
    // from texte_.
    basTools::SetzeFormTexte(this, texte_);
    basTools::ErfasseFormTexte(this);
    setWindowTitle(QApplication::applicationDisplayName() + Text(4));
    if (frmMain* haupt = frmMain::Instanz())
        setWindowIcon(haupt->ImageList1().value(QStringLiteral("Suchen")));
    // A fixed dialog frame: the window manager offers neither maximise nor minimise.
    setFixedSize(5895 / 15, sizeHint().height());
}

void ScanDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Every showing scans anew.
    gefunden_.clear();
    abbruch_ = false;
    listenID_ = -1;
    lblGefunden_->setText(QStringLiteral("0"));
    lblTitel_->setText(Text(ErsterTitelText()));
    progressBar1_->setValue(0);
    SetzeZustand(Zustand::Bereit);
    okButton_->setText(Text(SuchText()));
    timer1_->start();
}

// The button caption follows the state: Bereit and Sucht share the subclass's scan text, Gefunden
// uses entry 1 of texte_ and Nichts uses entry 0.
void ScanDialog::SetzeZustand(Zustand z)
{
    zustand_ = z;
    switch (z) {
    case Zustand::Bereit:
    case Zustand::Sucht:
        okButton_->setText(Text(SuchText()));
        break;
    case Zustand::Gefunden:
        okButton_->setText(Text(1));
        break;
    case Zustand::Nichts:
        okButton_->setText(Text(0));
        break;
    }
}

void ScanDialog::Scanne()
{
    timer1_->stop();
    // Guards against re-entry, since processEvents inside Suche can deliver another call while a
    // scan runs.
    if (zustand_ == Zustand::Sucht)
        return;
    SetzeZustand(Zustand::Sucht);
    gefunden_.clear();
    abbruch_ = false;
    try {
        // The pointer object lives only inside the try block, so it goes out of scope as soon as
        // Suche returns or throws.
        clsMousePointer zeiger;
        zeiger.SetPointer(11);
        Suche();
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung(), QMessageBox::Critical);
    }
    // This also runs after a caught error, so IDs collected before the failure still count as
    // found.
    SetzeZustand(gefunden_.isEmpty() ? Zustand::Nichts : Zustand::Gefunden);
}

void ScanDialog::OKButton_Click()
{
    // In Bereit and Sucht the click only raises abbruch_, which the scan loop sees at its next
    // check. In Gefunden it writes the list, and in Nichts it closes the dialog with accept.
    switch (zustand_) {
    case Zustand::Bereit:
    case Zustand::Sucht:
        abbruch_ = true;
        break;
    case Zustand::Gefunden:
        SchreibeListe();
        break;
    case Zustand::Nichts:
        accept();
        break;
    }
}

void ScanDialog::SchreibeListe()
{
    try {
        // FuelleListe returns the ID of the list named listenName_ after filling it with the found
        // title IDs. On failure the dialog stays open in Gefunden, so the button can try again.
        listenID_ = listen::ListenDaten(DB().TitelDB).FuelleListe(listenName_, gefunden_);
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung(), QMessageBox::Critical);
        return;
    }
    // The dialog is accepted before the list is shown, so the list window comes up after the
    // dialog has gone.
    accept();
    ListenModul::ZeigeSammelListe(listenID_);
}

void ScanDialog::closeEvent(QCloseEvent* e)
{
    // A close request is refused while Suche still works on this dialog's widgets through
    // processEvents.
    if (zustand_ == Zustand::Sucht) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void ScanDialog::reject()
{
    // Escape reaches reject; like closing, it is ignored while a scan runs.
    if (zustand_ != Zustand::Sucht)
        QDialog::reject();
}

// ---- duplicate titles ----

frmGleicheTitelUndInterpreten::frmGleicheTitelUndInterpreten(QWidget* parent)
    : ScanDialog(QStringLiteral("frmGleicheTitelUndInterpreten"), QStringLiteral("Gleicher Titel+Interpret"), parent)
{
    frmBilder::Instanz().MachBalkenKachel(this);
}

namespace {

// A group: a title text that is not Null (the empty text counts) and an interpreter with a name,
// held by more than one title. Largest groups first, then by text.
constexpr const char* kGruppen =
    "SELECT tblTitel.TagTitel AS TagTitel, tblTitel.InterpretID AS InterpretID, COUNT(tblTitel.TagTitel) AS Anzahl "
    "FROM tblTitel LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = tblTitel.InterpretID "
    "GROUP BY tblTitel.TagTitel, tblInterpreten.Interpret, tblTitel.InterpretID "
    "HAVING COUNT(tblTitel.TagTitel) > 1 AND tblInterpreten.Interpret <> ''";

} // namespace

// Counts the groups first, so the progress bar measures groups rather than titles. It then reads
// all titles of all groups in one joined query, sorted so that a group's rows are adjacent.
void frmGleicheTitelUndInterpreten::Suche()
{
    gruppen_ = 0;
    jet::Connection& db = DB().TitelDB;
    {
        jet::Recordset n = db.OpenRecordset(std::string("SELECT COUNT(*) FROM (") + kGruppen + ")");
        // The found label shows the number of groups, not titles: 3 groups of 2 titles show 3,
        // while gefunden_ ends with 6 IDs.
        gruppen_ = static_cast<int>(n.Fields(0).GetValue().AsInt());
    }
    // With no groups the title label is cleared, gefunden_ stays empty and Scanne ends in Nichts.
    if (gruppen_ == 0) {
        lblTitel_->clear();
        return;
    }
    progressBar1_->setMaximum(gruppen_);
    lblGefunden_->setText(QString::number(gruppen_));
    // The groups' titles in one read, group after group.
    jet::Recordset rs = db.OpenRecordset(
        std::string("SELECT t.TitelID, t.TagTitel, g.TagTitel, g.InterpretID FROM (") + kGruppen +
        ") AS g INNER JOIN tblTitel AS t ON t.InterpretID = g.InterpretID AND t.TagTitel = g.TagTitel "
        "ORDER BY g.Anzahl DESC, g.TagTitel, g.InterpretID, t.TitelID", {}, jet::LockType::ReadOnly);
    int fertig = 0;
    QString gruppe;
    bool erste = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        // The group key is the case-folded title text plus the interpreter ID, joined by a
        // separator character so the two parts cannot run together. Rows whose texts differ only
        // in letter case therefore do not advance the bar.
        const QString schluessel = jet::ToQString(rs.Fields(2).GetValue()).toCaseFolded() + QLatin1Char('\x1f') +
                                   QString::number(rs.Fields(3).GetValue().AsInt());
        // A new key means the previous group is complete: the bar advances by one, and only then
        // is the cancel flag checked. The break comes before the new row is appended, so a
        // cancelled scan keeps only whole groups in gefunden_.
        if (!erste && schluessel != gruppe) {
            progressBar1_->setValue(++fertig);
            if (abbruch_)
                break;
        }
        erste = false;
        gruppe = schluessel;
        gefunden_.append(rs.Fields(0).GetValue().AsInt());
        lblTitel_->setText(jet::ToQString(rs.Fields(1).GetValue()));
        // Lets paint events and the button's click through after every title.
        QCoreApplication::processEvents();
    }
    // Only a complete run fills the bar; after a cancel it stays at the number of finished groups.
    if (rs.Eof())
        progressBar1_->setValue(gruppen_);
}

// ---- missing sound files ----

frmLeichenSuchen::frmLeichenSuchen(QWidget* parent)
    : ScanDialog(QStringLiteral("frmLeichenSuchen"), QStringLiteral("Titel ohne Soundfile"), parent)
{
    frmBilder::Instanz().HalteZQKachel(this);
}

// A title counts as lost when its stored path is empty, cannot be stat'ed, or names a directory.
// Titles whose path is Null are never counted.
void frmLeichenSuchen::Suche()
{
    // Read fresh: another window may have changed the titles since the last scan.
    jet::Recordset rs =
        DB().TitelDB.OpenRecordset("SELECT TitelID, TagTitel, VollerPfad FROM tblTitel ORDER BY TitelID", {}, jet::LockType::ReadOnly);
    const qint64 n = rs.RecordCount();
    // An empty table leaves gefunden_ empty, so Scanne ends in Nichts.
    if (n == 0)
        return;
    // The bar's maximum is the row count, narrowed to int.
    progressBar1_->setMaximum(static_cast<int>(n));
    int stelle = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const jet::Value pfad = rs.Fields(2).GetValue();
        if (!pfad.IsNull()) {
            struct stat st {};
            const std::string p = pfad.AsText();
            if (p.empty() || ::stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
                gefunden_.append(rs.Fields(0).GetValue().AsInt());
                lblGefunden_->setText(QString::number(gefunden_.size()));
                lblTitel_->setText(jet::ToQString(rs.Fields(1).GetValue()));
            }
        }
        progressBar1_->setValue(++stelle);
        QCoreApplication::processEvents();
        // The cancel check comes after the bar advanced, so the title just checked has already
        // been counted.
        if (abbruch_)
            break;
    }
}
