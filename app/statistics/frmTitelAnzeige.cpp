/*
 * The play-log window. It has a tool bar, a navigation bar with date pickers, hour boxes and a
 * title choice, and a stacked page showing either the chart (clsAbspieleAnzeigen on picAbspiele_,
 * with a scroll bar and zoom buttons) or the grid of log rows. The opening runs once, after the
 * show. Each range handler sets beimAktualisieren_, copies the boxes into the fields with
 * BoxenInGD, refills the title list (which caches its counts in frischeTitelzahlen_) and calls
 * ZeigeAnzeigeNeu. That call reads the log and redraws. Every refresh takes a new stand_, and the
 * reading's step callback stops an older refresh or one in a closing window. Arbeit counts running
 * handlers so that a close waits for them.
 */
#include "statistics/frmTitelAnzeige.h"
#include "core/Taktgrenze.h"
#include "core/db/Takt.h"
#include "core/mainwindow/Fensterrahmen.h"
#include "core/mainwindow/Kindbereich.h"

#include "statistics/Bereichsregeln.h"
#include "statistics/Logdaten.h"
#include "statistics/Vorrangfarben.h"
#include "statistics/frmVorrangFarben.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/texts/Systemmeldung.h"
#include "core/db/basDB_Ops.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"


#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Twips per pixel, as in the chart.
constexpr double kTwips = 15.0;

std::function<void()>& PiepZiel()
{
    // One beep target for all windows. Empty means QApplication::beep.
    static std::function<void()> piep;
    return piep;
}

std::function<void(QDialog*)>& ModalZiel()
{
    // One runner for the modal condition editor, shared by all windows. Empty means exec().
    static std::function<void(QDialog*)> anzeige;
    return anzeige;
}

// Keeps the busy flag set for one handler, whatever leaves it.
struct Beschaeftigt {
    // This restores the previous value rather than clearing it, so a handler run inside another
    // keeps the outer handler's flag set.
    explicit Beschaeftigt(bool& flag) : flag_(flag), vorher_(flag) { flag_ = true; }
    ~Beschaeftigt() { flag_ = vorher_; }
    bool& flag_;
    bool vorher_;
};

// Pushes one wait cursor and pops it at scope end. Copying is deleted so that one push is never
// popped twice.
struct Wartecursor {
    Wartecursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Wartecursor() { QApplication::restoreOverrideCursor(); }
    Wartecursor(const Wartecursor&) = delete;
    Wartecursor& operator=(const Wartecursor&) = delete;
};

} // namespace

// The main window's close (StoppeAlle) stops a reading as the window's own close does.
frmTitelAnzeige::Arbeit::Arbeit(frmTitelAnzeige& f)
    : f_(f), lauf_(&f, [&f] { f.schliessen_ = true; }, Fensterlauf::Schluss::Fenster)
{
    // closeEvent only defers the close while this count is above zero.
    ++f_.arbeiten_;
}

frmTitelAnzeige::Arbeit::~Arbeit()
{
    // Only the last running handler, and only after a close was asked for, carries out the close.
    if (--f_.arbeiten_ > 0 || !f_.schliessen_)
        return;
    // Cleared before the close is queued, and arbeiten_ is already 0 here, so closeEvent goes
    // ahead this time.
    f_.schliessen_ = false;
    // Once the callers have returned: the frame the window sits in closes, or the window itself
    // when it has none. lauf_ ends after this, so a main window that waits for it closes later.
    auto* rahmen = qobject_cast<QMdiSubWindow*>(f_.parentWidget());
    QWidget* w = rahmen ? static_cast<QWidget*>(rahmen) : &f_;
    // Queued with a zero timer, so the close runs after the handlers on the stack have returned.
    QTimer::singleShot(0, w, &QWidget::close);
}

// The legend is one window for the program; a play-log window that closes lets go of it, so
// the next "Legende" makes a new one.
QPointer<frmVorrangFarben>& frmTitelAnzeige::Legende()
{
    static QPointer<frmVorrangFarben> legende;
    return legende;
}

int& frmTitelAnzeige::LogWahl()
{
    // The log last chosen in any window, program-wide. Oeffne starts a new window with it.
    static int wahl = 0;
    return wahl;
}

void frmTitelAnzeige::SetzePiep(std::function<void()> piep) { PiepZiel() = std::move(piep); }

void frmTitelAnzeige::SetzeModalAnzeige(std::function<void(QDialog*)> anzeige) { ModalZiel() = std::move(anzeige); }

void frmTitelAnzeige::Piep() const
{
    // An installed target replaces the system beep.
    if (PiepZiel())
        PiepZiel()();
    else
        QApplication::beep();
}

