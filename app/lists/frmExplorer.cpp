/*
 * Shows the user's collection lists (tblListen) and saved searches (tblCrossquery) as a tree under
 * one root node, docked as a frameless MDI child window along the left edge of the main window's
 * area. A one-second timer reads both tables and rebuilds a branch only when its snapshot of lines
 * changes, and it skips ticks while a popup or a label edit is open. Each node carries a key such
 * as "Sammel~12" or "Suche~7" in kKey, and a list id or a filter condition in kTag. Clicks, the
 * main window's popup actions (through MenuSelected and Befehl) and the rename editor all work
 * from that key. The event filter keeps the explorer lowest among its sibling windows and moves
 * other windows that are shown over it to its right.
 */
#include "lists/frmExplorer.h"
#include "core/Taktgrenze.h"

#include "lists/ListenDaten.h"
#include "lists/ListenModul.h"

#include "common/FuelleParameter.h"
#include "core/db/Takt.h"
#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/mainwindow/Kindbereich.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"

#include "jet/QtValue.h"

#include "common/clsMousePointer.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// kKey holds the node key that Knoten searches by; kTag holds the list id for a collection list
// and the condition text for a search.
constexpr int kKey = Qt::UserRole;
constexpr int kTag = Qt::UserRole + 1;
// The docked width in pixels: 3500 / 15 = 233 in integer division.
constexpr int kBreite = 3500 / 15;

// One hook for the whole process: when it is set, OeffnePopup hands it the menu and the position
// instead of calling the blocking exec.
frmExplorer::MenueAnzeige& Anzeige()
{
    static frmExplorer::MenueAnzeige a;
    return a;
}

// The second line of SuchDaten split on CRLF, e.g. "x\r\ny\r\nz" gives "y"; a text without CRLF
// gives an empty condition.
QString WherePart(const QString& suchDaten)
{
    const QStringList teile = suchDaten.split(QStringLiteral("\r\n"));
    return teile.size() > 1 ? teile.at(1) : QString();
}

// The number after the first '~': "Suche~42" gives 42, and a key without '~' gives 0.
qint64 IdAus(const QString& key) { return key.section(QLatin1Char('~'), 1).toLongLong(); }

QIcon Bild(const QWidget*, const QString& key) { return frmExplorer::ImageList1(key); }

} // namespace

// The picture of a node kind from the main window's image list, else the style's own.
QIcon frmExplorer::ImageList1(const QString& key)
{
    // Without a main window, or with no picture under key, the icon is null and a standard style
    // icon follows: detailed view for Sammellisten, contents view for Suchlisten, an open folder
    // for every other key.
    const QIcon bild = frmMain::Instanz() ? frmMain::Instanz()->ImageList1().value(key) : QIcon();
    if (!bild.isNull())
        return bild;
    const QStyle* stil = QApplication::style();
    if (key == QLatin1String("Sammellisten"))
        return stil->standardIcon(QStyle::SP_FileDialogDetailedView);
    if (key == QLatin1String("Suchlisten"))
        return stil->standardIcon(QStyle::SP_FileDialogContentsView);
    return stil->standardIcon(QStyle::SP_DirOpenIcon);
}

// An empty function here brings back the blocking menue->exec.
void frmExplorer::SetzeMenueAnzeige(MenueAnzeige anzeige) { Anzeige() = std::move(anzeige); }

