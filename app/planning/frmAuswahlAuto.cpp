/*
 * Builds the automatic selection dialog, where the user picks a source (a list or a saved search),
 * a planning mode, rating sliders, locks, a length filter and a BPM check; it then rebuilds a
 * title pool from those settings and shows the pool's figures. Control changes go through
 * PoolAktualisieren, which restarts a short single-shot timer, so a burst of changes ends in one
 * ErzeugeTitelPool. That call has the pool object build its filter from HoleExtraWerte, and
 * ZeigePoolDaten then computes the figures with a fresh clsAuswahlBerechnen. The flag
 * aktualisiert_ blocks rebuilds while the code sets controls itself, and aktiv_ blocks them during
 * a run. Control state is saved as one semicolon string on close and restored by SetzeReglerStatus
 * during construction.
 */
#include "planning/frmAuswahlAuto.h"
#include "core/Taktgrenze.h"
#include "core/db/Takt.h"
#include "core/mainwindow/Fensterrahmen.h"

#include "core/db/DataEnvironment.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "planning/Bereichsregler.h"
#include "planning/PoolTitel.h"
#include "planning/WinampDienst.h"
#include "planning/clsAuswahlBerechnen.h"
#include "planning/clsPlayerInTitelPool.h"
#include "planning/clsTitelPlanungPlaylist.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace planung;

namespace {

// PoolAktualisieren restarts the single-shot aufbauTimer_ with this interval, so only the last
// change inside 40 ms reaches ErzeugeTitelPool.
constexpr int kAufbauVerzoegerungMs = 40;   // quick changes in a row make one pool build

// Saved searches get the content-view icon and lists get the folder icon, so the two kinds of
// source can be told apart in one combo box.
QIcon QuellenIcon(bool suche)
{
    return QApplication::style()->standardIcon(suche ? QStyle::SP_FileDialogContentsView : QStyle::SP_DirIcon);
}

// Names the widget and sets its ControlIndex property only for an index of 0 or more; -1 marks a
// control without an index. It returns the same pointer, so a widget can be created, named and
// stored in one expression.
template <class T>
T* Element(T* w, const QString& name, int index)
{
    w->setObjectName(name);
    if (index >= 0)
        w->setProperty("ControlIndex", index);
    return w;
}

} // namespace

// Each hook of welt_.planung that is left empty is filled from PlanungsUmgebung::System(). An
// empty spieleDatei falls back to SpieleFremdeDatei with false, so every hook can be called later
// without a check.
frmAuswahlAuto::frmAuswahlAuto(QWidget* parent, Welt welt) : QWidget(parent), welt_(std::move(welt))
{
    const PlanungsUmgebung system = PlanungsUmgebung::System();
    if (!welt_.planung.zufall)
        welt_.planung.zufall = system.zufall;
    if (!welt_.planung.jetzt)
        welt_.planung.jetzt = system.jetzt;
    if (!welt_.planung.dateiDa)
        welt_.planung.dateiDa = system.dateiDa;
    if (!welt_.spieleDatei)
        welt_.spieleDatei = [](const QString& d) { return SpieleFremdeDatei(d, false); };

    setObjectName(QStringLiteral("frmAuswahlAuto"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogListView));
    // BaueFenster must come first: it creates the layout on this, which the next line uses, and
    // every widget that SetzeFormTexte and the rest of the constructor touch.
    BaueFenster();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A failure while setting the form texts is swallowed, and the dialog keeps the texts built
    // into BaueFenster.
    try {
        basTools::SetzeFormTexte(this, strings_);
    } catch (...) {
    }
    setWindowTitle(QCoreApplication::applicationName() + Text(39));
    // While this is true, PoolAktualisieren and ErzeugeTitelPool return at once, so the many
    // control changes during setup start no pool build; it is reset before timer1_ starts.
    aktualisiert_ = true;
    pool_ = std::make_unique<clsPlayerInPLTitelPool>(DB().TitelDB, PoolQuellen::AusDatenumgebung(DB()),
                                                     welt_.planung.dateiDa);
    // Pool errors are only stored here. WaehleQuelle and ErzeugeTitelPool reset poolFehler_ before
    // a build and read it afterwards to show the message.
    pool_->Fehler = [this](const PlanungsMeldung& m) { poolFehler_ = m; };
    tp_ = std::make_unique<clsTitelPlanungPlaylist>(DB().TitelDB, welt_.planung);
    // The place is restored when the dialog is first shown, onto its child-window frame.

    FuelleQuellen();
    // The saved state is restored before the Box_Click loop, so the enabled states that loop sets
    // match the restored check boxes, which setChecked alone does not apply.
    SetzeReglerStatus(true);
    // Runs the dependency logic of each of the eleven boxes once; indices without a case in
    // Box_Click (4, 5, 6, 10) do nothing.
    for (int i = 0; i <= 10; ++i)
        Box_Click(i);
    // A start value only; the first tick of Timer1_Timer with an open pool replaces it with the
    // record count.
    poolGroesse_ = -2;
    // The five category names label the five sliders in order; a missing name leaves its label
    // empty, because value() returns an empty string past the end.
    const QStringList namen = basTools::HoleKatNamen();
    for (int r = 0; r < 5; ++r)
        lblFeatName_[r]->setText(namen.value(r));
    LeereInfos();
    aktualisiert_ = false;
    timer1_->start();
}

frmAuswahlAuto::~frmAuswahlAuto()
{
    // QWidget's destructor hides the dialog, which takes the focus from a box; the box then reports
    // editingFinished while this dialog's own members are already gone.
    for (QLineEdit* box : txtBPM_)
        box->removeEventFilter(this);
    // The signals of every child to this dialog are cut as well, so no lambda that captures this
    // can run after the members are gone.
    for (QObject* kind : findChildren<QObject*>())
        disconnect(kind, nullptr, this, nullptr);
}