frmTitelAnzeige::frmTitelAnzeige(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTitelAnzeige"));
    setAttribute(Qt::WA_DeleteOnClose);
    // 12000 by 8000 twips, which is 800 by about 533 pixels; the height is also the minimum.
    resize(12000 / kTwips, 8000 / kTwips);
    setMinimumHeight(8000 / kTwips);

    tbarTools_ = new QToolBar(this);
    tbarTools_->setObjectName(QStringLiteral("tbarTools"));
    tbarNav_ = new QToolBar(this);
    tbarNav_->setObjectName(QStringLiteral("tbarNav"));
    cmbLogListenWahl_ = new QComboBox(this);
    cmbLogListenWahl_->setObjectName(QStringLiteral("cmbLogListenWahl"));
    cmbLogListenWahl_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Index 0 is the start and index 1 the end of the range. ControlIndex carries that index on
    // the shared object names.
    for (int i = 0; i < 2; ++i) {
        dtpDatum_[i] = new QDateEdit(this);
        dtpDatum_[i]->setObjectName(QStringLiteral("dtpDatum"));
        dtpDatum_[i]->setProperty("ControlIndex", i);
        dtpDatum_[i]->setCalendarPopup(true);
        dtpDatum_[i]->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        cmbZeit_[i] = new QComboBox(this);
        cmbZeit_[i]->setObjectName(QStringLiteral("cmbZeit"));
        cmbZeit_[i]->setProperty("ControlIndex", i);
        cmbZeit_[i]->setEditable(true);
        cmbZeit_[i]->setInsertPolicy(QComboBox::NoInsert);
        cmbZeit_[i]->setFixedWidth(60);
        // The event filter checks the keys typed into the hour boxes and Enter in the date
        // pickers.
        cmbZeit_[i]->lineEdit()->installEventFilter(this);
        dtpDatum_[i]->installEventFilter(this);
    }
    cmbTitelWahl_ = new QComboBox(this);
    cmbTitelWahl_->setObjectName(QStringLiteral("cmbTitelWahl"));
    cmbTitelWahl_->setMinimumWidth(220);
    cmbTitelWahl_->setMaximumWidth(360);
    cmbTitelWahl_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbTitelWahl_->setMinimumContentsLength(24);

    picAbspiele_ = new QWidget(this);
    picAbspiele_->setObjectName(QStringLiteral("picAbspiele"));
    picAbspiele_->setMinimumSize(200, 120);
    // The hover label is a child of the chart surface, so it is placed in the chart's coordinates.
    lblTitelInfo_ = new QLabel(picAbspiele_);
    lblTitelInfo_->setObjectName(QStringLiteral("lblTitelInfo"));
    lblTitelInfo_->setFrameShape(QFrame::Box);
    // The chart's area is black; the label takes the tool-tip colours for itself.
    QPalette tipp = lblTitelInfo_->palette();
    tipp.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    tipp.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    lblTitelInfo_->setPalette(tipp);
    lblTitelInfo_->setAutoFillBackground(true);
    lblTitelInfo_->setMargin(2);
    lblTitelInfo_->hide();
    VScroll1_ = new QScrollBar(Qt::Vertical, this);
    VScroll1_->setObjectName(QStringLiteral("VScroll1"));
    for (int i = 0; i < 2; ++i) {
        cmdZoom_[i] = new QToolButton(this);
        cmdZoom_[i]->setObjectName(QStringLiteral("cmdZoom"));
        cmdZoom_[i]->setProperty("ControlIndex", i);
        cmdZoom_[i]->setText(i == 0 ? QStringLiteral("-") : QStringLiteral("+"));
        cmdZoom_[i]->setFixedWidth(VScroll1_->sizeHint().width());
        connect(cmdZoom_[i], &QToolButton::clicked, this, [this, i] { Zoom(i); });
    }
    dgLogTitel_ = new grids::DatenGitter(this);
    dgLogTitel_->setObjectName(QStringLiteral("dgLogTitel"));
    // The grid starts disabled.
    dgLogTitel_->setEnabled(false);

    BaueLeisten();

    auto* seite = new QWidget(this);
    auto* raster = new QGridLayout(seite);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->setSpacing(0);
    raster->addWidget(picAbspiele_, 0, 0, 3, 1);
    raster->addWidget(VScroll1_, 0, 1);
    raster->addWidget(cmdZoom_[0], 1, 1);
    raster->addWidget(cmdZoom_[1], 2, 1);
    raster->setColumnStretch(0, 1);
    raster->setRowStretch(0, 1);
    stapel_ = new QStackedWidget(this);
    stapel_->addWidget(seite);
    stapel_->addWidget(dgLogTitel_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(tbarTools_);
    l->addWidget(tbarNav_);
    l->addWidget(stapel_, 1);

    TAZ_ = new clsAbspieleAnzeigen(this);
    // Binding the chart to picAbspiele_ makes its image follow that widget's size and font.
    TAZ_->init(picAbspiele_);
    connect(TAZ_, &clsAbspieleAnzeigen::TitelUnterMaus, this,
            [this](qint64 logID, Qt::MouseButtons knopf, Qt::KeyboardModifiers, double x, double y) {
                TAZ_TitelUnterMaus(logID, knopf, x, y);
            });

    timAktualisiere_ = new QTimer(this);
    timAktualisiere_->setObjectName(QStringLiteral("timAktualisiere"));
    // Automatic refresh every 30 seconds while the window is active (see timAktualisiere_Timer).
    timAktualisiere_->setInterval(30000);
    connect(timAktualisiere_, &QTimer::timeout, this, [this] { OhneAusnahme([this] { timAktualisiere_Timer(); }); });
    timInfo_ = new QTimer(this);
    timInfo_->setObjectName(QStringLiteral("timInfo"));
    // The hover label hides 3 seconds after it was shown.
    timInfo_->setInterval(3000);
    connect(timInfo_, &QTimer::timeout, this, [this] {
        lblTitelInfo_->hide();
        timInfo_->stop();
    });
    timSongPlay_ = new QTimer(this);
    timSongPlay_->setObjectName(QStringLiteral("timSongPlay"));
    // Every 50 ms the SongPlay button is enabled or disabled from the grid's selection.
    timSongPlay_->setInterval(50);
    connect(timSongPlay_, &QTimer::timeout, this, [this] { OhneAusnahme([this] { timSongPlay_Timer(); }); });

    for (int i = 0; i < 2; ++i) {
        // A date change only keeps the two dates consistent. The log is read again when editing
        // finishes (DatumVerlassen).
        connect(dtpDatum_[i], &QDateEdit::dateChanged, this, [this, i] { DatumGeaendert(i); });
        connect(dtpDatum_[i], &QDateEdit::editingFinished, this, [this] { DatumVerlassen(); });
        // A picked hour and a typed hour both go through NeueZeiten.
        connect(cmbZeit_[i], qOverload<int>(&QComboBox::activated), this, [this, i] { NeueZeiten(i); });
        connect(cmbZeit_[i]->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { NeueZeiten(i); });
    }
    connect(VScroll1_, &QScrollBar::valueChanged, this, &frmTitelAnzeige::ScrollGeaendert);
    connect(cmbTitelWahl_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { TitelGewaehlt(); });
    connect(cmbLogListenWahl_, qOverload<int>(&QComboBox::activated), this, &frmTitelAnzeige::LogGewaehlt);
}

frmTitelAnzeige::~frmTitelAnzeige() = default;

QAction* frmTitelAnzeige::NeuerKnopf(QToolBar* leiste, const QString& key, const QIcon& bild)
{
    QAction* a = leiste->addAction(bild, key);
    // The object name is the key, which is what Knopf searches for.
    a->setObjectName(key);
    return a;
}

void frmTitelAnzeige::BaueLeisten()
{
    // The order of the additions below is the order of the buttons on the bars.
    for (QToolBar* t : {tbarTools_, tbarNav_}) {
        t->setIconSize(QSize(20, 20));
        t->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    const struct {
        const char* key;
        QStyle::StandardPixmap bild;
    } werkzeuge[] = {{"M3U", QStyle::SP_DialogSaveButton},
                     {"FürCDKopieren", QStyle::SP_DriveCDIcon},
                     {"Liste", QStyle::SP_FileDialogDetailedView},
                     {"Legende", QStyle::SP_DesktopIcon},
                     {"SongPlay", QStyle::SP_MediaPlay}};
    for (const auto& w : werkzeuge) {
        const QString key = QString::fromUtf8(w.key);
        QAction* a = NeuerKnopf(tbarTools_, key, style()->standardIcon(w.bild));
        connect(a, &QAction::triggered, this, [this, key] { Werkzeug(key); });
    }
    // The Liste button also carries its key as the "Bild" property.
    Knopf(QStringLiteral("Liste"))->setProperty("Bild", QStringLiteral("Liste"));
    tbarTools_->addSeparator();
    // The log combo follows the tools behind a separator.
    tbarTools_->addWidget(cmbLogListenWahl_)->setObjectName(QStringLiteral("LogListenWahl"));

    // Wraps one or two widgets in a holder named by the key, so that they sit on the navigation
    // bar as one item.
    auto platz = [this](const QString& key, QWidget* a, QWidget* b = nullptr) {
        auto* halter = new QWidget(this);
        auto* hl = new QHBoxLayout(halter);
        hl->setContentsMargins(2, 0, 2, 0);
        hl->setSpacing(2);
        hl->addWidget(a);
        if (b)
            hl->addWidget(b);
        tbarNav_->addWidget(halter)->setObjectName(key);
    };
    const struct {
        const char* key;
        QStyle::StandardPixmap bild;
    } nav[] = {{"MonatZurück", QStyle::SP_MediaSeekBackward}, {"WocheZurück", QStyle::SP_MediaSkipBackward},
               {"Heute", QStyle::SP_DialogResetButton}};
    for (const auto& n : nav) {
        const QString key = QString::fromUtf8(n.key);
        connect(NeuerKnopf(tbarNav_, key, style()->standardIcon(n.bild)), &QAction::triggered, this,
                [this, key] { Navigiere(key); });
    }
    // Navigation order: month back, week back, today, start date and hour, Auswahl, title choice,
    // separator, end date and hour, week forward, month forward.
    platz(QStringLiteral("DatumVon"), dtpDatum_[0], cmbZeit_[0]);
    connect(NeuerKnopf(tbarNav_, QStringLiteral("Auswahl"), style()->standardIcon(QStyle::SP_FileDialogContentsView)),
            &QAction::triggered, this, [this] { Navigiere(QStringLiteral("Auswahl")); });
    platz(QStringLiteral("AuswahlBox"), cmbTitelWahl_);
    tbarNav_->addSeparator()->setObjectName(QStringLiteral("BisSep"));
    platz(QStringLiteral("DatumBis"), dtpDatum_[1], cmbZeit_[1]);
    const struct {
        const char* key;
        QStyle::StandardPixmap bild;
    } vor[] = {{"WocheVor", QStyle::SP_MediaSkipForward}, {"MonatVor", QStyle::SP_MediaSeekForward}};
    for (const auto& n : vor) {
        const QString key = QString::fromUtf8(n.key);
        connect(NeuerKnopf(tbarNav_, key, style()->standardIcon(n.bild)), &QAction::triggered, this,
                [this, key] { Navigiere(key); });
    }
}

QAction* frmTitelAnzeige::Knopf(const QString& key) const
{
    // Both bars are searched; an unknown key gives null. Callers that use the result directly rely
    // on keys created in BaueLeisten.
    for (QToolBar* t : {tbarTools_, tbarNav_})
        for (QAction* a : t->actions())
            if (a->objectName() == key)
                return a;
    return nullptr;
}

// The grid is shown when it is the current page of the stack.
bool frmTitelAnzeige::GitterSichtbar() const { return stapel_->currentWidget() == dgLogTitel_; }

// ---- Opening --------------------------------------------------------------------------------

void frmTitelAnzeige::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The property connects the activation signal only once, however often the window is shown.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea() && !property("_verbunden").toBool()) {
        setProperty("_verbunden", true);
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* aktiv) {
            // Activating this frame activates the window. Activating another frame deactivates it
            // only if it was active.
            if (aktiv == sub)
                Form_Activate();
            else if (aktiv_)
                Form_Deactivate();
        });
    }
    // The opening runs once control is back in the event loop, so that a caller that shows the
    // window and then presets it (SetzteAnzeigeDaten) is heard first.
    if (!property("_gezeigt").toBool()) {
        setProperty("_gezeigt", true);
        QTimer::singleShot(0, this, [this] {
            // A window closed before this turn (its own close, the main window's) stays unopened.
            if (geschlossen_)
                return;
            if (!geoeffnet_)
                Oeffne();
            auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
            // Without a multiple-document area, or while this frame is already the active one, no
            // activation signal would come, so activation happens here.
            if (!sub || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub)
                Form_Activate();
        });
    }
}