frmExplorer::frmExplorer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExplorer"));
    tvTreeView_ = new QTreeWidget(this);
    tvTreeView_->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView_->setHeaderHidden(true);
    // Labels are edited only through editItem in StarteUmbenennen, never by double click or
    // typing.
    tvTreeView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTreeView_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tvTreeView_);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, [this] { OhneAusnahme([this] { Timer1_Timer(); }); });
    connect(tvTreeView_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* k) {
        // A right click is left to the context menu, so it does not also open the list or search.
        if (QApplication::mouseButtons() & Qt::RightButton)
            return;
        Knotenklick(k);
    });
    connect(tvTreeView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // A click on empty space finds no item and opens no menu.
        if (QTreeWidgetItem* k = tvTreeView_->itemAt(p))
            OeffnePopup(k, tvTreeView_->viewport()->mapToGlobal(p));
    });
    connect(tvTreeView_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* k, int) {
        // Only the node under edit counts; the rebuilds' own setData calls run with signals
        // blocked.
        if (k == bearbeitet_)
            UmbenennenEnde(k);
    });
    // bearbeitet_ is cleared on the next turn of the event loop, so an itemChanged of the same
    // edit that arrives before then still reaches UmbenennenEnde.
    connect(tvTreeView_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // Ended without a change (Esc): the label edit is over all the same.
        QTimer::singleShot(0, this, [this] { bearbeitet_ = nullptr; });
    });
    basTools::SetzeFormTexte(this, texte_);
    basTools::ErfasseFormTexte(this);
    setWindowTitle(QApplication::applicationDisplayName() + QStringLiteral(" - Explorer"));
    if (frmMain* haupt = frmMain::Instanz())
        setWindowIcon(haupt->ImageList1().value(QStringLiteral("Listen")));
    // The tree and both snapshots are filled before the first tick, so that tick only compares.
    BaueBaum();
    timer1_->start();
}

frmExplorer::~frmExplorer() { timer1_->stop(); }

// A null node gives an empty key, and Knoten never matches it because every node has a key.
QString frmExplorer::Schluessel(const QTreeWidgetItem* knoten) { return knoten ? knoten->data(0, kKey).toString() : QString(); }

// Walks every node depth-first in display order; the first match wins, nullptr when none matches.
QTreeWidgetItem* frmExplorer::Knoten(const QString& key) const
{
    for (QTreeWidgetItemIterator it(tvTreeView_); *it; ++it)
        if (Schluessel(*it) == key)
            return *it;
    return nullptr;
}

void frmExplorer::BaueBaum()
{
    tvTreeView_->clear();
    auto* oben = new QTreeWidgetItem(tvTreeView_, {Text(13)});
    oben->setData(0, kKey, QStringLiteral("Listen"));
    oben->setIcon(0, Bild(this, QStringLiteral("Listen")));
    auto* sammel = new QTreeWidgetItem(oben, {Text(12)});
    sammel->setData(0, kKey, QStringLiteral("Sammellisten"));
    sammel->setIcon(0, Bild(this, QStringLiteral("Sammellisten")));
    auto* suchen = new QTreeWidgetItem(oben, {Text(11)});
    suchen->setData(0, kKey, QStringLiteral("Suchlisten"));
    suchen->setIcon(0, Bild(this, QStringLiteral("Suchlisten")));
    oben->setExpanded(true);
    // "-" never equals a snapshot read from a table (an empty table gives an empty list, every row
    // gives a line with a tab), so both calls below fill their branches.
    listenStand_ = {QStringLiteral("-")};
    suchenStand_ = {QStringLiteral("-")};
    AktualisiereListen();
    AktualisiereSuchen();
    gebaut_ = true;
}

// True while a popup is open or a label edit runs; Timer1_Timer does nothing then.
bool frmExplorer::Wartet() const { return popupOffen_ || bearbeitet_ != nullptr; }

void frmExplorer::AktualisiereListen(bool immer)
{
    if (!DB().TitelDB.IsOpen())
        return;
    QStringList stand;
    QList<QPair<qint64, QString>> zeilen;
    // Ties of equal titles are ordered by id, so the snapshot stays the same while the data does.
    jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT ListenID, ListenTitel FROM tblListen ORDER BY ListenTitel, ListenID");
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 id = rs.Fields(0).GetValue().AsInt();
        const QString name = jet::ToQString(rs.Fields(1).GetValue());
        zeilen.append({id, name});
        stand << QString::number(id) + QLatin1Char('\t') + name;
    }
    // E.g. renaming list 3 from "A" to "B" turns line "3\tA" into "3\tB", the lists differ and the
    // branch is rebuilt; immer forces the rebuild even with an equal snapshot.
    if (!immer && stand == listenStand_)
        return;
    listenStand_ = stand;
    QTreeWidgetItem* wurzel = Knoten(QStringLiteral("Sammellisten"));
    if (!wurzel)
        return;
    // The key is kept, not the item: the items are deleted below, and the node with the same key
    // is chosen again afterwards; a vanished key leaves the selection as the tree sets it.
    const QString gewaehlt = Schluessel(tvTreeView_->currentItem());
    // Blocked so that filling the new items emits no itemChanged or selection signals.
    const QSignalBlocker still(tvTreeView_);
    qDeleteAll(wurzel->takeChildren());
    const QIcon bild = Bild(this, QStringLiteral("Sammellisten"));
    for (const auto& [id, name] : zeilen) {
        auto* k = new QTreeWidgetItem(wurzel, {name});
        k->setData(0, kKey, QStringLiteral("Sammel~") + QString::number(id));
        // The id Knotenklick passes to ZeigeSammelListe.
        k->setData(0, kTag, id);
        k->setIcon(0, bild);
        // editItem in StarteUmbenennen opens an editor only on an editable item.
        k->setFlags(k->flags() | Qt::ItemIsEditable);
    }
    wurzel->setExpanded(true);
    if (QTreeWidgetItem* k = Knoten(gewaehlt))
        tvTreeView_->setCurrentItem(k);
}

