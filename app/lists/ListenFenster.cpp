/*
 * Shows the titles of one list or search in a data grid, beneath two toolbars and an editable
 * combo of the target lists. The rows are read once, in setVisible through Form_Load, before the
 * window first shows; a failed read closes the window again. Once the window is shown, the MDI
 * area's activation signal drives Form_Activate and Form_Deactivate. These start and stop a 100 ms
 * timer whose step, SLTimer_Timer, enables toolbar actions and the main window's popup entries
 * from the row count and the selection. Toolbar actions are found by their object name through
 * Knopf, and clicks pass through Toolbar_ButtonClick mostly to dg_. The flags geladen_, aktiv_ and
 * comboWache_ gate the handlers.
 */
#include "lists/ListenFenster.h"
#include "core/Fensterlauf.h"
#include "core/Prozedurgrenze.h"
#include "core/Taktgrenze.h"
#include "core/db/Takt.h"
#include "core/mainwindow/Fensterrahmen.h"
#include "lists/frmExplorer.h"

#include "lists/ListenDaten.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/texts/Systemmeldung.h"
#include "core/export/basDateienOpsPlaylist.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "grids/Titeltransfer.h"
#include "grids/Zwischenablage.h"

#include "jet/QtValue.h"

#include "common/clsMousePointer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace listen {

namespace {

// The design sizes are integer-divided by this to get pixels, for example 10410 / 15 = 694 wide
// and 7125 / 15 = 475 high.
constexpr int kTwips = 15;
constexpr int kBreite = 10410;   // the window's design size, twips
constexpr int kHoehe = 7125;

} // namespace

// Only widgets and connections are made here; the data is opened in Form_Load, run on the first
// show.
ListenFenster::ListenFenster(const QString& name, QWidget* parent) : QWidget(parent), schluessel_(name)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kBreite / kTwips, kHoehe / kTwips);
    gitter_ = new grids::DatenGitter(this);
    gitter_->setObjectName(QStringLiteral("dgTitelListe"));
    toolbar2_ = new QToolBar(this);
    toolbar2_->setObjectName(QStringLiteral("Toolbar2"));
    toolbar1_ = new QToolBar(this);
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    cmbListen_ = new QComboBox(this);
    cmbListen_->setObjectName(QStringLiteral("cmbListen"));
    cmbListen_->setEditable(true);
    // NoInsert keeps Qt from adding typed names as items; cmbListen_Validate makes a database list
    // for them instead.
    cmbListen_->setInsertPolicy(QComboBox::NoInsert);
    cmbListen_->setFont(QFont(QStringLiteral("Verdana"), 9));
    // 4455 / 15 = 297 pixels.
    cmbListen_->setFixedWidth(4455 / kTwips);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    BaueToolbars();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(toolbar2_);
    l->addWidget(toolbar1_);
    l->addWidget(gitter_, 1);
    slTimer_ = new QTimer(this);
    slTimer_->setObjectName(QStringLiteral("SLTimer"));
    slTimer_->setInterval(100);
    connect(slTimer_, &QTimer::timeout, this, [this] { OhneAusnahme([this] { SLTimer_Timer(); }); });
    // activated comes only from the user's choice of an item, so the programmatic index changes in
    // MachListenCombo and cmbListen_Validate do not start the transfer.
    connect(cmbListen_, qOverload<int>(&QComboBox::activated), this,
            [this](int) { Prozedurgrenze(this, QStringLiteral("cmbListen_Click"), [this] { cmbListen_Click(); }); });
    // In an editable combo the focus sits in its line edit, so both are watched for leaving.
    cmbListen_->installEventFilter(this);
    if (cmbListen_->lineEdit())
        cmbListen_->lineEdit()->installEventFilter(this);
    // Typed text changes this at once; the timer sets the same state on each tick.
    connect(cmbListen_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (QAction* a = Knopf(QStringLiteral("InListeEintragen")))
            a->setEnabled(!t.isEmpty());
    });
    connect(gitter_->Modell(), &grids::RecordsetModell::LesenBeendet, this,
            [this] { OhneAusnahme([this] { ZeilenGelesen(); }); });
    // Rows that leave or come while another window is active (a title edited there no longer
    // matches) change the count at once: the caption must not wait for this window's timer.
    // The count is the timer's step: a failure is dropped, and the next tick shows it.
    connect(gitter_->Modell(), &QAbstractItemModel::modelReset, this, [this] { OhneAusnahme([this] { ZeigeAnzahl(); }); });
    connect(gitter_->Modell(), &QAbstractItemModel::rowsRemoved, this, [this] { OhneAusnahme([this] { ZeigeAnzahl(); }); });
    connect(gitter_->Modell(), &QAbstractItemModel::rowsInserted, this, [this] { OhneAusnahme([this] { ZeigeAnzahl(); }); });
    // The user's change of the selection is a handler of the window: its failure gets the box. A
    // database another program holds is none: the timer's next tick does the step.
    connect(gitter_, &grids::DatenGitter::AuswahlGeaendert, this, [this] {
        // An inactive window ignores selection changes; Form_Activate runs the step when it comes
        // back.
        if (!aktiv_)
            return;
        Prozedurgrenze(this, QStringLiteral("dgTitelListe_SelChange"), [this] {
            const Takt takt;
            try {
                SLTimer_Timer();
            } catch (...) {
                if (!Takt::Zurueckgestellt())
                    throw;
            }
        });
    });
    // A database reopened in the main window makes the grid read its rows again through
    // LiesNachTausch.
    if (frmMain* haupt = frmMain::Instanz())
        connect(haupt, &frmMain::DatenbankNeuGeoeffnet, this, &ListenFenster::LiesNachTausch);
}