void frmTitelAnzeige::SetzeKopf(const QString& kopf)
{
    kopf_ = kopf;
    // The header goes in front of the existing title. For example, a title "X" with header "Y"
    // becomes "Y X".
    setWindowTitle(windowTitle().isEmpty() ? kopf : kopf + QLatin1Char(' ') + windowTitle());
}

void frmTitelAnzeige::SetzteAnzeigeDaten(const QString& AbDat, const QString& BisDat, int VonZeit, int BisZeit, int LL,
                                         const QString& Header)
{
    // A start that cannot be read is an invalid date, and then nothing counts as preset. An
    // unreadable end takes the start.
    abDat_ = Bereichsregeln::LiesDatum(AbDat).value_or(QDate());
    bisDat_ = Bereichsregeln::LiesDatum(BisDat).value_or(abDat_);
    vonZeit_ = VonZeit;
    bisZeit_ = BisZeit;
    titelWahl_ = 0;
    voreingestellt_ = abDat_.isValid();
    // The log is the caller's: the planning dialog shows the log it just wrote.
    if (LL >= 0 && LL <= 2)
        LogWahl() = LL;
    // A log outside 0 to 2 is stored here, but the shared choice stays as it was.
    logListe_ = LL;
    kopf_ = Header;
    // Once this opens the window, the deferred opening in showEvent finds geoeffnet_ set and only
    // activates.
    if (!geoeffnet_)
        Oeffne();
}

void frmTitelAnzeige::FuelleLogListenCombo()
{
    cmbLogListenWahl_->clear();
    // Item data is the log number: 0, 1, and 2 only when the StundenLog table exists. A failing
    // check counts as no table.
    cmbLogListenWahl_->addItem(Text(6), 0);
    cmbLogListenWahl_->addItem(Text(5), 1);
    bool stunden = false;
    try {
        stunden = basDB_Ops::TabelleExistiert(QStringLiteral("StundenLog"));
    } catch (...) {
    }
    if (stunden)
        cmbLogListenWahl_->addItem(Text(4), 2);
}

void frmTitelAnzeige::FuelleZeitCombos()
{
    for (QComboBox* c : cmbZeit_) {
        c->clear();
        // 25 entries, hours 0 to 24, so 24 can end a range.
        for (int h = 0; h <= 24; ++h)
            c->addItem(QString::number(h));
    }
}