// Creates every control and places it in the layout. The eleven chkBoxen_ are created together
// inside the first frame's block, and the seven txtBPM_ before the second frame, because later
// frames place boxes by index. The txtBPM_ roles by index are: 0 BPM delta, 1 delta step, 2 Vortag
// minutes, 3 hours to plan, 4 the streaming value, 5 and 6 the shortest and longest length in
// seconds.
void frmAuswahlAuto::BaueFenster()
{
    auto* haupt = new QHBoxLayout(this);
    fertigBalken_ = Element(new QProgressBar, QStringLiteral("fertigBalken"), -1);
    fertigBalken_->setOrientation(Qt::Vertical);
    fertigBalken_->setTextVisible(false);
    fertigBalken_->setValue(0);
    haupt->addWidget(fertigBalken_);
    auto* spalte = new QVBoxLayout;
    haupt->addLayout(spalte, 1);

    // Source and mode.
    auto* kopf = new QHBoxLayout;
    icbQuelle_ = Element(new QComboBox, QStringLiteral("icbQuelle"), -1);
    icbQuelle_->setEditable(false);
    icbQuelle_->setPlaceholderText(QStringLiteral("Liste wählen..."));
    icbQuelle_->setMinimumWidth(260);
    kopf->addWidget(icbQuelle_, 1);
    modusGruppe_ = new QButtonGroup(this);
    const char* tipps[3] = {"Playliste für bestimmtes Datum+Zeit planen...", "Playliste für bestimmte Zeit planen...",
                            "Playlistendaten für Streaming einrichten ..."};
    const QStyle::StandardPixmap bilder[3] = {QStyle::SP_FileDialogDetailedView, QStyle::SP_MediaPlay,
                                              QStyle::SP_BrowserReload};
    for (int i = 0; i < 3; ++i) {
        auto* b = Element(new QToolButton, QStringLiteral("optPlanungsArt"), i);
        b->setCheckable(true);
        b->setIcon(style()->standardIcon(bilder[i]));
        b->setToolTip(QString::fromUtf8(tipps[i]));
        modusGruppe_->addButton(b, i);
        kopf->addWidget(b);
        optPlanungsArt_[i] = b;
    }
    optPlanungsArt_[0]->setChecked(true);
    // The streaming mode button is hidden, so that mode cannot be picked by click;
    // SetzeReglerStatus can still select it through Modus_Click(2).
    optPlanungsArt_[2]->hide();
    spalte->addLayout(kopf);

    // The three mode frames.
    fraPlanungArt_[0] = Element(new QGroupBox(QStringLiteral("Datum + Zeit planen")), QStringLiteral("fraPlanungArt"), 0);
    {
        auto* g = new QGridLayout(fraPlanungArt_[0]);
        for (int i = 0; i < 2; ++i) {
            dtpDatum_[i] = Element(new QDateEdit, QStringLiteral("dtpDatum"), i);
            dtpDatum_[i]->setCalendarPopup(true);
            dtpDatum_[i]->setDate(QDate::currentDate());
            g->addWidget(dtpDatum_[i], 0, i);
        }
        // All eleven boxes are made here, before any frame that places one of them; the frames
        // below only set the texts and positions of their boxes.
        for (int i = 0; i < 11; ++i)
            chkBoxen_[i] = Element(new QCheckBox, QStringLiteral("chkBoxen"), i);
        chkBoxen_[3]->setText(QStringLiteral("heute"));
        chkBoxen_[1]->setText(QStringLiteral("ganzer Tag"));
        g->addWidget(chkBoxen_[3], 0, 2);
        // Hours from 0 to 24. StundenBereich corrects each selection the user makes, as it does
        // for the ranges SetzeReglerStatus sets.
        slidZeit_ = Element(new Bereichsregler(0, 24), QStringLiteral("slidZeit"), -1);
        slidZeit_->korrektur = StundenBereich;
        slidZeit_->SetzeGriffTasten(true);
        g->addWidget(slidZeit_, 1, 0, 1, 2);
        g->addWidget(chkBoxen_[1], 1, 2);
        auto* zeiten = new QHBoxLayout;
        for (int i = 0; i < 2; ++i)
            lblZeit_[i] = Element(new QLabel(QStringLiteral("0")), QStringLiteral("lblZeit"), i);
        auto* bis = Element(new QLabel(QStringLiteral("Bis")), QStringLiteral("lblBis"), -1);
        auto* uhr = Element(new QLabel(QStringLiteral("Uhr")), QStringLiteral("lblUhr"), -1);
        zeiten->addWidget(lblZeit_[0]);
        zeiten->addWidget(bis);
        zeiten->addWidget(lblZeit_[1]);
        zeiten->addWidget(uhr);
        zeiten->addStretch();
        g->addLayout(zeiten, 2, 0, 1, 2);
        chkTitelAnzeige_ = Element(new QCheckBox(QStringLiteral("nach Auswahl zur Statistik wechseln")),
                                   QStringLiteral("chkTitelAnzeige"), -1);
        chkTitelAnzeige_->setChecked(true);
        g->addWidget(chkTitelAnzeige_, 3, 0, 1, 3);
    }
    fraPlanungArt_[1] = Element(new QGroupBox(QStringLiteral("Zeitraum planen")), QStringLiteral("fraPlanungArt"), 1);
    // Every number box has this dialog as its event filter, which refuses keys that would give a
    // non-number.
    for (int i = 0; i < 7; ++i) {
        txtBPM_[i] = Element(new QLineEdit, QStringLiteral("txtBPM"), i);
        txtBPM_[i]->installEventFilter(this);
        txtBPM_[i]->setMaximumWidth(60);
    }
    {
        auto* g = new QGridLayout(fraPlanungArt_[1]);
        // At most three digits of hours.
        txtBPM_[3]->setMaxLength(3);
        g->addWidget(txtBPM_[3], 0, 0);
        g->addWidget(Element(new QLabel(QStringLiteral("Stunden")), QStringLiteral("lblStunden"), -1), 0, 1);
        txtM3UName_ = Element(new QLineEdit, QStringLiteral("txtM3UName"), -1);
        txtM3UName_->setToolTip(QStringLiteral("Ohne die Zeichen \\ / : * ? \" < > |"));
        // Stays disabled until txtBPM_Change sees an hour count above 0 in txtBPM_[3].
        txtM3UName_->setEnabled(false);
        g->addWidget(txtM3UName_, 1, 0, 1, 3);
        for (int i = 0; i < 2; ++i)
            chkZeitraum_[i] = Element(new QCheckBox, QStringLiteral("chkZeitraum"), i);
        chkZeitraum_[0]->setText(QStringLiteral("Playliste sofort spielen"));
        chkZeitraum_[0]->setChecked(true);
        chkZeitraum_[1]->setText(QStringLiteral("Statistik anzeigen"));
        g->addWidget(chkZeitraum_[0], 2, 0, 1, 3);
        g->addWidget(chkZeitraum_[1], 3, 0, 1, 3);
    }
    fraPlanungArt_[2] = Element(new QGroupBox(QStringLiteral("Streaming planen")), QStringLiteral("fraPlanungArt"), 2);
    {
        auto* g = new QHBoxLayout(fraPlanungArt_[2]);
        cmbStreaming_ = Element(new QComboBox, QStringLiteral("cmbStreaming"), -1);
        chkBoxen_[10]->setText(QStringLiteral("Standard-Streaming!"));
        txtBPM_[4]->setMaxLength(2);
        cmdStrSongsAnzeigen_ = Element(new QPushButton(QStringLiteral("anzeigen")), QStringLiteral("cmdStrSongsAnzeigen"), -1);
        g->addWidget(cmbStreaming_);
        g->addWidget(chkBoxen_[10]);
        g->addWidget(txtBPM_[4]);
        g->addWidget(cmdStrSongsAnzeigen_);
    }
    for (int i = 0; i < 3; ++i)
        spalte->addWidget(fraPlanungArt_[i]);
    fraPlanungArt_[1]->hide();
    fraPlanungArt_[2]->hide();

    auto* mitte = new QHBoxLayout;
    spalte->addLayout(mitte);
    // Rating sliders.
    auto* fraAuswahl = Element(new QGroupBox(QStringLiteral("Auswahl")), QStringLiteral("fraAuswahl"), -1);
    {
        auto* g = new QGridLayout(fraAuswahl);
        for (int r = 0; r < 5; ++r) {
            chkFeature_[r] = Element(new QCheckBox, QStringLiteral("chkFeature"), r);
            lblFeatName_[r] = Element(new QLabel, QStringLiteral("lblFeatName"), r);
            lblFeatLow_[r] = Element(new QLabel(QStringLiteral("1")), QStringLiteral("lblFeatLow"), r);
            lblFeatHigh_[r] = Element(new QLabel(QStringLiteral("1")), QStringLiteral("lblFeatHigh"), r);
            sldFeature_[r] = Element(new Bereichsregler(1, 10), QStringLiteral("sldFeature"), r);
            sldFeature_[r]->SetzeAuswahl({1, 9});   // a new user starts with the whole range
            sldFeature_[r]->SetzeGriffTasten(true);
            lblFeatHigh_[r]->setText(QStringLiteral("10"));
            g->addWidget(chkFeature_[r], r, 0);
            g->addWidget(lblFeatName_[r], r, 1);
            g->addWidget(lblFeatLow_[r], r, 2);
            g->addWidget(sldFeature_[r], r, 3);
            g->addWidget(lblFeatHigh_[r], r, 4);
        }
        // Slider 0 (Vorrang) is always in use: its check box is forced on, disabled and hidden,
        // and SetzeSchalter keeps its switch at 1 or more.
        chkFeature_[0]->setChecked(true);
        chkFeature_[0]->setEnabled(false);
        chkFeature_[0]->hide();
        chkBoxen_[8]->setText(QStringLiteral("alle"));
        chkBoxen_[8]->setToolTip(QStringLiteral("aktiviert alle Regler!"));
        chkBoxen_[9]->setText(QStringLiteral("mit 0-Werten"));
        g->addWidget(chkBoxen_[8], 5, 0, 1, 2);
        g->addWidget(chkBoxen_[9], 5, 2, 1, 3);
    }
    mitte->addWidget(fraAuswahl, 1);

    auto* rechts = new QVBoxLayout;
    mitte->addLayout(rechts);
    auto* fraSperren = Element(new QGroupBox(QStringLiteral("Sperren")), QStringLiteral("fraSperren"), -1);
    {
        auto* g = new QGridLayout(fraSperren);
        chkBoxen_[5]->setText(QStringLiteral("Titel/-Gruppe"));
        chkBoxen_[5]->setChecked(true);
        chkBoxen_[6]->setText(QStringLiteral("Interpreten/-Gruppe"));
        chkBoxen_[6]->setChecked(true);
        chkBoxen_[2]->setText(QStringLiteral("Vortag"));
        // Defaults to 30 minutes and is enabled only while box 2 (Vortag) is checked.
        txtBPM_[2]->setText(QStringLiteral("30"));
        txtBPM_[2]->setEnabled(false);
        txtBPM_[2]->setToolTip(QStringLiteral("Zeit +/- in der der Song nicht am Vortag gelaufen sein darf"));
        chkBoxen_[4]->setText(QStringLiteral("ohne Soundfile"));
        chkBoxen_[4]->setChecked(true);
        g->addWidget(chkBoxen_[5], 0, 0, 1, 3);
        g->addWidget(chkBoxen_[6], 1, 0, 1, 3);
        g->addWidget(chkBoxen_[2], 2, 0);
        g->addWidget(txtBPM_[2], 2, 1);
        g->addWidget(Element(new QLabel(QStringLiteral("Min")), QStringLiteral("lblMin"), -1), 2, 2);
        g->addWidget(chkBoxen_[4], 3, 0, 1, 3);
    }
    rechts->addWidget(fraSperren);
    auto* fraFilter = Element(new QGroupBox(QStringLiteral("Filter")), QStringLiteral("fraFilter"), -1);
    {
        auto* g = new QHBoxLayout(fraFilter);
        chkBoxen_[7]->setText(QStringLiteral("Länge"));
        for (int i : {5, 6}) {
            // Both length bounds start at 0, which the tooltip names as no lock; box 7 enables
            // them.
            txtBPM_[i]->setText(QStringLiteral("0"));
            txtBPM_[i]->setEnabled(false);
            txtBPM_[i]->setToolTip(QStringLiteral("0=keine Sperre!"));
        }
        g->addWidget(chkBoxen_[7]);
        g->addWidget(txtBPM_[5]);
        g->addWidget(Element(new QLabel(QStringLiteral(">= Sek =<")), QStringLiteral("lblSek"), -1));
        g->addWidget(txtBPM_[6]);
    }
    rechts->addWidget(fraFilter);
    auto* fraBPM = Element(new QGroupBox(QStringLiteral("BPM-Check")), QStringLiteral("fraBPM"), -1);
    {
        auto* g = new QHBoxLayout(fraBPM);
        chkBoxen_[0]->setText(QStringLiteral("Delta"));
        // These defaults last only until a pool is shown, because ZeigePoolDaten writes the pool's
        // BPM delta and its smallest BPM difference into boxes 0 and 1.
        txtBPM_[0]->setText(QStringLiteral("259"));
        txtBPM_[0]->setToolTip(QStringLiteral("Wert um den der nächste Titel maximal schneller/langsamer sein darf"));
        txtBPM_[1]->setText(QStringLiteral("10"));
        txtBPM_[1]->setToolTip(
            QStringLiteral("Wert um den der Delta-Wert schrittweise erhöht wird, wenn kein Song passt."));
        g->addWidget(chkBoxen_[0]);
        g->addWidget(txtBPM_[0]);
        g->addWidget(Element(new QLabel(QStringLiteral("+ Wert")), QStringLiteral("lblPlusWert"), -1));
        g->addWidget(txtBPM_[1]);
    }
    rechts->addWidget(fraBPM);
    rechts->addStretch();

    // Figures, progress and the preview list on top of them.
    fraInfo_ = Element(new QGroupBox(QStringLiteral("Info")), QStringLiteral("fraInfo"), -1);
    // With StackAll the figures grid and the preview list share one place. The list starts hidden
    // and covers the figures only while it is shown.
    auto* stapel = new QStackedLayout(fraInfo_);
    stapel->setStackingMode(QStackedLayout::StackAll);
    auto* infos = new QWidget;
    auto* ig = new QGridLayout(infos);
    for (int i = 0; i < 13; ++i)
        lblInfo_[i] = Element(new QLabel, QStringLiteral("lblInfo"), i);
    // Labels 0 to 5 fill two columns of three: the row is i % 3 and the column i / 3, so label 4
    // sits in row 1, column 1.
    for (int i = 0; i < 6; ++i)
        ig->addWidget(lblInfo_[i], i % 3, i / 3);
    ig->addWidget(lblInfo_[6], 3, 0);
    ig->addWidget(lblInfo_[7], 3, 1);
    ig->addWidget(lblInfo_[12], 4, 0, 1, 2);
    // Labels 8 to 11 are created but never shown. Label 12 spans both columns of row 4.
    for (int i = 8; i < 12; ++i)
        lblInfo_[i]->hide();
    stapel->addWidget(infos);
    lvwStreaming_ = Element(new QTreeWidget, QStringLiteral("lvwStreaming"), -1);
    lvwStreaming_->setHeaderLabels({QStringLiteral("TITEL"), QStringLiteral("INTERPRET"), QStringLiteral("VORRANG"),
                                    QStringLiteral("GENRE")});
    lvwStreaming_->setRootIsDecorated(false);
    lvwStreaming_->hide();
    stapel->addWidget(lvwStreaming_);
    fraInfo_->setMinimumHeight(130);
    spalte->addWidget(fraInfo_);

    auto* knoepfe = new QHBoxLayout;
    chkTesten_ = Element(new QPushButton(QStringLiteral("Testen...")), QStringLiteral("chkTesten"), -1);
    okButton_ = Element(new QPushButton(QStringLiteral("OK")), QStringLiteral("OKButton"), -1);
    cancelButton_ = Element(new QPushButton(QStringLiteral("Abbrechen")), QStringLiteral("CancelButton"), -1);
    // Both buttons start disabled; Timer1_Timer enables them once an open pool has titles.
    okButton_->setEnabled(false);
    chkTesten_->setEnabled(false);
    knoepfe->addWidget(chkTesten_);
    knoepfe->addStretch();
    knoepfe->addWidget(okButton_);
    knoepfe->addWidget(cancelButton_);
    spalte->addLayout(knoepfe);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // Polls the pool every 100 ms to keep the button states current.
    timer1_->setInterval(100);
    aufbauTimer_ = new QTimer(this);
    aufbauTimer_->setSingleShot(true);
    aufbauTimer_->setInterval(kAufbauVerzoegerungMs);

    // Wiring.
    connect(icbQuelle_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        WaehleQuelle(icbQuelle_->itemData(i).toString());
    });
    connect(modusGruppe_, &QButtonGroup::idClicked, this, [this](int i) { Modus_Click(i); });
    for (int i = 0; i < 11; ++i)
        connect(chkBoxen_[i], &QCheckBox::clicked, this, [this, i] { Box_Click(i); });
    for (int r = 0; r < 5; ++r) {
        connect(chkFeature_[r], &QCheckBox::clicked, this, [this, r](bool an) { SetzeSchalter(r, an ? 1 : 0); });
        connect(sldFeature_[r], &Bereichsregler::AuswahlGeaendert, this, [this, r] { Regler_Bewegt(r); });
        // While a slider moves, only its labels change; the pool is rebuilt when the handle is
        // released.
        connect(sldFeature_[r], &Bereichsregler::Losgelassen, this, [this] { PoolAktualisieren(); });
    }
    connect(slidZeit_, &Bereichsregler::AuswahlGeaendert, this, [this] { Zeit_Bewegt(); });
    for (int i = 0; i < 7; ++i) {
        connect(txtBPM_[i], &QLineEdit::textChanged, this, [this, i] { txtBPM_Change(i); });
        // Only the two length boxes are checked when editing ends, because their bounds depend on
        // each other.
        if (i == 5 || i == 6)
            connect(txtBPM_[i], &QLineEdit::editingFinished, this, [this, i] { txtBPM_Verlassen(i); });
    }
    // Typed file names are cleaned at once. Setting the cleaned text runs this slot again, and the
    // cursor is moved to the end.
    connect(txtM3UName_, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString sauber = basTools::BereinigeDateiname(t, 1);
        if (sauber != t) {
            txtM3UName_->setText(sauber);
            txtM3UName_->setCursorPosition(static_cast<int>(sauber.size()));
        }
    });
    for (int i = 0; i < 2; ++i)
        connect(dtpDatum_[i], &QDateEdit::dateChanged, this, [this] { Datum_Change(); });
    // The poll runs inside OhneAusnahme, so an error in one tick cannot escape the timer slot.
    connect(timer1_, &QTimer::timeout, this, [this] { OhneAusnahme([this] { Timer1_Timer(); }); });
    connect(aufbauTimer_, &QTimer::timeout, this, [this] { ErzeugeTitelPool(); });
    // OK and Testen both go to Lauf; only the flag tells a test from a real run.
    connect(okButton_, &QPushButton::clicked, this, [this] { Lauf(false); });
    connect(chkTesten_, &QPushButton::clicked, this, [this] { Lauf(true); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { Cancel_Click(); });
}