ListenFenster::~ListenFenster() = default;

// The key serves as the action's text and its object name, so Knopf(key) finds it and a click
// hands that key to Toolbar_ButtonClick.
QAction* ListenFenster::NeuerKnopf(QToolBar* leiste, const QString& key, QStyle::StandardPixmap bild)
{
    QAction* a = leiste->addAction(style()->standardIcon(bild), key);
    a->setObjectName(key);
    connect(a, &QAction::triggered, this, [this, key] { Toolbar_ButtonClick(key); });
    return a;
}

// A placeholder holds a widget in the toolbar; its action gets the key so that Knopf can show or
// hide it, as SLTimer_Timer does with LBL2.
QAction* ListenFenster::NeuerPlatzhalter(QToolBar* leiste, const QString& key, QWidget* inhalt)
{
    QAction* a = leiste->addWidget(inhalt);
    a->setObjectName(key);
    return a;
}

// The order of the calls is the order on the toolbars. The height is 450 / 15 = 30 pixels.
void ListenFenster::BaueToolbars()
{
    for (QToolBar* t : {toolbar1_, toolbar2_}) {
        t->setIconSize(QSize(20, 20));
        t->setFixedHeight(450 / kTwips);
        t->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    NeuerPlatzhalter(toolbar2_, QStringLiteral("LBL1"), label1_);
    NeuerKnopf(toolbar2_, QStringLiteral("Drucken"), QStyle::SP_FileDialogDetailedView)->setEnabled(false);
    NeuerKnopf(toolbar2_, QStringLiteral("M3USchreiben"), QStyle::SP_DialogSaveButton);
    NeuerKnopf(toolbar2_, QStringLiteral("TitelCopy"), QStyle::SP_DriveFDIcon);
    NeuerKnopf(toolbar2_, QStringLiteral("Export"), QStyle::SP_FileDialogListView);
    NeuerKnopf(toolbar2_, QStringLiteral("InListeEintragen"), QStyle::SP_ArrowRight);
    NeuerPlatzhalter(toolbar2_, QStringLiteral("LBL2"), cmbListen_);

    // Each group label is appended to lblTB1_ in the order PH1, PH2, PH3; Form_Load fills them by
    // that index from GruppenTexte().
    auto gruppe = [this](const QString& key) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblTB1"));
        l->setFont(QFont(QStringLiteral("Verdana"), 8));
        l->setContentsMargins(6, 0, 4, 0);
        lblTB1_ << l;
        NeuerPlatzhalter(toolbar1_, key, l);
    };
    NeuerKnopf(toolbar1_, QStringLiteral("Aktualisieren"), QStyle::SP_BrowserReload);
    gruppe(QStringLiteral("PH1"));
    NeuerKnopf(toolbar1_, QStringLiteral("NextSelected"), QStyle::SP_ArrowDown);
    NeuerKnopf(toolbar1_, QStringLiteral("Suchen"), QStyle::SP_FileDialogContentsView);
    NeuerKnopf(toolbar1_, QStringLiteral("KeineSortierung"), QStyle::SP_DialogResetButton);
    gruppe(QStringLiteral("PH2"));
    NeuerKnopf(toolbar1_, QStringLiteral("Cut"), QStyle::SP_DialogDiscardButton);
    NeuerKnopf(toolbar1_, QStringLiteral("Copy"), QStyle::SP_FileLinkIcon);
    NeuerKnopf(toolbar1_, QStringLiteral("Paste"), QStyle::SP_DialogApplyButton);
    NeuerKnopf(toolbar1_, QStringLiteral("TitelBearbeiten"), QStyle::SP_FileDialogInfoView);
    NeuerKnopf(toolbar1_, QStringLiteral("DatenÄndern"), QStyle::SP_DialogOpenButton);
    NeuerKnopf(toolbar1_, QStringLiteral("BewertungenÄndern"), QStyle::SP_DialogYesButton);
    NeuerKnopf(toolbar1_, QStringLiteral("Taggen"), QStyle::SP_DriveHDIcon);
    NeuerKnopf(toolbar1_, QStringLiteral("Splitten"), QStyle::SP_ToolBarHorizontalExtensionButton);
    gruppe(QStringLiteral("PH3"));
    NeuerKnopf(toolbar1_, QStringLiteral("Info"), QStyle::SP_MessageBoxInformation);
}