void frmTitelAnzeige::Oeffne()
{
    if (geschlossen_)
        return;
    // Set before the steps that can fail, so the window is never opened twice.
    geoeffnet_ = true;
    // A close asked for during the opening waits until it ends.
    const Arbeit arbeit(*this);
    basTools::SetzeFormTexte(this, texte_);
    basTools::ErfasseFormTexte(this);
    // The handlers ignore the programmatic changes to dates, hours and combos made below.
    Beschaeftigt b(beimAktualisieren_);
    logWahl_ = LogWahl();
    FuelleLogListenCombo();
    {
        // The combo names the log the chart shows: a log it does not offer (planned hours without
        // their table) gives way to the real plays.
        const QSignalBlocker s(cmbLogListenWahl_);
        // The stored choice is dropped for a log the combo does not offer.
        if (cmbLogListenWahl_->findData(logWahl_) < 0)
            logWahl_ = 0;
        cmbLogListenWahl_->setCurrentIndex(cmbLogListenWahl_->findData(logWahl_));
    }
    bool ausWert = false;
    try {
        if (!kopf_.isEmpty())
            setWindowTitle(kopf_);
        if (frmMain* haupt = frmMain::Instanz())
            setWindowIcon(haupt->ImageList1().value(QStringLiteral("PlaylisteAnzeigen")));
        QPalette pal = stapel_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        stapel_->setPalette(pal);
        stapel_->setAutoFillBackground(true);
        // The place stored is the frame's (SpeichereRahmenPos).
        Fensterrahmen::LadeRahmenPos(this, true);
        FuelleZeitCombos();
        const Bereichsregeln::Wert wert = Bereichsregeln::LiesWert(basTools::HoleFormWert(this, -1, QString()));
        // The colour table is program-wide, so opening a window replaces it with the stored
        // colours, padded or cut to ten.
        Vorrangfarben::Tabelle() = Vorrangfarben::AufZehn(wert.farben.value_or(QVector<QColor>()));
        TAZ_->NeueFarben(Vorrangfarben::Tabelle());
        // Blocking the pickers keeps DatumGeaendert from adjusting the dates while they are set.
        const QSignalBlocker s0(dtpDatum_[0]), s1(dtpDatum_[1]);
        // The range comes from the preset, else from the stored value, else from the default:
        // three days on either side of today, hours 0 to 24.
        if (voreingestellt_) {
            dtpDatum_[0]->setDate(abDat_);
            dtpDatum_[1]->setDate(bisDat_);
            cmbZeit_[0]->setEditText(QString::number(vonZeit_));
            cmbZeit_[1]->setEditText(QString::number(bisZeit_));
        } else if (!wert.bereich.isEmpty() && !wert.bereich.value(0).isEmpty()) {
            ausWert = true;
            const QDate heute = QDate::currentDate();
            dtpDatum_[0]->setDate(heute.addDays(-3));
            dtpDatum_[1]->setDate(heute.addDays(3));
            cmbZeit_[0]->setEditText(QStringLiteral("0"));
            cmbZeit_[1]->setEditText(QStringLiteral("24"));
            if (const auto d = Bereichsregeln::LiesDatum(wert.bereich.value(0)))
                dtpDatum_[0]->setDate(*d);
            if (const auto d = Bereichsregeln::LiesDatum(wert.bereich.value(1)))
                dtpDatum_[1]->setDate(*d);
            for (int i = 0; i < 2; ++i) {
                bool ok = false;
                const int h = wert.bereich.value(2 + i).toInt(&ok);
                if (ok && h >= 0 && h <= 24)
                    cmbZeit_[i]->setEditText(QString::number(h));
            }
            // An end before the start is raised to the start.
            if (dtpDatum_[1]->date() < dtpDatum_[0]->date())
                dtpDatum_[1]->setDate(dtpDatum_[0]->date());
            // The pair goes through Bereichsregeln::NeueZeiten as if the end box had changed.
            const auto [von, bis] =
                Bereichsregeln::NeueZeiten(cmbZeit_[0]->currentText(), cmbZeit_[1]->currentText(), 1);
            cmbZeit_[0]->setEditText(von);
            cmbZeit_[1]->setEditText(bis);
        } else {
            const QDate heute = QDate::currentDate();
            dtpDatum_[0]->setDate(heute.addDays(-3));
            dtpDatum_[1]->setDate(heute.addDays(3));
            cmbZeit_[0]->setEditText(QStringLiteral("0"));
            cmbZeit_[1]->setEditText(QStringLiteral("24"));
        }
    } catch (...) {
        // The window stays opened but has neither title list nor drawing.
        Systemmeldung::Zeige(QStringLiteral("\n") + Systemmeldung::AktuelleFehlerbeschreibung());
        return;
    }
    // Returns true after success. After a failure it shows the error unless the range came from
    // the stored value, and returns ausWert. So with a stored range the opening goes on; otherwise
    // it stops.
    auto schritt = [&](const std::function<void()>& f) {
        // After a range from the stored value, a failing step is passed over.
        try {
            f();
            return true;
        } catch (...) {
            if (!ausWert)
                Systemmeldung::Zeige(QStringLiteral("\n") + Systemmeldung::AktuelleFehlerbeschreibung());
            return ausWert;
        }
    };
    if (!schritt([&] {
            FuelleTitelCombo();
            const QSignalBlocker s(cmbTitelWahl_);
            cmbTitelWahl_->setCurrentIndex(0);
        }))
        return;
    if (!schritt([&] {
            SetzeScrolls();
            BoxenInGD();
        })) {
        // Counts read for a range the fields never took must not be used by a later refresh.
        frischeTitelzahlen_.reset();
        return;
    }
    // Texts 2 and 3 are the week button tips of the opening.
    SetzeWochenTipps(2);
    // Narrower than the navigation bar and the scroll bar, the bar would lose its last buttons.
    setMinimumWidth(tbarNav_->sizeHint().width() + 2 * VScroll1_->sizeHint().width());
    // The frame takes that width where the child area has room for it, else the window scrolls.
    Kindbereich::HalteImBereich(this);
    // SongPlay stays disabled until its timer finds a selection in the grid.
    Knopf(QStringLiteral("SongPlay"))->setEnabled(false);
    Knopf(QStringLiteral("Liste"))->setToolTip(Text(0));
    // Auswahl and FürCDKopieren are enabled only while the window they need is registered.
    Knopf(QStringLiteral("Auswahl"))->setEnabled(Fensterregister::HatFenster(QStringLiteral("frmSQLEingabe")));
    Knopf(QStringLiteral("FürCDKopieren"))->setEnabled(Fensterregister::HatFenster(QStringLiteral("frmAktionenAnzeigen")));
    ZeigeAnzeigeNeu();
}