// Lists are stored under their ListenID negated and saved searches under their CrossqueryID, so
// one key tells the kind: list 7 gives QuellenSchluessel(-7) and search 7 gives
// QuellenSchluessel(7). The index ends at -1, so no source is chosen and the placeholder shows.
void frmAuswahlAuto::FuelleQuellen()
{
    icbQuelle_->clear();
    jet::Connection& db = DB().TitelDB;
    jet::Recordset listen =
        db.OpenRecordset("SELECT ListenID, ListenTitel FROM tblListen ORDER BY ListenTitel", {}, jet::LockType::ReadOnly);
    for (; !listen.Eof(); listen.MoveNext())
        icbQuelle_->addItem(QuellenIcon(false), QString::fromStdString(listen[1].GetValue().AsText()),
                            QuellenSchluessel(-listen[0].GetValue().AsInt()));
    jet::Recordset suchen = db.OpenRecordset("SELECT CrossqueryID, SuchName FROM tblCrossquery ORDER BY SuchName", {},
                                             jet::LockType::ReadOnly);
    for (; !suchen.Eof(); suchen.MoveNext())
        icbQuelle_->addItem(QuellenIcon(true), QString::fromStdString(suchen[1].GetValue().AsText()),
                            QuellenSchluessel(suchen[0].GetValue().AsInt()));
    icbQuelle_->setCurrentIndex(-1);
}