// The search is linear over both toolbars and gives nullptr for an unknown key. The callers in
// this file use the result directly, so every key they pass is one made in BaueToolbars.
QAction* ListenFenster::Knopf(const QString& key) const
{
    for (QToolBar* t : {toolbar1_, toolbar2_})
        for (QAction* a : t->actions())
            if (a->objectName() == key)
                return a;
    return nullptr;
}

qint64 ListenFenster::Anzahl() const
{
    jet::Recordset& rs = gitter_->Modell()->Recordset();
    // A recordset that is not open counts as no rows.
    return rs.IsOpen() ? rs.RecordCount() : 0;
}

void ListenFenster::setVisible(bool sichtbar)
{
    // The rows are read before the window shows: a condition's refusal then stands alone over
    // the main window, with no empty frame behind it. A window that could not read its rows
    // stays hidden until it closes.
    if (sichtbar && !geoeffnet_) {
        // geoeffnet_ makes the load happen on the first request to show only; a later hide and
        // show does not read again.
        geoeffnet_ = true;
        Form_Load();
        if (!geladen_) {
            QWidget::setVisible(false);
            return;
        }
    }
    QWidget::setVisible(sichtbar);
}

// showEvent comes on every show, and verbunden_ makes the activation connection only once.
void ListenFenster::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (verbunden_)
        return;
    verbunden_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) {
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* aktiv) {
            if (aktiv == sub)
                Form_Activate();
            else if (aktiv_)
                Form_Deactivate();
        });
    }
    // The connection exists only from here on, so a window that is already the active sub-window,
    // or one outside an MDI area, is activated directly.
    if (geladen_ && (!qobject_cast<QMdiSubWindow*>(parentWidget()) ||
                     static_cast<QMdiSubWindow*>(parentWidget())->mdiArea()->activeSubWindow() == parentWidget()))
        Form_Activate();
}