void frmTitelAnzeige::SetzeWochenTipps(int text)
{
    // The range length in days, counted inclusively. For example, a seven-day range puts "7" +
    // Text(3) on WocheVor and "7" + Text(2) on WocheZurück.
    const qint64 n = dtpDatum_[0]->date().daysTo(dtpDatum_[1]->date()) + 1;
    if (QAction* a = Knopf(QStringLiteral("WocheVor")))
        a->setToolTip(QString::number(n) + Text(text + 1));
    if (QAction* a = Knopf(QStringLiteral("WocheZurück")))
        a->setToolTip(QString::number(n) + Text(text));
}

// ---- Title list and range -------------------------------------------------------------------

void frmTitelAnzeige::FuelleTitelCombo()
{
    const int von = Bereichsregeln::Stunde(cmbZeit_[0]->currentText());
    const int bis = Bereichsregeln::Stunde(cmbZeit_[1]->currentText());
    // Cleared first, so a failing read leaves no stale counts behind.
    frischeTitelzahlen_.reset();
    // Read before the list is emptied: a read that fails leaves the titles and the choice.
    Logdaten::Bereich b =
        Logdaten::LiesTitel(DB().TitelDB, logWahl_, dtpDatum_[0]->date(), dtpDatum_[1]->date(), von, bis);
    const QSignalBlocker s(cmbTitelWahl_);
    cmbTitelWahl_->clear();
    // Two fixed entries lead the list: -1 for all titles (text 10) and -2 for the condition (text
    // 9). The titles follow with their IDs.
    cmbTitelWahl_->addItem(Text(10), -1);
    cmbTitelWahl_->addItem(Text(9), -2);
    cmbTitelWahl_->setCurrentIndex(-1);
    for (const Logdaten::Titel& t : b.titel)
        cmbTitelWahl_->addItem(t.titelMitDaten, QVariant::fromValue<qint64>(t.titelID));
    // Nothing is chosen here; SetzteLetzteTitelWahl picks the entry afterwards.
    cmbTitelWahl_->setCurrentIndex(-1);
    // The read is kept together with its log, dates and hours, so ZeigeAnzeigeNeu can reuse it
    // only for exactly that range.
    frischeTitelzahlen_ = Titelzahlen{logWahl_, dtpDatum_[0]->date(), dtpDatum_[1]->date(), von, bis, std::move(b)};
}

void frmTitelAnzeige::BoxenInGD()
{
    // An empty hour box keeps the previous hour.
    if (!cmbZeit_[0]->currentText().trimmed().isEmpty())
        vonZeit_ = Bereichsregeln::Stunde(cmbZeit_[0]->currentText());
    if (!cmbZeit_[1]->currentText().trimmed().isEmpty())
        bisZeit_ = Bereichsregeln::Stunde(cmbZeit_[1]->currentText());
    abDat_ = dtpDatum_[0]->date();
    bisDat_ = dtpDatum_[1]->date();
    // With no entry chosen the value is 0, which the refresh treats like -1 (all titles).
    titelWahl_ = cmbTitelWahl_->currentIndex() >= 0 ? static_cast<int>(cmbTitelWahl_->currentData().toLongLong()) : 0;
}

void frmTitelAnzeige::SetzteLetzteTitelWahl()
{
    // Blocked, so choosing the entry here does not start another refresh.
    const QSignalBlocker s(cmbTitelWahl_);
    for (int i = 0; i < cmbTitelWahl_->count(); ++i)
        if (cmbTitelWahl_->itemData(i).toLongLong() == titelWahl_) {
            cmbTitelWahl_->setCurrentIndex(i);
            return;
        }
    // A title missing from the new list falls back to 0, which means all titles.
    titelWahl_ = 0;
    cmbTitelWahl_->setCurrentIndex(-1);
}

void frmTitelAnzeige::SetzeScrolls()
{
    // Blocked, so setting the value does not call ScrollGeaendert.
    const QSignalBlocker s(VScroll1_);
    const Bereichsregeln::Rollbalken r = Bereichsregeln::Rollen(Bereichsregeln::Stunde(cmbZeit_[0]->currentText()),
                                                                 Bereichsregeln::Stunde(cmbZeit_[1]->currentText()));
    VScroll1_->setMinimum(0);
    VScroll1_->setMaximum(std::max(0, r.maximum));
    VScroll1_->setPageStep(std::max(1, r.seite));
    VScroll1_->setSingleStep(1);
    // The range of the bar comes from the two hour boxes.
    VScroll1_->setValue(r.wert);
}

void frmTitelAnzeige::SetzeZeiten(int von, int bis)
{
    cmbZeit_[0]->setEditText(QString::number(von));
    cmbZeit_[1]->setEditText(QString::number(bis));
}

void frmTitelAnzeige::NachBereichsAenderung()
{
    try {
        // A failing title read is passed over here.
        FuelleTitelCombo();
    } catch (...) {
        // The refresh reads the same log and shows the failure.
    }
    SetzteLetzteTitelWahl();
    ZeigeAnzeigeNeu();
}

void frmTitelAnzeige::NeueZeiten(int index)
{
    // Hours set by another handler or by the opening are not taken up again.
    if (beimAktualisieren_ || !geoeffnet_)
        return;
    Beschaeftigt b(beimAktualisieren_);
    // The index tells which box the user changed.
    const auto [von, bis] = Bereichsregeln::NeueZeiten(cmbZeit_[0]->currentText(), cmbZeit_[1]->currentText(), index);
    cmbZeit_[0]->setEditText(von);
    cmbZeit_[1]->setEditText(bis);
    SetzeScrolls();
    BoxenInGD();
    NachBereichsAenderung();
}

void frmTitelAnzeige::Zoom(int knopf)
{
    if (!geoeffnet_)
        return;
    Beschaeftigt b(beimAktualisieren_);
    // Button 0 is "-" and button 1 is "+".
    const auto neu = Bereichsregeln::Zoom(Bereichsregeln::Stunde(cmbZeit_[0]->currentText()),
                                          Bereichsregeln::Stunde(cmbZeit_[1]->currentText()), knopf);
    // No further zoom step exists, so the window beeps.
    if (!neu) {
        Piep();
        return;
    }
    SetzeZeiten(neu->first, neu->second);
    BoxenInGD();
    SetzeScrolls();
    NachBereichsAenderung();
}