// Refuses a key that is not in the box, and any change during a run. A pending timed build is
// stopped because the direct build below replaces it. A pool error is shown, but ZeigePoolDaten
// still runs, so the figures match whatever the pool now holds.
bool frmAuswahlAuto::WaehleQuelle(const QString& schluessel)
{
    const int i = icbQuelle_->findData(schluessel);
    if (i < 0 || aktiv_)
        return false;
    icbQuelle_->setCurrentIndex(i);
    aufbauTimer_->stop();
    poolFehler_.reset();
    pool_->MachFilterSQL(QuellenID(schluessel), HoleExtraWerte().toStdString());
    ++aufbauten_;
    if (poolFehler_)
        basTools::ZeigeMsgBox(Text(6) + QLatin1Char('\n') + ModulText(*poolFehler_), windowTitle(), 4, std::nullopt, -1, this);
    ZeigePoolDaten();
    lvwStreaming_->hide();
    return true;
}

std::int64_t frmAuswahlAuto::QuellenIDAktuell() const { return pool_->SuchID(); }

// A closed title recordset counts as an empty pool.
std::int64_t frmAuswahlAuto::PoolGroesse() const
{
    return pool_->TitelRS().IsOpen() ? pool_->TitelRS().RecordCount() : 0;
}

// The text is looked up by module and number with "@1" as the fallback, and "@1" is then replaced
// by the details, so a number with no text shows just the details.
QString frmAuswahlAuto::ModulText(const PlanungsMeldung& m) const
{
    QString t = Sprachtexte::Text(QString::fromStdString(m.modul), m.nummer, QStringLiteral("@1"));
    return t.replace(QStringLiteral("@1"), QString::fromStdString(m.details));
}