void ListenFenster::Form_Load()
{
    basTools::SetzeFormTexte(this, texte_);
    basTools::ErfasseFormTexte(this);
    // The pointer changer lives in an optional so it can be dropped before a deferred close;
    // otherwise it ends with this method.
    std::optional<clsMousePointer> zeiger(std::in_place);
    zeiger->SetPointer(11);
    setWindowIcon(frmExplorer::ImageList1(IstSammelListe() ? QStringLiteral("Sammellisten") : QStringLiteral("Suchlisten")));
    bool gut = false;
    try {
        gut = OeffneDaten();
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
    // geladen_ stays false here, so setVisible keeps the window hidden, and SchliesseSpaeter
    // closes it once control is back in the event loop.
    if (!gut) {
        zeiger.reset();
        SchliesseSpaeter();
        return;
    }
    if (!dg_.init(this, gitter_, ListNr())) {
        zeiger.reset();
        SchliesseSpaeter();
        return;
    }
    // geladen_ is set before the combo is filled; a failure there is dropped, since
    // MachListenCombo shows its own database errors.
    geladen_ = true;
    try {
        MachListenCombo();
    } catch (...) {
    }
    label1_->setText(LabelText());
    const QStringList gruppen = GruppenTexte();
    for (int i = 0; i < lblTB1_.size(); ++i)
        lblTB1_.at(i)->setText(gruppen.value(i));
    Knopf(QStringLiteral("Paste"))->setVisible(IstSammelListe());
    Knopf(QStringLiteral("Cut"))->setVisible(IstSammelListe());
    Knopf(QStringLiteral("Info"))->setEnabled(Fensterregister::HatFenster(QStringLiteral("frmListenAnalyse")));
    Knopf(QStringLiteral("TitelCopy"))->setEnabled(Anzahl() > 0 && Fensterregister::HatFenster(QStringLiteral("frmAktionenAnzeigen")));
    // Inside an MDI area the frame is the QMdiSubWindow parent; otherwise the window is its own
    // frame.
    QWidget* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (rahmen != this) {
        // The stored place is the frame's: read it through the window, then hand it on. Without
        // one the frame takes the design's size.
        if (!Fensterrahmen::LadeRahmenPos(this, true))
            rahmen->resize(kBreite / kTwips, kHoehe / kTwips);
    } else {
        basTools::LadeFormPos(this, true);
    }
    // Only collection lists may start minimised or maximised; for other lists those states are
    // removed from the frame.
    if (!IstSammelListe())
        rahmen->setWindowState(rahmen->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (IstSammelListe()) {
        // Clipboard changes update the paste state only while this window is active; the timer
        // covers the rest.
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
            if (aktiv_)
                PasteZustand();
        });
    }
}

void ListenFenster::SchliesseSpaeter()
{
    // The zero-delay single shot lets setVisible and Form_Load return before the window and its
    // frame close.
    QTimer::singleShot(0, this, [this] { Fensterrahmen::SchliesseMitRahmen(this); });
}