void frmTitelAnzeige::ScrollGeaendert(int wert)
{
    if (!geoeffnet_)
        return;
    if (beimAktualisieren_) {
        // A step of the bar's own repeat while hours are read (the event loop runs between the
        // reading's steps): the step is dropped, and the bar goes back to the hours the boxes and
        // the chart show.
        SetzeScrolls();
        return;
    }
    Beschaeftigt b(beimAktualisieren_);
    // The bar's value is the first hour, and the page step is the span. For example, value 6 with
    // page step 4 shows hours 6 to 10.
    SetzeZeiten(wert, wert + VScroll1_->pageStep());
    NachBereichsAenderung();
}

void frmTitelAnzeige::DatumGeaendert(int index)
{
    if (beimAktualisieren_ || !geoeffnet_)
        return;
    Beschaeftigt b(beimAktualisieren_);
    const auto [ab, bis] =
        Bereichsregeln::DatumGeaendert(dtpDatum_[0]->date(), dtpDatum_[1]->date(), index == 1, TAZ_->MaxTage());
    dtpDatum_[0]->setDate(ab);
    dtpDatum_[1]->setDate(bis);
}

void frmTitelAnzeige::DatumVerlassen()
{
    // Leaving a picker reads again only when the dates differ from the range last applied.
    if (!geoeffnet_ || (abDat_ == dtpDatum_[0]->date() && bisDat_ == dtpDatum_[1]->date()))
        return;
    Beschaeftigt b(beimAktualisieren_);
    BoxenInGD();
    // Texts 7 and 8 are the week button tips after a date change.
    SetzeWochenTipps(7);
    NachBereichsAenderung();
}

void frmTitelAnzeige::Navigiere(const QString& key)
{
    if (!geoeffnet_)
        return;
    Beschaeftigt b(beimAktualisieren_);
    if (key == QLatin1String("Auswahl")) {
        // The main window's shared editor is used when there is one; otherwise a new one is made
        // and later deleted.
        const Arbeit arbeit(*this);
        QDialog* editor = nullptr;
        bool eigener = false;
        if (frmMain* haupt = frmMain::Instanz())
            editor = qobject_cast<QDialog*>(haupt->GeteiltesFenster(QStringLiteral("frmSQLEingabe")));
        if (!editor) {
            editor = qobject_cast<QDialog*>(Fensterregister::ErzeugeFenster(QStringLiteral("frmSQLEingabe")));
            eigener = editor != nullptr;
        }
        if (!editor)
            return;
        // The condition goes in through SetzeSQLString and comes back through HoleSQLString. An
        // empty result means all titles (-1); anything else means the condition (-2).
        editor->setProperty("SetzeSQLString", auswahlSQL_);
        if (ModalZiel())
            ModalZiel()(editor);
        else
            editor->exec();
        auswahlSQL_ = editor->property("HoleSQLString").toString().trimmed();
        titelWahl_ = auswahlSQL_.isEmpty() ? -1 : -2;
        if (eigener)
            editor->deleteLater();
        SetzteLetzteTitelWahl();
        ZeigeAnzeigeNeu();
        return;
    }
    // The other keys take their new dates, and optionally new hours, from
    // Bereichsregeln::Navigiere relative to today.
    const Bereichsregeln::Navigation n =
        Bereichsregeln::Navigiere(key, dtpDatum_[0]->date(), dtpDatum_[1]->date(), QDate::currentDate());
    {
        // Blocked, so DatumGeaendert does not adjust the computed dates.
        const QSignalBlocker s0(dtpDatum_[0]), s1(dtpDatum_[1]);
        dtpDatum_[0]->setDate(n.ab);
        dtpDatum_[1]->setDate(n.bis);
    }
    if (n.stunden) {
        SetzeZeiten(n.stunden->first, n.stunden->second);
        SetzeScrolls();
    }
    try {
        FuelleTitelCombo();
    } catch (...) {
    }
    SetzteLetzteTitelWahl();
    ZeigeAnzeigeNeu();
}

void frmTitelAnzeige::LogGewaehlt(int eintrag)
{
    if (beimAktualisieren_ || !geoeffnet_)
        return;
    const int wahl = cmbLogListenWahl_->itemData(eintrag).toInt();
    // Picking the log already shown changes nothing.
    if (wahl == logWahl_)
        return;
    Beschaeftigt b(beimAktualisieren_);
    const int vorher = logWahl_;
    // This sets the combo, the window's log and the shared choice together, then refills the title
    // list for that log.
    auto waehle = [this](int log) {
        const QSignalBlocker s(cmbLogListenWahl_);
        cmbLogListenWahl_->setCurrentIndex(cmbLogListenWahl_->findData(log));
        logWahl_ = log;
        LogWahl() = log;
        try {
            FuelleTitelCombo();
        } catch (...) {
        }
    };
    waehle(wahl);
    // False means the reading failed and the old drawing is still shown.
    if (ZeigeAnzeigeNeu())
        return;
    // The failure was shown and the chart still shows the log before: so do the combo and the
    // title list.
    waehle(vorher);
    ZeigeAnzeigeNeu();
}

void frmTitelAnzeige::TitelGewaehlt()
{
    if (beimAktualisieren_ || !geoeffnet_)
        return;
    Beschaeftigt b(beimAktualisieren_);
    ZeigeAnzeigeNeu();
}

void frmTitelAnzeige::SetzeVorrangFilter(const QString& Filter)
{
    auswahlSQL_ = Filter;
    // The filter is stored even before the window opens, and the opening's first refresh applies
    // it.
    titelWahl_ = Filter.isEmpty() ? -1 : -2;
    if (!geoeffnet_)
        return;
    Beschaeftigt b(beimAktualisieren_);
    SetzteLetzteTitelWahl();
    ZeigeAnzeigeNeu();
}

// ---- Refresh --------------------------------------------------------------------------------

Logdaten::Zwischenschritt frmTitelAnzeige::Zwischenschritt(quint64 stand)
{
    const QPointer<frmTitelAnzeige> selbst(this);
    // The reading calls this between its steps. False makes it stop: the window is gone or
    // closing, or a newer refresh has begun.
    return [selbst, stand] {
        // Keys typed meanwhile wait, and go to the window they were typed in afterwards.
        SchrittOhneEingabe();
        return selbst && !selbst->schliessen_ && selbst->stand_ == stand;
    };
}