// Today comes from the first ten characters of the injected clock's time text, read as an ISO
// date, so the planning clock, not the system date, decides the day.
QDate frmAuswahlAuto::Heute() const
{
    return QDate::fromString(QString::fromStdString(ZeitText(welt_.planung.jetzt()).substr(0, 10)), Qt::ISODate);
}

void frmAuswahlAuto::LeereInfos()
{
    for (QLabel* l : lblInfo_)
        l->clear();
}

// ---- Pool and figures ---------------------------------------------------------------------

void frmAuswahlAuto::PoolAktualisieren()
{
    // Ignored while the code itself sets controls or a run is active. Otherwise start() restarts a
    // running timer, which delays the build again.
    if (aktualisiert_ || aktiv_)
        return;
    aufbauTimer_->start();
}

// Runs a build that is still waiting on the timer at once; it does nothing when no build is
// pending.
void frmAuswahlAuto::FuehreAusstehendenAufbauAus()
{
    if (!aufbauTimer_->isActive())
        return;
    aufbauTimer_->stop();
    ErzeugeTitelPool();
}

// Rebuilds with the current source and the current control string, and shows Text(7) until it is
// done. A build counts in aufbauten_ only when a source is set (SuchID not 0). A stored pool error
// is rethrown as PlanungsFehler, so one handler shows it; unlike WaehleQuelle, ZeigePoolDaten is
// then skipped.
void frmAuswahlAuto::ErzeugeTitelPool()
{
    if (aktualisiert_)
        return;
    LeereInfos();
    lblInfo_[0]->setText(Text(7));
    try {
        poolFehler_.reset();
        pool_->MachFilterSQL(pool_->SuchID(), HoleExtraWerte().toStdString());
        if (pool_->SuchID() != 0)
            ++aufbauten_;
        if (poolFehler_)
            throw PlanungsFehler(poolFehler_->modul, poolFehler_->nummer, poolFehler_->details);
        ZeigePoolDaten();
    } catch (const PlanungsFehler& f) {
        basTools::ZeigeMsgBox(Text(6) + QLatin1Char('\n') + ModulText(f.Meldung()), windowTitle(), 4, std::nullopt, -1,
                              this);
    } catch (const std::exception& e) {
        basTools::ZeigeMsgBox(Text(6) + QLatin1Char('\n') + Systemmeldung::Beschreibung(e), windowTitle(), 4,
                              std::nullopt, -1, this);
    }
}

// Each pool gets a fresh clsAuswahlBerechnen, so figures from an earlier pool never carry over. A
// closed recordset leaves it empty and the info labels blank.
void frmAuswahlAuto::ZeigePoolDaten()
{
    lvwStreaming_->hide();
    statistik_ = std::make_shared<clsAuswahlBerechnen>();
    if (!pool_->TitelRS().IsOpen()) {
        LeereInfos();
        return;
    }
    // An empty start: the figures are only looked at, nothing stored changes.
    LadePool(DB().TitelDB, pool_->PoolTabelle(), poolZeilen_);
    statistik_->init(poolZeilen_, "");
    poolZeilen_.clear();   // only its memory stays, for the next pool
    // The previous flag is restored rather than cleared, so a call made during construction does
    // not switch off the guard too early.
    const bool vorher = aktualisiert_;
    aktualisiert_ = true;
    txtBPM_[0]->setText(QString::number(statistik_->BPMDelta()));
    txtBPM_[1]->setText(QString::number(statistik_->BPMMinDiff()));
    aktualisiert_ = vorher;
    LeereInfos();
    // An empty pool shows only its count line; the other figures stay blank.
    const std::int64_t zeilen = pool_->TitelRS().RecordCount();
    lblInfo_[0]->setText(Text(5) + QString::number(zeilen));
    if (zeilen <= 0)
        return;
    lblInfo_[1]->setText(Text(4) + QString::number(statistik_->AnzahlInterpreten()));
    // Total seconds split into hours, minutes and seconds: 3725 gives 3725/3600 = 1, 125/60 = 2
    // and 3725%60 = 5, filling @1, @2 and @3.
    const std::int64_t s = statistik_->SumSeks();
    lblInfo_[2]->setText(Text(3) + Text(2)
                                       .replace(QStringLiteral("@1"), QString::number(s / 3600))
                                       .replace(QStringLiteral("@2"), QString::number(s % 3600 / 60))
                                       .replace(QStringLiteral("@3"), QString::number(s % 60)));
    // Whole minutes come from the floor and the seconds from the rounded average modulo 60, padded
    // to two digits: an average of 185.6 gives 3 and 186 % 60 = 6, shown as 3'06.
    const double avg = statistik_->AvgSeks();
    lblInfo_[3]->setText(Text(1) + QString::number(static_cast<long long>(std::floor(avg / 60))) + QLatin1Char('\'') +
                         QStringLiteral("%1").arg(static_cast<long long>(std::nearbyint(avg)) % 60, 2, 10, QLatin1Char('0')));
    lblInfo_[4]->setText(lblFeatName_[0]->text() + QStringLiteral(": Min=") + QString::number(statistik_->MinVorrang()) +
                         QStringLiteral(", Max=") + QString::number(statistik_->MaxVorrang()));
    lblInfo_[5]->setText(Text(0) + QString::number(statistik_->BPMMin()) + QStringLiteral(", Max=") +
                         QString::number(statistik_->BPMMax()));
}