// Works like AktualisiereListen; the snapshot lines also hold the condition, so a changed
// condition under an unchanged name still rebuilds and refreshes the node's filter.
void frmExplorer::AktualisiereSuchen(bool immer)
{
    if (!DB().TitelDB.IsOpen())
        return;
    QStringList stand;
    struct Zeile {
        qint64 id;
        QString name, bedingung;
    };
    QList<Zeile> zeilen;
    jet::Recordset rs =
        DB().TitelDB.OpenRecordset("SELECT CrossqueryID, SuchName, SuchDaten FROM tblCrossquery ORDER BY SuchName, CrossqueryID");
    for (; !rs.Eof(); rs.MoveNext()) {
        Zeile z{rs.Fields(0).GetValue().AsInt(), jet::ToQString(rs.Fields(1).GetValue()),
                WherePart(jet::ToQString(rs.Fields(2).GetValue()))};
        zeilen.append(z);
        stand << QString::number(z.id) + QLatin1Char('\t') + z.name + QLatin1Char('\t') + z.bedingung;
    }
    if (!immer && stand == suchenStand_)
        return;
    suchenStand_ = stand;
    QTreeWidgetItem* wurzel = Knoten(QStringLiteral("Suchlisten"));
    if (!wurzel)
        return;
    const QString gewaehlt = Schluessel(tvTreeView_->currentItem());
    const QSignalBlocker still(tvTreeView_);
    qDeleteAll(wurzel->takeChildren());
    const QIcon bild = Bild(this, QStringLiteral("Suchlisten"));
    for (const Zeile& z : zeilen) {
        auto* k = new QTreeWidgetItem(wurzel, {z.name});
        k->setData(0, kKey, QStringLiteral("Suche~") + QString::number(z.id));
        // The condition Knotenklick passes as the title list's Filter.
        k->setData(0, kTag, z.bedingung);
        k->setIcon(0, bild);
        k->setFlags(k->flags() | Qt::ItemIsEditable);
    }
    wurzel->setExpanded(true);
    if (QTreeWidgetItem* k = Knoten(gewaehlt))
        tvTreeView_->setCurrentItem(k);
}

void frmExplorer::Timer1_Timer()
{
    // A rebuild would move the selection or delete the node under an open popup or editor.
    if (Wartet())
        return;
    // A database another program holds is read at a later tick; no tick waits for it.
    const Takt takt;
    // An exception ends the tick silently; a branch's snapshot changes only after its whole read
    // has succeeded.
    try {
        AktualisiereListen();
        AktualisiereSuchen();
    } catch (...) {
    }
}