bool frmTitelAnzeige::ZeigeAnzeigeNeu()
{
    // A closed window reads nothing but reports success.
    if (geschlossen_)
        return true;
    const Arbeit arbeit(*this);
    // The new number makes any older reading still running stop at its next step.
    const quint64 stand = ++stand_;
    BoxenInGD();
    QString bedingung, filter;
    qint64 titel = 0;
    // The condition both limits the reading and becomes the chart's filter text. A single title
    // becomes "TitelID=" followed by its ID.
    if (titelWahl_ == -2) {
        bedingung = auswahlSQL_;
        filter = auswahlSQL_;
    } else if (titelWahl_ > 0) {
        titel = titelWahl_;
        filter = QStringLiteral("TitelID=") + QString::number(titelWahl_);
    }
    // Counts of the title list's fill just before, for the same range and log, are taken as
    // they are; any later refresh counts anew.
    std::optional<Titelzahlen> frisch;
    // Taken out by the swap, so the cached counts serve one refresh at most.
    frisch.swap(frischeTitelzahlen_);
    const Logdaten::Bereich* gezaehlt = nullptr;
    // Used only when the log, both dates and both hours all match the range being read.
    if (frisch && frisch->log == logWahl_ && frisch->ab == abDat_ && frisch->bis == bisDat_ && frisch->von == vonZeit_ &&
        frisch->bisStunde == bisZeit_)
        gezaehlt = &frisch->bereich;
    try {
        // The rows with all their columns are read now only for the grid when it shows; the tools
        // and the hover label read them when first asked.
        const bool mitZeilen = GitterSichtbar();
        std::optional<Logdaten::Auszug> gelesen;
        {
            // The cursor is restored before the drawing, when the block ends.
            const Wartecursor sanduhr;
            gelesen.emplace(Logdaten::LiesAuszug(DB().TitelDB, logWahl_, abDat_, bisDat_, vonZeit_, bisZeit_, bedingung,
                                                 titel, gezaehlt, mitZeilen, Zwischenschritt(stand)));
        }
        Logdaten::Auszug& a = *gelesen;
        TAZ_->SetzeSQLFilter(filter);
        // The range first, then the data, then the pass; the pass draws with whatever was set
        // before it.
        TAZ_->NeuerBereich(abDat_, bisDat_, vonZeit_, bisZeit_);
        TAZ_->SetzeDaten(std::move(a.bereich.abspielungen), std::move(a.bereich.anzahlen));
        TAZ_->Anzeigen();
        // The label named a play of the old drawing.
        lblTitelInfo_->hide();
        timInfo_->stop();
        letzteHover_ = 0;
        // The rows were read only because the grid is visible; a pending query is discarded.
        if (a.zeilen.IsOpen()) {
            offeneZeilen_.reset();
            BindeGitter(std::move(a.zeilen));
        } else {
            // The grid keeps its rows and selection until the new rows are read; its columns
            // (and the stored layout) are there from the first refresh on.
            if (dgLogTitel_->Modell()->columnCount() == 0)
                BindeGitter(Logdaten::LiesZeilen(DB().TitelDB, a.abfrage, true));
            // The query waits in offeneZeilen_ until the grid, its rows or a grid command ask for
            // it.
            offeneZeilen_ = std::move(a.abfrage);
        }
        // For example, "Log [42]" when the pass counted 42 plays.
        setWindowTitle(kopf_ + QStringLiteral(" [") + QString::number(TAZ_->RecCount()) + QLatin1Char(']'));
        return true;
    } catch (const Logdaten::Abgebrochen&) {
        return true;
    } catch (...) {
        // Returning false lets LogGewaehlt go back to the log before.
        if (Takt::Zurueckgestellt())
            return false;   // the drawing stays; the next refresh reads it anew
        // Pops one override level, the wait cursor pushed by the caller.
        QApplication::restoreOverrideCursor();
        ZeigeFehler(Systemmeldung::AktuelleFehlerbeschreibung() + QLatin1Char('\n'));
        // With all titles there is nothing to fall back to.
        if (titelWahl_ == -1 || titelWahl_ == 0)
            return false;
        // A rejected condition or title: the window goes back to all titles.
        titelWahl_ = -1;
        SetzteLetzteTitelWahl();
        ZeigeAnzeigeNeu();
        return false;
    }
}

void frmTitelAnzeige::ZeigeFehler(const QString& text)
{
    // The message box counts as a running handler, so a close asked for meanwhile waits.
    const Arbeit arbeit(*this);
    basTools::ZeigeMsgBox(text, windowTitle(), 3, std::nullopt, -1, this);
}

grids::DatenGitter* frmTitelAnzeige::Gitter()
{
    // Pending rows are read before the grid is handed out.
    LiesOffeneZeilen();
    return dgLogTitel_;
}

jet::Recordset& frmTitelAnzeige::Zeilen()
{
    LiesOffeneZeilen();
    return dgLogTitel_->Modell()->Recordset();
}

void frmTitelAnzeige::LiesOffeneZeilen()
{
    // Nothing is read when nothing is pending or the window is closed.
    if (!offeneZeilen_ || geschlossen_)
        return;
    const Arbeit arbeit(*this);
    const Logdaten::Zeilenabfrage abfrage = std::move(*offeneZeilen_);
    // The query is taken out first, so a call during the reading does not read it twice.
    offeneZeilen_.reset();
    try {
        jet::Recordset rs;
        {
            const Wartecursor sanduhr;
            // The reading stops when a newer refresh begins or the window closes.
            rs = Logdaten::LiesZeilen(DB().TitelDB, abfrage, false, Zwischenschritt(stand_));
        }
        BindeGitter(std::move(rs));
    } catch (const Logdaten::Abgebrochen&) {
        // The window closes, or a newer refresh has its own rows.
    } catch (...) {
        // On failure the grid gets the structure-only read of the same query, or an empty
        // recordset if that fails too, and then the error is shown.
        const QString fehler = Systemmeldung::AktuelleFehlerbeschreibung();
        try {
            BindeGitter(Logdaten::LiesZeilen(DB().TitelDB, abfrage, true));
        } catch (...) {
            BindeGitter(jet::Recordset());
        }
        ZeigeFehler(fehler + QLatin1Char('\n'));
    }
}

void frmTitelAnzeige::BindeGitter(jet::Recordset rs)
{
    grids::RecordsetModell* m = dgLogTitel_->Modell();
    // The grid has no columns only before the first binding.
    const bool erstesMal = m->columnCount() == 0;
    const QVector<grids::Spalte> spalten = m->Spalten();
    // The columns and the selection are kept before the new recordset replaces them.
    const QVector<qint64> auswahl = dgLogTitel_->Auswahl().Liste();
    m->SetzeRecordset(std::move(rs), QStringLiteral("TitLogID"));
    if (erstesMal) {
        // The play's key is the rows' key, not a column the user reads; a stored layout may show it.
        QVector<grids::Spalte> vorgabe = m->Spalten();
        for (grids::Spalte& s : vorgabe)
            if (s.dataField == QLatin1String("TitLogID"))
                s.visible = false;
            else if (s.dataField == QLatin1String("Einsatz"))
                s.width = 2550;   // the whole date and time
        m->SetzeSpalten(vorgabe);
        // The grid helper is set up once, with the first columns.
        dg_.init(this, dgLogTitel_, -1);
    } else {
        m->SetzeSpalten(spalten);
        dgLogTitel_->WendeSpaltenAn();
        QVector<qint64> bleibt;
        // Only the selected keys still present in the new rows stay selected.
        for (qint64 k : auswahl)
            if (m->ZeileVon(k) >= 0)
                bleibt << k;
        dgLogTitel_->Auswahl().SetzeListe(bleibt);
        dgLogTitel_->ZeigeAuswahl();
    }
}