// ---- Controls -----------------------------------------------------------------------------

void frmAuswahlAuto::SetzeBox(int i, bool an)
{
    // setChecked does not emit clicked, so the dependency logic is run by hand, and only when the
    // state really changes.
    if (chkBoxen_[i]->isChecked() == an)
        return;
    chkBoxen_[i]->setChecked(an);
    Box_Click(i);
}

// Applies what a box controls: 0 the BPM boxes, 1 whole day, 2 the Vortag minutes, 3 today, 7 the
// length bounds, 8 all sliders, 9 zero values; every other index has no effect here.
void frmAuswahlAuto::Box_Click(int i)
{
    const bool an = chkBoxen_[i]->isChecked();
    switch (i) {
    case 0:
        txtBPM_[0]->setEnabled(an);
        txtBPM_[1]->setEnabled(an);
        break;
    case 1:
        // Whole day fixes the time range at 0 to 24 and locks the time slider and its labels.
        if (an) {
            slidZeit_->SetzeAuswahl({0, 24});
            slidZeit_->SetzePosition(0);
            lblZeit_[0]->setText(QStringLiteral("0"));
            lblZeit_[1]->setText(QStringLiteral("24"));
        }
        slidZeit_->setEnabled(!an);
        lblZeit_[0]->setEnabled(!an);
        lblZeit_[1]->setEnabled(!an);
        break;
    case 2:
        txtBPM_[2]->setEnabled(an);
        break;
    case 3:
        // Both dates are set under the guard, so Datum_Change returns at once instead of checking
        // the range and asking about its length.
        if (an) {
            const bool vorher = aktualisiert_;
            aktualisiert_ = true;
            dtpDatum_[0]->setDate(Heute());
            dtpDatum_[1]->setDate(Heute());
            aktualisiert_ = vorher;
        }
        dtpDatum_[0]->setEnabled(!an);
        dtpDatum_[1]->setEnabled(!an);
        break;
    case 7:
        txtBPM_[5]->setEnabled(an);
        txtBPM_[6]->setEnabled(an);
        // The pool is rebuilt when the filter is switched off or a bound is above 0; switching it
        // on with both bounds 0 changes nothing, since 0 means no lock.
        if (!an || Zahl16(txtBPM_[5]->text()).value_or(0) > 0 || Zahl16(txtBPM_[6]->text()).value_or(0) > 0)
            PoolAktualisieren();
        break;
    // Under the guard, the five SetzeSchalter calls start no build, and one PoolAktualisieren
    // follows at the end. When the box is on, each slider gets its full range, Minimum plus
    // (Maximum - Minimum), and switch value 2; when it is off, each switch goes back to 1 if it
    // was above 0, or else to 0.
    case 8: {
        const bool vorher = aktualisiert_;
        aktualisiert_ = true;
        for (int r = 0; r < 5; ++r) {
            const bool frei = schalter_[r] > 0 && !an;
            sldFeature_[r]->setEnabled(frei);
            lblFeatLow_[r]->setEnabled(frei);
            lblFeatHigh_[r]->setEnabled(frei);
        }
        for (int r = 0; r < 5; ++r) {
            if (an) {
                Bereichsregler* s = sldFeature_[r];
                s->SetzeAuswahl({s->Minimum(), s->Maximum() - s->Minimum()});
                s->SetzePosition(s->Minimum());
                lblFeatLow_[r]->setText(QString::number(s->Minimum()));
                lblFeatHigh_[r]->setText(QString::number(s->Maximum()));
                SetzeSchalter(r, 2);
            } else {
                SetzeSchalter(r, schalter_[r] > 0 ? 1 : 0);
            }
        }
        aktualisiert_ = vorher;
        PoolAktualisieren();
        break;
    }
    case 9:
        PoolAktualisieren();
        break;
    default:
        break;
    }
}

// Switch values are 0 (off), 1 (on) and 2 (set by "alle"); they are saved with the state and go
// into the control string. The call returns early only when the value and the check box already
// agree.
void frmAuswahlAuto::SetzeSchalter(int r, int wert)
{
    if (r == 0)
        wert = std::max(wert, 1);   // the Vorrang slider is always on
    if (schalter_[r] == wert && chkFeature_[r]->isChecked() == (wert > 0))
        return;
    schalter_[r] = wert;
    chkFeature_[r]->setChecked(wert > 0);
    Schalter_Click(r);
}

void frmAuswahlAuto::Schalter_Click(int r)
{
    const bool an = schalter_[r] > 0;
    sldFeature_[r]->setEnabled(an);
    lblFeatLow_[r]->setEnabled(an);
    lblFeatHigh_[r]->setEnabled(an);
    PoolAktualisieren();
}

// The labels show the start and the end of the selection as Bereich gives them.
void frmAuswahlAuto::Regler_Bewegt(int r)
{
    const Bereich b = sldFeature_[r]->Auswahl();
    lblFeatLow_[r]->setText(QString::number(b.start));
    lblFeatHigh_[r]->setText(QString::number(b.Ende()));
}

void frmAuswahlAuto::Zeit_Bewegt()
{
    const Bereich b = slidZeit_->Auswahl();
    lblZeit_[0]->setText(QString::number(b.start));
    lblZeit_[1]->setText(QString::number(b.Ende()));
}