// A collection list opens through ListenModul with its id, a search opens a frmTitelliste child
// titled with the application name and the node text and filtered by the node's condition; the
// three fixed nodes do nothing.
void frmExplorer::Knotenklick(QTreeWidgetItem* knoten)
{
    const QString key = Schluessel(knoten);
    try {
        if (key.startsWith(QLatin1String("Sammel~"))) {
            ListenModul::ZeigeSammelListe(knoten->data(0, kTag).toLongLong());
        } else if (key.startsWith(QLatin1String("Suche~"))) {
            clsMousePointer zeiger;
            zeiger.SetPointer(11);
            if (frmMain* haupt = frmMain::Instanz())
                haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                                  {{QStringLiteral("Ueberschrift"), QApplication::applicationDisplayName() + QStringLiteral(" - ") + knoten->text(0)},
                                   {QStringLiteral("Filter"), knoten->data(0, kTag).toString()}});
        }
    } catch (...) {
        // The message names tvTreeView_NodeClick as the place of the error and is built from the
        // current error number and description.
        basTools::ZeigeMsgBox(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                        Systemmeldung::AktuelleFehlerbeschreibung(),
                                                        QStringLiteral("tvTreeView_NodeClick"), QStringLiteral("frmExplorer"),
                                                        QStringLiteral("Formular")),
                              QApplication::applicationDisplayName(), 0);
    }
}

// The three popup actions belong to the main window and are shared, so each call sets their texts
// and visibility for the kind of node; the root and keyless nodes get no menu.
void frmExplorer::OeffnePopup(QTreeWidgetItem* knoten, const QPoint& global)
{
    frmMain* haupt = frmMain::Instanz();
    const QString key = Schluessel(knoten);
    if (!haupt || key.isEmpty() || key == QLatin1String("Listen"))
        return;
    // The current item is the fallback MenuSelected uses once popupKnoten_ is cleared, e.g. when a
    // hook shows the menu without blocking.
    tvTreeView_->setCurrentItem(knoten);
    QAction* umbenennen = haupt->Aktion(QStringLiteral("mnuExplorerPopRename"));
    QAction* kopieren = haupt->Aktion(QStringLiteral("mnuExplorerPopKopieren"));
    QAction* loeschen = haupt->Aktion(QStringLiteral("mnuExplorerPopLöschen"));
    const QString t = knoten->text(0);
    if (key == QLatin1String("Sammellisten")) {
        loeschen->setText(Text(7) + t + Text(6));
        umbenennen->setVisible(true);
        // On the Sammellisten node this entry makes a new list, which Befehl then opens for
        // renaming.
        umbenennen->setText(Text(5));
        kopieren->setVisible(false);
    } else if (key == QLatin1String("Suchlisten")) {
        loeschen->setText(Text(4) + t + Text(3));
        umbenennen->setVisible(false);
        kopieren->setVisible(false);
    } else {
        loeschen->setText(Text(10) + t + Text(2));
        umbenennen->setVisible(true);
        umbenennen->setText(Text(9) + t + Text(1));
        kopieren->setVisible(true);
        kopieren->setText(Text(8) + t + Text(0));
    }
    QMenu* menue = haupt->Popup(QStringLiteral("mnuExplorerPop"));
    popupKnoten_ = key;
    // Keeps the timer from rebuilding, and so deleting, the node while the menu runs.
    popupOffen_ = true;
    if (Anzeige())
        Anzeige()(menue, global);
    else
        menue->exec(global);
    popupOffen_ = false;
    popupKnoten_.clear();
}

// Runs the command named `was` on the popup's node, else on the current one; errors show as a
// critical message.
void frmExplorer::MenuSelected(const QString& was)
{
    const QString key = popupKnoten_.isEmpty() ? Schluessel(tvTreeView_->currentItem()) : popupKnoten_;
    try {
        Befehl(was, key);
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung(), QMessageBox::Critical);
    }
}

bool frmExplorer::FrageLoeschen(const QString& was)
{
    const int knopf = basTools::ZeigeMsgBox(FuelleParameter(Text(15), QStringList{was}), QApplication::applicationDisplayName(), 2,
                                            QStringList{Text(16), Text(17)}, 1);
    // The second button is the default.
    return knopf == 0;   // Esc or the close box: No
}