void ListenFenster::LiesNachTausch()
{
    // This acts only on a loaded window whose recordset is closed while the title database is open
    // again.
    if (!geladen_ || gitter_->Modell()->Recordset().IsOpen() || !DB().TitelDB.IsOpen())
        return;
    // The grid's columns are copied before reopening and set back on the model afterwards. Then
    // the view applies them and dg_ is told of the new binding.
    const QVector<grids::Spalte> spalten = gitter_->Modell()->Spalten();
    try {
        if (!OeffneDaten()) {
            SchliesseSpaeter();   // it said why (a list the restored database does not hold)
            return;
        }
        gitter_->Modell()->SetzeSpalten(spalten);
        gitter_->WendeSpaltenAn();
        dg_.NeuGebunden();
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
}

void ListenFenster::BindeGitter(jet::Recordset rs)
{
    // TitelID is passed as the key column. The current cell moves to the first one only when the
    // model has columns.
    gitter_->Modell()->SetzeRecordset(std::move(rs), QStringLiteral("TitelID"));
    if (gitter_->Modell()->columnCount() > 0)
        gitter_->setCurrentIndex(gitter_->Modell()->index(0, 0));
}

void ListenFenster::MachListenCombo()
{
    const QString text = cmbListen_->currentText();
    // The guard's earlier value is kept and set back at the end, so a rebuild inside a guarded
    // step leaves that step's guard standing.
    const bool wache = comboWache_;
    comboWache_ = true;
    cmbListen_->clear();
    try {
        // The items are sorted by name, each carrying its ListenID as data.
        jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT ListenID, ListenTitel FROM tblListen ORDER BY ListenTitel");
        for (; !rs.Eof(); rs.MoveNext())
            cmbListen_->addItem(jet::ToQString(rs.Fields(1).GetValue()),
                                QVariant::fromValue<qint64>(rs.Fields(0).GetValue().AsInt()));
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
    // With no item selected the rebuild chooses nothing, and the text the user had typed is put
    // back.
    cmbListen_->setCurrentIndex(-1);
    cmbListen_->setEditText(text);
    comboWache_ = wache;
}

void ListenFenster::cmbListen_Click()
{
    if (comboWache_ || !DarfHinzufuegen())
        return;
    comboWache_ = true;
    // The guard is cleared when the scope ends, also when TitelInListe throws. Resetting to false
    // is right because the method returned above if it was already set.
    struct Frei {
        bool& wache;
        ~Frei() { wache = false; }
    } frei{comboWache_};
    dg_.TitelInListe(cmbListen_);
}

void ListenFenster::cmbListen_Validate()
{
    const QString t = cmbListen_->currentText();
    if (t.isEmpty())
        return;
    // An unknown exact name becomes a new list and the combo is rebuilt. On a database error the
    // message is shown and nothing is selected.
    try {
        ListenDaten daten(DB().TitelDB);
        if (!daten.ListeGenauNamens(t)) {
            daten.NeueListeAusAuswahl(t);
            MachListenCombo();
        }
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
        return;
    }
    const bool wache = comboWache_;
    comboWache_ = true;
    // The item text must match exactly, letter case included, as ListeGenauNamens does; the guard
    // keeps the selection from starting a transfer.
    for (int i = 0; i < cmbListen_->count(); ++i)
        if (cmbListen_->itemText(i) == t) {
            cmbListen_->setCurrentIndex(i);
            break;
        }
    comboWache_ = wache;
}

void ListenFenster::InListeEintragen()
{
    // A typed name becomes its list first, so the button always has an entry to add to.
    cmbListen_Validate();
    dg_.TitelInListe(cmbListen_);
}

bool ListenFenster::eventFilter(QObject* watched, QEvent* e)
{
    if ((watched == cmbListen_ || watched == cmbListen_->lineEdit()) && e->type() == QEvent::FocusOut) {
        auto* fe = static_cast<QFocusEvent*>(e);
        // The drop-down taking the focus is not leaving the combo.
        if (fe->reason() != Qt::PopupFocusReason && !cmbListen_->hasFocus())
            cmbListen_Validate();
    }
    return QWidget::eventFilter(watched, e);
}

void ListenFenster::EditMenu(const QString& aktion) { dg_.EditMenu(aktion); }

void ListenFenster::DatenMenueAktion(const QString& aktion, bool flag) { dg_.DatenMenueAktion(aktion, flag); }

// A null index is passed on as 0.
void ListenFenster::PopUpSet(const QString& menue, std::int16_t* index) { dg_.PopUpSet(menue, index ? *index : 0); }

void ListenFenster::Toolbar_ButtonClick(const QString& key)
{
    // The table maps each key to the name and flag for DatenMenueAktion; for example Cut becomes
    // ("Ausschneiden", false). Only Suchen passes true. Keys not in the table are handled below,
    // and any other key, such as Drucken, does nothing.
    static const QMap<QString, QPair<QString, bool>> aktionen = {
        {QStringLiteral("Aktualisieren"), {QStringLiteral("Aktualisieren"), false}},
        {QStringLiteral("NextSelected"), {QStringLiteral("NextSelected"), false}},
        {QStringLiteral("Suchen"), {QStringLiteral("Suchen"), true}},
        {QStringLiteral("KeineSortierung"), {QStringLiteral("KeineSortierung"), false}},
        {QStringLiteral("Cut"), {QStringLiteral("Ausschneiden"), false}},
        {QStringLiteral("Copy"), {QStringLiteral("Kopieren"), false}},
        {QStringLiteral("Paste"), {QStringLiteral("Einfügen"), false}},
        {QStringLiteral("TitelBearbeiten"), {QStringLiteral("TitelBearbeiten"), false}},
        {QStringLiteral("DatenÄndern"), {QStringLiteral("DatenÄndern"), false}},
        {QStringLiteral("BewertungenÄndern"), {QStringLiteral("BewertungÄndern"), false}},
        {QStringLiteral("Taggen"), {QStringLiteral("Taggen"), false}},
        {QStringLiteral("Splitten"), {QStringLiteral("Splitten"), false}},
        {QStringLiteral("Export"), {QStringLiteral("Export"), false}},
    };
    try {
        // Every command works on the whole list; a list whose reading was refused takes none.
        if (!gitter_->Modell()->LiesAlles())
            return;
        if (aktionen.contains(key)) {
            DatenMenueAktion(aktionen.value(key).first, aktionen.value(key).second);
        } else if (key == QLatin1String("InListeEintragen")) {
            InListeEintragen();
        } else if (key == QLatin1String("M3USchreiben")) {
            basDateienOps::SpeicherePlaylist(gitter_->Modell()->Recordset());
        } else if (key == QLatin1String("Info") || key == QLatin1String("TitelCopy")) {
            frmMain* haupt = frmMain::Instanz();
            if (!haupt)
                return;
            // Both windows are modal, each in a loop of its own: a close of the list meanwhile is
            // made once it has returned.
            const Fensterhalt halt(this);
            // The selection goes to both child windows. Info adds a heading made from the count,
            // 42 rows giving "42 Songs"; TitelCopy adds Aktion 1.
            QList<QPair<QString, QVariant>> e = {{QStringLiteral("Auswahl"), AuswahlWert(&dg_)}};
            if (key == QLatin1String("Info"))
                e.append({QStringLiteral("Ueberschrift"), QString::number(Anzahl()) + QStringLiteral(" Songs")});
            else
                e.append({QStringLiteral("Aktion"), 1});
            haupt->OeffneKind(key == QLatin1String("Info") ? QStringLiteral("frmListenAnalyse")
                                                            : QStringLiteral("frmAktionenAnzeigen"),
                              e);
        }
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung());
    }
}

// Pasting is offered only on collection lists whose clipboard text begins with grids::kTitelMarke.
// A failing clipboard read counts as no titles.
void ListenFenster::PasteZustand()
{
    bool titel = false;
    if (IstSammelListe()) {
        try {
            titel = grids::AktuelleZwischenablage().Text().startsWith(grids::kTitelMarke);
        } catch (...) {
        }
    }
    // The third argument sets whether the main window's insert entry shows; here it follows the
    // clipboard.
    frmMain::SetzeEintrag("mnuSammelPopsSongsInsert", std::nullopt, titel);
    Knopf(QStringLiteral("Paste"))->setVisible(IstSammelListe());
    Knopf(QStringLiteral("Paste"))->setEnabled(titel);
}

void ListenFenster::ZeigeAnzahl()
{
    if (!geladen_)
        return;
    const qint64 n = Anzahl();
    // gezeigt_ holds the last count shown, so the caption changes only when the count differs and
    // the model is not still reading.
    if (n != gezeigt_ && !gitter_->Modell()->Liest()) {   // the count shows once every row is read
        gezeigt_ = n;
        SetzeCaption(n, false);
    }
}

void ListenFenster::SLTimer_Timer()
{
    // Before loading there is no grid data to judge.
    if (!geladen_)
        return;
    const Takt takt;   // never waits for a database another program holds
    jet::Recordset& rs = gitter_->Modell()->Recordset();
    const qint64 n = Anzahl();
    // A means the list has rows and B means dg_.selbkm() has entries; the actions and entries
    // below follow one or the other.
    const bool A = n > 0;
    if (!vorbereitet_ && A)
        vorbereitet_ = true;   // the grid's selection starts empty; nothing to prime
    ZeigeAnzahl();
    PasteZustand();
    Knopf(QStringLiteral("Cut"))->setVisible(IstSammelListe());
    for (const char* k : {"M3USchreiben", "TitelBearbeiten", "Export"})
        Knopf(QString::fromUtf8(k))->setEnabled(A);
    Knopf(QStringLiteral("Info"))->setEnabled(A && Fensterregister::HatFenster(QStringLiteral("frmListenAnalyse")));
    // A list without rows has nothing to copy.
    Knopf(QStringLiteral("TitelCopy"))->setEnabled(A && Fensterregister::HatFenster(QStringLiteral("frmAktionenAnzeigen")));
    frmMain::SetzeEintrag("mnuSammelPopsErsetzen", A, std::nullopt);
    frmMain::SetzeEintrag("mnuSammelPopsSuchen", A, std::nullopt);
    Knopf(QStringLiteral("Drucken"))->setEnabled(false);
    // Removing the sort is offered only when the open recordset has one.
    Knopf(QStringLiteral("KeineSortierung"))->setEnabled(rs.IsOpen() && !rs.Sort().empty());
    bool eineSpalte = false;
    if (A && gitter_->selectionModel()) {
        const QModelIndexList spalten = gitter_->selectionModel()->selectedColumns();
        eineSpalte = spalten.size() == 1;
    }
    // The search needs exactly one whole column selected in a list with rows.
    Knopf(QStringLiteral("Suchen"))->setEnabled(eineSpalte);
    const bool B = dg_.selbkm().Count() > 0;
    for (const char* e : {"mnuSammelPopsSongsDatenÄndern", "mnuSammelPopsSongsBewertungÄndern", "mnuSammelPopsSongsTrenner",
                          "mnuSammelPopsSongsCopy", "mnuSammelPopsSongsKill", "mnuSammelPopsSongsTaggen", "mnuTrenner2"})
        frmMain::SetzeEintrag(e, B, std::nullopt);
    if (IstSammelListe())
        frmMain::SetzeEintrag("mnuSammelPopsSongsCut", B, std::nullopt);
    for (const char* k : {"Copy", "NextSelected", "Taggen", "Splitten", "DatenÄndern", "BewertungenÄndern"})
        Knopf(QString::fromUtf8(k))->setEnabled(B);
    if (IstSammelListe())
        Knopf(QStringLiteral("Cut"))->setEnabled(B);
    // The target combo and its button show only while B holds.
    Knopf(QStringLiteral("LBL2"))->setVisible(B);
    Knopf(QStringLiteral("InListeEintragen"))->setVisible(B);
    Knopf(QStringLiteral("InListeEintragen"))->setEnabled(!cmbListen_->currentText().isEmpty());
}

void ListenFenster::Form_Activate()
{
    if (!geladen_)
        return;
    // aktiv_ is set before the timer starts, so selection and clipboard handlers run from now on.
    aktiv_ = true;
    slTimer_->start();
    dg_.SetMachPopUps(true);
    // The popups are the main window's and every grid window shares them: each of their entries
    // is shown here, whatever the window active before hid. The timer sets which are enabled,
    // and whether pasting titles is offered.
    for (const char* e : {"mnuSammelPopsSuchen", "mnuSammelPopsErsetzen", "mnuTrenner2", "mnuDGPopAusblenden",
                          "mnuDGPopÄndernEintrag", "mnuSammelPopsSongsCopy", "mnuSammelPopsSongsCut",
                          "mnuSammelPopsSongsTrenner2", "mnuSammelPopsSongsKill", "mnuSammelPopsSongsTrenner",
                          "mnuSammelPopsSongsBewertungÄndern", "mnuSammelPopsSongsDatenÄndern", "mnuSammelPopsSongsTaggen"})
        frmMain::SetzeEintrag(e, std::nullopt, true);
    // Search lists never offer cutting from the popup.
    if (!IstSammelListe())
        frmMain::SetzeEintrag("mnuSammelPopsSongsCut", false, std::nullopt);
    // The immediate tick sets the state without waiting for the first 100 ms.
    OhneAusnahme([this] { SLTimer_Timer(); });
}

void ListenFenster::ZeilenGelesen()
{
    // Setting gezeigt_ here keeps ZeigeAnzahl from writing the same count again; a non-empty abort
    // text is shown after the caption.
    gezeigt_ = Anzahl();
    SetzeCaption(gezeigt_, true);
    if (!gitter_->Modell()->AbbruchDesLesens().isEmpty())
        ZeigeLeseabbruch(gitter_->Modell()->AbbruchDesLesens());
}

void ListenFenster::ZeigeLeseabbruch(const QString& beschreibung) { Systemmeldung::Zeige(beschreibung); }

void ListenFenster::Form_Deactivate()
{
    // With the timer stopped and aktiv_ false, this window no longer changes the shared popups
    // that another window now uses.
    aktiv_ = false;
    slTimer_->stop();
    dg_.SetMachPopUps(false);
}

void ListenFenster::closeEvent(QCloseEvent* e)
{
    // The timer stops first, so no tick runs while the window is torn down.
    slTimer_->stop();
    if (geladen_) {
        // Only a window that loaded has a place worth keeping.
        Fensterrahmen::SpeichereRahmenPos(this);
    }
    try {
        // Errors while unloading are dropped, so the close still goes on to dg_.ListeGeht and the
        // base handler.
        Entlade();
    } catch (...) {
    }
    dg_.ListeGeht();
    QWidget::closeEvent(e);
}

} // namespace listen