// For a printable key (code above 31 and not 127), builds the text the key would give, replacing
// the selection or inserting at the cursor, with no selection and a start of -1. The key is
// accepted only if it is one digit or '.' and the result still parses with Zahl16; anything else
// beeps and is dropped. Control keys such as Backspace pass through.
bool frmAuswahlAuto::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* box = qobject_cast<QLineEdit*>(o);
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        if (box && !t.isEmpty() && t.at(0).unicode() > 31 && t.at(0).unicode() != 127) {
            QString neu = box->text();
            neu.replace(box->selectionStart() >= 0 ? box->selectionStart() : box->cursorPosition(),
                        box->selectedText().size(), t);
            const bool ziffern = t.size() == 1 && (t.at(0).isDigit() || t.at(0) == QLatin1Char('.'));
            // Numbers past a 16-bit integer are refused where they are typed.
            if (!ziffern || !Zahl16(neu)) {
                QApplication::beep();
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusIn) {
        // selectAll is queued, so it runs after the line edit's own focus handling instead of
        // being undone by it.
        if (auto* box = qobject_cast<QLineEdit*>(o))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(o, e);
}

// An hour count above 0 enables the time-span options and the playlist name; an empty or
// non-number text counts as 0.
void frmAuswahlAuto::txtBPM_Change(int i)
{
    if (i == 3) {
        const bool an = Zahl16(txtBPM_[3]->text()).value_or(0) > 0;
        chkZeitraum_[0]->setEnabled(an);
        chkZeitraum_[1]->setEnabled(an);
        txtM3UName_->setEnabled(an);
    }
}

// The new bound is checked against the last accepted value of the same box and against the other
// bound. Unveraendert does nothing. Abgelehnt beeps and returns the focus, queued because focus is
// leaving when editingFinished fires. An accepted bound is stored in angenommeneDauer_ and
// rebuilds the pool.
void frmAuswahlAuto::txtBPM_Verlassen(int i)
{
    const int kuerzeste = Zahl16(txtBPM_[5]->text()).value_or(0);
    const int laengste = Zahl16(txtBPM_[6]->text()).value_or(0);
    const DauerPruefung p = i == 5 ? PruefeKuerzeste(kuerzeste, angenommeneDauer_[0], laengste)
                                   : PruefeLaengste(laengste, angenommeneDauer_[1], kuerzeste);
    if (p == DauerPruefung::Unveraendert)
        return;
    if (p == DauerPruefung::Abgelehnt) {
        QApplication::beep();
        QTimer::singleShot(0, txtBPM_[i], [box = txtBPM_[i]] { box->setFocus(); });
        return;
    }
    angenommeneDauer_[i - 5] = i == 5 ? kuerzeste : laengste;
    PoolAktualisieren();
}

// The guard also stops the setDate calls below from running this again. Reversed dates are
// swapped. When the planned hours, built from the day range and the hours per day set by the time
// slider's length, reach 240, the user is asked, and answer 1 shortens the last day.
void frmAuswahlAuto::Datum_Change()
{
    if (aktualisiert_)
        return;
    aktualisiert_ = true;
    QDate erster = dtpDatum_[0]->date(), letzter = dtpDatum_[1]->date();
    if (letzter < erster) {
        std::swap(erster, letzter);
        dtpDatum_[0]->setDate(erster);
        dtpDatum_[1]->setDate(letzter);
    }
    const int proTag = slidZeit_->Auswahl().laenge;
    const std::int64_t stunden = GeplanteStunden(erster, letzter, proTag);
    if (stunden >= 240) {
        const int antwort = basTools::ZeigeMsgBox(Text(14) + QString::number(stunden) + Text(13) + QLatin1Char('\n') + Text(12),
                                                  windowTitle(), 2, QStringList{Text(11), Text(10)}, 1, this);
        if (antwort == 1)
            dtpDatum_[1]->setDate(GekuerzterLetzterTag(erster, proTag));
    }
    aktualisiert_ = false;
}

// Shows only the chosen mode's frame. The Vortag box is disabled in mode 1, the time-span mode.
void frmAuswahlAuto::Modus_Click(int i)
{
    for (int k = 0; k < 3; ++k)
        fraPlanungArt_[k]->setVisible(k == i);
    optPlanungsArt_[i]->setChecked(true);
    chkBoxen_[2]->setEnabled(i != 1);
    modus_ = i;
}

// With a closed pool, all three buttons are off. In the time-span mode OK also needs an hour count
// above 0; otherwise a pool with titles is enough, and the show button follows it. Testen always
// follows OK. Errors in a tick are swallowed, so the next tick retries.
void frmAuswahlAuto::Timer1_Timer()
{
    const Takt takt;   // never waits for a database another program holds
    try {
        if (!pool_->TitelRS().IsOpen()) {
            okButton_->setEnabled(false);
            chkTesten_->setEnabled(false);
            cmdStrSongsAnzeigen_->setEnabled(false);
            return;
        }
        const std::int64_t n = pool_->TitelRS().RecordCount();
        if (n != poolGroesse_)
            poolGroesse_ = n;
        if (fraPlanungArt_[1]->isVisible() || modus_ == 1) {
            okButton_->setEnabled(Zahl16(txtBPM_[3]->text()).value_or(0) > 0 && poolGroesse_ > 0);
        } else {
            okButton_->setEnabled(poolGroesse_ > 0);
            cmdStrSongsAnzeigen_->setEnabled(poolGroesse_ > 0);
        }
        chkTesten_->setEnabled(okButton_->isEnabled());
    } catch (...) {
    }
}

// ---- Control string and saved state -------------------------------------------------------

QString frmAuswahlAuto::HoleExtraWerte() const
{
    QStringList g0;
    for (int r = 0; r < 5; ++r)
        g0 << QString::number(sldFeature_[r]->Auswahl().start);
    for (int r = 0; r < 5; ++r)
        g0 << QString::number(sldFeature_[r]->Auswahl().Ende());
    for (int r = 0; r < 5; ++r)
        g0 << QString::number(schalter_[r]);
    QString zeile18;
    try {
        zeile18 = basTools::HoleOption(18);
    } catch (...) {
    }
    const QString g1 = QString::number(chkBoxen_[9]->isChecked() ? 1 : 0) + QLatin1Char(';') +
                       (basTools::Val(zeile18) == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    QString g2;
    for (int i : {5, 6, 2, 4, 7, 0})
        g2 += QString::number(chkBoxen_[i]->isChecked() ? 1 : 0) + QLatin1Char(';');
    QStringList g3;
    for (int i : {2, 5, 6, 0, 1})
        g3 << txtBPM_[i]->text();
    return g0.join(QLatin1Char(';')) + QLatin1Char('~') + g1 + QLatin1Char('~') + g2 + QLatin1Char('~') +
           g3.join(QLatin1Char(';'));
}

// Fields in order: 0-1 the dates, 2-3 time start and length, 4-10 the seven number boxes, 11-15
// the switches, 16-25 slider start and length pairs, 26-36 the eleven boxes, 37 the playlist name,
// 38-39 the time-span boxes, 40-42 the modes as True or False, and an empty last field.
// SetzeReglerStatus reads them back by these positions.
QString frmAuswahlAuto::HoleReglerStatus() const
{
    QStringList s;
    s << dtpDatum_[0]->date().toString(Qt::ISODate) + QStringLiteral(" 00:00:00")
      << dtpDatum_[1]->date().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    s << QString::number(slidZeit_->Auswahl().start) << QString::number(slidZeit_->Auswahl().laenge);
    for (QLineEdit* t : txtBPM_)
        s << t->text();
    for (int r = 0; r < 5; ++r)
        s << QString::number(schalter_[r]);
    for (Bereichsregler* r : sldFeature_)
        s << QString::number(r->Auswahl().start) << QString::number(r->Auswahl().laenge);
    for (QCheckBox* c : chkBoxen_)
        s << QString::number(c->isChecked() ? 1 : 0);
    s << txtM3UName_->text();
    s << QString::number(chkZeitraum_[0]->isChecked() ? 1 : 0) << QString::number(chkZeitraum_[1]->isChecked() ? 1 : 0);
    for (QToolButton* b : optPlanungsArt_)
        s << (b->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    s << QString();
    return s.join(QLatin1Char(';'));
}

// An empty saved text, or a call with false, sets the defaults: the current hour, one hour long,
// and today for both dates. Otherwise each field is applied only if it is present and parses, so a
// short or damaged string keeps the built defaults for the rest.
void frmAuswahlAuto::SetzeReglerStatus(bool wiederherstellen)
{
    QString text;
    try {
        text = basTools::HoleFormWert(this, -1, QStringLiteral(";"));
    } catch (...) {
    }
    if (text.isEmpty() || !wiederherstellen) {
        const int stunde = Stunde(welt_.planung.jetzt());
        slidZeit_->SetzeAuswahl(StundenBereich({stunde, 1}));
        slidZeit_->SetzePosition(stunde);
        Zeit_Bewegt();
        dtpDatum_[0]->setDate(Heute());
        dtpDatum_[1]->setDate(Heute());
        return;
    }
    const QStringList w = text.split(QLatin1Char(';'));
    const auto zahl = [&](int i) -> std::optional<int> {
        if (i >= w.size())
            return std::nullopt;
        bool ok = false;
        const int z = w.at(i).trimmed().toInt(&ok);
        return ok ? std::optional<int>(z) : std::nullopt;
    };
    for (int i = 0; i < 2; ++i)
        if (const auto d = basTools::AlsDatum(w.value(i)))
            dtpDatum_[i]->setDate(d->date());
    if (const auto s = zahl(2)) {
        // The start hour is clamped to 0 to 24 and a missing length becomes 1 before
        // StundenBereich corrects the range.
        const Bereich b = StundenBereich({std::clamp(*s, 0, 24), zahl(3).value_or(1)});
        slidZeit_->SetzeAuswahl(b);
        slidZeit_->SetzePosition(b.start);
        Zeit_Bewegt();
    }
    for (int i = 0; i < 7; ++i)
        if (i + 4 < w.size() && (w.at(i + 4).isEmpty() || Zahl16(w.at(i + 4))))
            txtBPM_[i]->setText(w.at(i + 4));
    // Taking the restored bounds as accepted makes the first check on leaving a length box compare
    // against them, not against 0.
    angenommeneDauer_ = {Zahl16(txtBPM_[5]->text()).value_or(0), Zahl16(txtBPM_[6]->text()).value_or(0)};
    for (int r = 0; r < 5; ++r)
        if (const auto v = zahl(11 + r); v && *v >= 0 && *v <= 2)
            SetzeSchalter(r, *v);
    for (int r = 0; r < 5; ++r) {
        const auto s = zahl(16 + 2 * r), l = zahl(17 + 2 * r);
        if (!s || !l)
            continue;
        sldFeature_[r]->SetzeAuswahl({*s, *l});
        sldFeature_[r]->SetzePosition(sldFeature_[r]->Auswahl().start);
        Regler_Bewegt(r);
    }
    // Boxes are only set here; the constructor's Box_Click loop afterwards applies what they
    // control.
    for (int i = 0; i <= 9; ++i)
        if (const auto v = zahl(26 + i))
            chkBoxen_[i]->setChecked(*v != 0);
    if (w.size() > 37)
        txtM3UName_->setText(w.at(37));
    for (int i = 0; i < 2; ++i)
        if (const auto v = zahl(38 + i))
            chkZeitraum_[i]->setChecked(*v != 0);
    // Each mode word that reads as true (true, wahr or -1, in any case) selects its mode, so when
    // several do, the last one wins.
    for (int i = 0; i < 3; ++i) {
        const QString wort = w.value(40 + i).trimmed().toLower();
        if (wort == QLatin1String("true") || wort == QLatin1String("wahr") || wort == QLatin1String("-1"))
            Modus_Click(i);
    }
}

// ---- Closing ------------------------------------------------------------------------------

void frmAuswahlAuto::Cancel_Click()
{
    if (aktiv_) {
        tp_->Abbruch = true;
        return;
    }
    Fensterrahmen::SchliesseMitRahmen(this);
}

// The place is loaded once, on the first show only, so hiding and showing again keeps where the
// user moved the dialog.
void frmAuswahlAuto::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (ortGeladen_)
        return;
    ortGeladen_ = true;
    // The place, never the size: the dialog opens at its design size, made smaller only by a
    // child area that is smaller. The place stored is the frame's, as it is restored.
    Fensterrahmen::LadeRahmenPos(this, false);
}

// Once no run is active, timers are stopped before the place and the control state are saved, so
// no timed pool build runs while the window closes.
void frmAuswahlAuto::closeEvent(QCloseEvent* e)
{
    // A running plan is cancelled first; the window closes when the run has ended.
    if (aktiv_) {
        tp_->Abbruch = true;
        schliessenNachLauf_ = true;
        e->ignore();
        return;
    }
    QApplication::restoreOverrideCursor();
    timer1_->stop();
    aufbauTimer_->stop();
    Fensterrahmen::SpeichereRahmenPos(this);
    basTools::SetzeFormWert(this, HoleReglerStatus());
    e->accept();
}