// Handles "Umbenennen", "Kopieren" and "Löschen"; an unknown key or the root does nothing.
void frmExplorer::Befehl(const QString& was, const QString& key)
{
    QTreeWidgetItem* knoten = Knoten(key);
    if (!knoten || key == QLatin1String("Listen"))
        return;
    listen::ListenDaten daten(DB().TitelDB);
    const bool liste = key.startsWith(QLatin1String("Sammel~"));
    const bool suche = key.startsWith(QLatin1String("Suche~"));
    if (was == QLatin1String("Umbenennen")) {
        if (key == QLatin1String("Sammellisten")) {
            // start() begins the interval anew, so the next tick comes a full second after the
            // branch is rebuilt.
            timer1_->stop();
            const qint64 neu = daten.NeueListe();
            AktualisiereListen(true);
            timer1_->start();
            if (QTreeWidgetItem* k = Knoten(QStringLiteral("Sammel~") + QString::number(neu))) {
                tvTreeView_->setCurrentItem(k);
                // bearbeitet_ is now set, so Wartet holds off the timer until the editor closes.
                StarteUmbenennen(k);
            }
        } else if (liste || suche) {
            StarteUmbenennen(knoten);
        }
    } else if (was == QLatin1String("Kopieren")) {
        if (liste) {
            timer1_->stop();
            // The copy is named after the node with Text(14) appended.
            const qint64 neu = daten.KopiereListe(IdAus(key), knoten->text(0) + Text(14));
            AktualisiereListen(true);
            timer1_->start();
            if (QTreeWidgetItem* k = Knoten(QStringLiteral("Sammel~") + QString::number(neu)))
                tvTreeView_->setCurrentItem(k);
        } else if (suche) {
            // The new row changes the snapshot, so no forced rebuild is needed.
            daten.KopiereSuche(IdAus(key));
            AktualisiereSuchen();
        }
    } else if (was == QStringLiteral("Löschen")) {
        if (!FrageLoeschen(knoten->text(0)))
            return;
        if (liste)
            daten.LoescheListe(IdAus(key));
        else if (suche)
            daten.LoescheSuche(IdAus(key));
        else if (key == QLatin1String("Sammellisten"))
            daten.LoescheAlleListen();
        else if (key == QLatin1String("Suchlisten"))
            daten.LoescheAlleSuchen();
        // Both branches are read; the one the command left unchanged returns early on its equal
        // snapshot.
        AktualisiereListen();
        AktualisiereSuchen();
    }
}

// bearbeitet_ routes the item's itemChanged to UmbenennenEnde; alterText_ is restored when the new
// name is empty.
void frmExplorer::StarteUmbenennen(QTreeWidgetItem* knoten)
{
    bearbeitet_ = knoten;
    alterText_ = knoten->text(0);
    tvTreeView_->editItem(knoten, 0);
}

void frmExplorer::UmbenennenEnde(QTreeWidgetItem* knoten)
{
    const QString key = Schluessel(knoten);
    const QString neu = knoten->text(0);
    // Cleared before the write, so the timer may rebuild again and a later change of this item is
    // no longer taken as an edit.
    bearbeitet_ = nullptr;
    if (neu.isEmpty()) {
        QApplication::beep();
        // Without the blocker, setText would emit itemChanged once more.
        const QSignalBlocker still(tvTreeView_);
        knoten->setText(0, alterText_);
        return;
    }
    try {
        listen::ListenDaten daten(DB().TitelDB);
        if (key.startsWith(QLatin1String("Sammel~")))
            daten.BenenneListeUm(IdAus(key), neu);
        else if (key.startsWith(QLatin1String("Suche~")))
            daten.BenenneSucheUm(IdAus(key), neu);
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung(), QMessageBox::Critical);
    }
    // Placed anew in name order at the next step.
    listenStand_ = {QStringLiteral("-")};
    suchenStand_ = {QStringLiteral("-")};
}

// Puts the frame at the top left with width kBreite and the full height of the area's viewport;
// outside an MDI area nothing happens.
void frmExplorer::Platziere()
{
    auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!rahmen || !rahmen->mdiArea())
        return;
    rahmen->setGeometry(0, 0, kBreite, rahmen->mdiArea()->viewport()->height());
}