QString frmTitelAnzeige::LogListSpaltenBreiten() const
{
    try {
        // A failure shows its message and gives an empty layout.
        return grids::SchreibeLayout(dgLogTitel_->Modell()->Spalten());
    } catch (const std::exception& e) {
        Systemmeldung::Zeige(Systemmeldung::Beschreibung(e));
        return {};
    }
}

// ---- Activation, timers, closing ------------------------------------------------------------

void frmTitelAnzeige::Form_Activate()
{
    // Activation is ignored before the opening and after the close.
    if (!geoeffnet_ || geschlossen_)
        return;
    aktiv_ = true;
    // dg_ handles the popups while this window is active.
    dg_.SetMachPopUps(true);
    // The popups are shared with the list windows: every entry is set here, whatever the window
    // active before left shown, hidden or greyed. The search serves the plays too.
    for (const char* e : {"mnuSammelPopsSuchen", "mnuDGPopAusblenden", "mnuDGPopÄndernEintrag"})
        frmMain::SetzeEintrag(e, true, true);
    for (const char* e : {"mnuSammelPopsSongsInsert", "mnuSammelPopsErsetzen", "mnuSammelPopsSongsKill",
                          "mnuSammelPopsSongsDatenÄndern", "mnuSammelPopsSongsBewertungÄndern", "mnuSammelPopsSongsTrenner",
                          "mnuTrenner2", "mnuSammelPopsSongsCopy", "mnuSammelPopsSongsCut"})
        frmMain::SetzeEintrag(e, std::nullopt, false);
    frmMain::SetzeEintrag("mnuSammelPopsSongsTrenner2", std::nullopt, true);
    frmMain::SetzeEintrag("mnuSammelPopsSongsTaggen", false, true);
    // Deactivation stops only the refresh timer; the SongPlay timer keeps running.
    timAktualisiere_->start();
    timSongPlay_->start();
}

void frmTitelAnzeige::Form_Deactivate()
{
    aktiv_ = false;
    dg_.SetMachPopUps(false);
    timAktualisiere_->stop();
}

void frmTitelAnzeige::timAktualisiere_Timer()
{
    // The automatic refresh runs only for the real plays (log 0) with the chart shown. It is
    // skipped while a handler runs or while the window is not open.
    if (logWahl_ != 0 || GitterSichtbar() || beimAktualisieren_ || arbeiten_ > 0 || !geoeffnet_ || geschlossen_)
        return;
    // The refresh comes again by itself: a database another program holds leaves it to a later tick.
    const Takt takt;
    Beschaeftigt b(beimAktualisieren_);
    // Pushed by hand and popped on both ways out below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // New titles of the range get their counts, so their plays are drawn too.
    try {
        FuelleTitelCombo();
    } catch (...) {
        // Any other failure of the title read goes on to the refresh, which shows it.
        if (Takt::Zurueckgestellt()) {
            QApplication::restoreOverrideCursor();
            return;
        }
    }
    SetzteLetzteTitelWahl();
    ZeigeAnzeigeNeu();
    QApplication::restoreOverrideCursor();
}

void frmTitelAnzeige::timSongPlay_Timer()
{
    const Takt takt;
    try {
        // SongPlay is enabled only with the grid shown and at least one row selected.
        Knopf(QStringLiteral("SongPlay"))->setEnabled(GitterSichtbar() && dg_.DG() && dg_.selbkm().Count() > 0);
    } catch (...) {
    }
}

void frmTitelAnzeige::closeEvent(QCloseEvent* e)
{
    // Not in the middle of its own handler: a reading gives up first, then the window closes.
    if (arbeiten_ > 0) {
        schliessen_ = true;
        e->ignore();
        return;
    }
    // Set first, so the deferred opening, the timers and the readings stop.
    geschlossen_ = true;
    timAktualisiere_->stop();
    timSongPlay_->stop();
    timInfo_->stop();
    if (geoeffnet_) {
        Fensterrahmen::SpeichereRahmenPos(this);
        try {
            // The range, the grid's layout and the colour table are stored only for a window that
            // was opened.
            basTools::SetzeFormWert(this, Bereichsregeln::SchreibeWert(dtpDatum_[0]->date(), dtpDatum_[1]->date(),
                                                                      cmbZeit_[0]->currentText(), cmbZeit_[1]->currentText(),
                                                                      LogListSpaltenBreiten(), Vorrangfarben::Tabelle()));
        } catch (...) {
        }
    }
    // The legend is released only if this window holds the shared one.
    if (Legende() && legende_ == Legende())
        Legende() = nullptr;
    dg_.ListeGeht();
    QWidget::closeEvent(e);
}

bool frmTitelAnzeige::eventFilter(QObject* o, QEvent* e)
{
    // Enter in a date picker moves on as Tab does, which takes the date.
    if (e->type() == QEvent::KeyRelease && (o == dtpDatum_[0] || o == dtpDatum_[1])) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && (o == cmbZeit_[0]->lineEdit() || o == cmbZeit_[1]->lineEdit())) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Control keys and keys without text pass through.
        if (!t.isEmpty() && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter &&
            k->key() != Qt::Key_Tab && k->key() != Qt::Key_Escape) {
            const QChar c = t.at(0);
            // Only ASCII digits and '.' get in; for example, 'a' or a non-ASCII digit beeps and is
            // swallowed.
            if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.')) {
                Piep();
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- Grid commands --------------------------------------------------------------------------

void frmTitelAnzeige::DatenMenueAktion(const QString& aktion, bool flag)
{
    // The grid command needs the pending rows, so they are read first.
    LiesOffeneZeilen();
    dg_.DatenMenueAktion(aktion, flag);
}

void frmTitelAnzeige::PopUpSet(const QString& menue, std::int16_t* index)
{
    LiesOffeneZeilen();
    // A null index is passed on as 0.
    dg_.PopUpSet(menue, index ? *index : 0);
}