void frmExplorer::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A frameless frame marks a set-up already done, so the filters are installed only on the
    // first show.
    if (rahmen && !(rahmen->windowFlags() & Qt::FramelessWindowHint)) {
        // setWindowFlags hides the frame, hence the show below.
        rahmen->setWindowFlags(Qt::FramelessWindowHint);
        // The viewport's filter handles resizes and windows added later.
        rahmen->mdiArea()->viewport()->installEventFilter(this);
        // Docked, it stays below every other child window, also while it is the active one (a
        // click into it raises it): it never covers a window beside it or put over it.
        rahmen->installEventFilter(this);
        for (QMdiSubWindow* s : rahmen->mdiArea()->subWindowList())
            if (s != rahmen)
                s->installEventFilter(this);
        rahmen->show();
    }
    // Placed on every show, since the area may have changed size meanwhile.
    Platziere();
    // A close stopped the timer: shown again, the tree catches up with the database at once.
    if (!timer1_->isActive()) {
        Timer1_Timer();
        timer1_->start();
    }
}

bool frmExplorer::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget()) {
        // A lowered widget becomes the first in its parent's children list, so a frame that is not
        // the first MDI child there has been raised and is lowered again; the lower's own
        // ZOrderChange then finds it first and stops.
        if (e->type() == QEvent::ZOrderChange && parentWidget()->parentWidget()) {
            const QObjectList& geschwister = parentWidget()->parentWidget()->children();
            const auto unterstes = std::find_if(geschwister.begin(), geschwister.end(),
                                                [](const QObject* o) { return qobject_cast<const QMdiSubWindow*>(o); });
            if (unterstes != geschwister.end() && *unterstes != watched)
                parentWidget()->lower();
        }
        return QWidget::eventFilter(watched, e);
    }
    if (auto* s = qobject_cast<QMdiSubWindow*>(watched)) {
        // A window that opens over the explorer (the area places a new one where it overlaps
        // least, or its stored place lies there) moves beside it once it has its place.
        if (e->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this, fenster = QPointer<QMdiSubWindow>(s)] { RueckeBeiseite(fenster); });
        return QWidget::eventFilter(watched, e);
    }
    if (e->type() == QEvent::Resize) {
        // Keeps the explorer as tall as the viewport.
        Platziere();
    } else if (e->type() == QEvent::ChildPolished) {
        // A new child window's frame, whole once it is polished.
        if (auto* s = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child()); s && s != parentWidget())
            s->installEventFilter(this);
    }
    return QWidget::eventFilter(watched, e);
}

void frmExplorer::RueckeBeiseite(QMdiSubWindow* fenster)
{
    auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Nothing moves for a gone or hidden window, one in another area, a maximized or minimized
    // one, or one that does not overlap the explorer.
    if (!rahmen || !fenster || !rahmen->isVisible() || !fenster->isVisible() || fenster->mdiArea() != rahmen->mdiArea() ||
        (fenster->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) ||
        !fenster->geometry().intersects(rahmen->geometry()))
        return;
    QRect ort = fenster->geometry();
    // E.g. an explorer frame at x 0 with width 233 has right() 232, so the window's left edge
    // moves to 233 with its width kept.
    ort.moveLeft(rahmen->geometry().right() + 1);
    const QRect bereich = Kindbereich::Bereich(fenster, ort);
    // No room beside it (a window of fixed size, or one that cannot be made narrow enough): the
    // window stays where it is, over the explorer.
    if (bereich.left() <= rahmen->geometry().right())
        return;
    // The window is fitted into the room but never below its minimum size or minimum size hint.
    fenster->setGeometry(Kindbereich::Einpassen(ort, bereich, fenster->minimumSizeHint().expandedTo(fenster->minimumSize())));
}

void frmExplorer::closeEvent(QCloseEvent* e)
{
    frmMain* haupt = frmMain::Instanz();
    // Option 5 is 1 when the main window is closing at the time, else 0.
    basTools::SetzeOption(5, haupt && haupt->SchliesstGerade() ? 1 : 0);
    if (haupt) {
        if (QAction* a = haupt->Aktion(QStringLiteral("mnuListenExplorer")))
            a->setChecked(false);
        if (QAction* t = haupt->Taste(QStringLiteral("Explorer")))
            t->setChecked(false);
    }
    // A stopped timer tells showEvent to read the database at once when the explorer is shown
    // again.
    timer1_->stop();
    QWidget::closeEvent(e);
}
