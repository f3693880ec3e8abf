/*
 * The program's main window: it builds named menus, popups, a toolbar and seven status panels, and
 * routes every command name through Befehl, Grenze and FuehreAus. FuehreAus checks that the
 * command has a target (HatZiel), then calls a registered routine, forwards it to the active child
 * through IKindfenster, or opens a registered window through OeffneFenster. Shared windows are
 * kept by name in geteilte_, list windows by list id in formulare_. A 100 ms timer keeps enabled
 * states, the status panels and the window place current. Closing asks the asking windows, waits
 * for running works, offers a backup, then closes the children and hides or quits.
 */
#include "core/mainwindow/frmMain.h"

#include "core/Fensterlauf.h"
#include "core/Taktgrenze.h"

#include "core/mainwindow/Befehlstabelle.h"
#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterrahmen.h"
#include "core/mainwindow/IFragtVorDemSchliessen.h"
#include "core/mainwindow/Dialogort.h"
#include "core/mainwindow/Kindbereich.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/Hilfe.h"
#include "core/mainwindow/IKindfenster.h"
#include "core/start/NachDenDialogen.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmBilder.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/start/frmSplash.h"
#include "core/mainwindow/Sperrtasten.h"
#include "shell/HilfeViewer.h"

#include "jet/BusyWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <QToolBar>
#include <QToolButton>

using namespace Befehlstabelle;

namespace {

// The window Instanz returns. It is set first in the constructor and cleared by the destructor, or
// by the constructor's guard when building throws.
frmMain* g_instanz = nullptr;

// Sizes given in twips are divided by this with integer division, so 3500 twips become 233 pixels.
constexpr int kTwipsProPixel = 15;

// A picture of our own: a rounded tile with a symbol.
QIcon Bild(const QString& symbol, const QColor& farbe)
{
    // A 24×24 transparent pixmap with a rounded tile filled with the colour and outlined a shade
    // darker. The symbol is centred in white bold: 15 px for one character, 10 px for two or more.
    QPixmap bild(24, 24);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(farbe);
    p.setPen(farbe.darker(140));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont schrift = p.font();
    schrift.setBold(true);
    schrift.setPixelSize(symbol.size() > 1 ? 10 : 15);
    p.setFont(schrift);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, symbol);
    return QIcon(bild);
}

// The current style's standard icon, so these pictures follow the platform theme.
QIcon Stil(QStyle::StandardPixmap bild) { return QApplication::style()->standardIcon(bild); }

} // namespace

// The order of steps matters. The instance is published before anything is built, the images come
// before the bars that look them up, and Form_Load runs last, once every action, panel and timer
// it touches exists.
frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent), mdi_(new QMdiArea(this)), timer1_(new QTimer(this))
{
    // Set before building so that code reached from Form_Load, and from windows it may open, finds
    // this window through Instanz.
    g_instanz = this;
    // A window whose building fails is found by no one afterwards.
    struct Instanzwache {
        frmMain* fenster;
        bool gebaut = false;
        ~Instanzwache()
        {
            // The guard's destructor runs on every exit of the constructor, normal or by
            // exception. Only the flag set after Form_Load keeps g_instanz, and only while it
            // still names this window.
            if (!gebaut && g_instanz == fenster)
                g_instanz = nullptr;
        }
    } wache{this};
    // The about box is the core's own splash window.
    if (!Fensterregister::HatFenster(QStringLiteral("frmSplash")))
        Fensterregister::RegistriereFenster(QStringLiteral("frmSplash"), [] { return new frmSplash; });
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quilvaren"));
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    // The child area's background comes from the shared picture store.
    mdi_->setBackground(QBrush(Hintergrundbild()));
    // A window brought to the front keeps its own state: a maximised list does not make a
    // fixed-size window opened over it maximised, nor loses its own state to it.
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // The child area shows no scroll bars: a child window keeps whole inside it.
    kindwaechter_ = new Kindbereich::Waechter(mdi_);
    // Parented to this window, so both watchers go with it; the child-area watcher alone is kept
    // in a member, so the destructor can delete it first.
    new Kindbereich::Fensterwaechter(this);
    new Dialogort::Wiederkehr(this);
    setCentralWidget(mdi_);
    // The images come first: the toolbar buttons and the window icon look their pictures up by
    // name in imageList1_.
    BaueBilder();
    BaueMenues();
    BauePopups();
    BaueToolbar();
    // The status bar is built last; AktualisiereStatus does nothing until all seven panels exist.
    BaueStatusleiste();
    setWindowIcon(imageList1_.value(QStringLiteral("ZumMixer")));
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // Every 100 ms. The timer starts only at the end of Form_Load and stops in closeEvent.
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, [this] { OhneAusnahme([this] { Timer1_Timer(); }); });
    // A QDialog runs its own exec loop. Any other widget is made application-modal, shown, and
    // waited for in a local event loop that ends when the window is destroyed or, checked every 50
    // ms, hidden. The call returns only then, so callers read the window's results right after it.
    modalAnzeige_ = [](QWidget* fenster) {
        if (auto* dialog = qobject_cast<QDialog*>(fenster)) {
            dialog->exec();
            return;
        }
        fenster->setWindowModality(Qt::ApplicationModal);
        fenster->show();
        QEventLoop schleife;
        // Destroying the window ends the wait at once, without waiting for the next check.
        QObject::connect(fenster, &QObject::destroyed, &schleife, &QEventLoop::quit);
        // The window may be gone (closed and deleted) before the loop ends: the guard's tick
        // that was already due must not touch it.
        const QPointer<QWidget> offen(fenster);
        QTimer wache;
        // The lambda captures the loop and the pointer by reference; both live on this frame until
        // exec returns, and the timer stops with them.
        QObject::connect(&wache, &QTimer::timeout, &schleife, [&] {
            if (!offen || !offen->isVisible())
                schleife.quit();
        });
        wache.start(50);
        schleife.exec();
    };
    // Application-wide: the filter sees each key press of every widget, for the lock-key panels,
    // and each shortcut override, for the edit keys. The destructor removes it first.
    qApp->installEventFilter(this);
    Form_Load();
    // Only reached when Form_Load returned, so a throw from any step above leaves no instance
    // published.
    wache.gebaut = true;
}

frmMain::~frmMain()
{
    // Removed before anything else goes, so no event of another widget reaches a half-destroyed
    // window.
    qApp->removeEventFilter(this);
    // Deleted while the child area, a child of this window, still stands: the watcher must not
    // outlive the area's viewport events.
    delete kindwaechter_;
    basGlobal::HauptfensterGeladen = false;
    // Cleared only when it still names this window, so a newer instance stays published.
    if (g_instanz == this)
        g_instanz = nullptr;
}

// Null before the first construction, after destruction and after a failed construction.
frmMain* frmMain::Instanz() { return g_instanz; }

// ---- Building ------------------------------------------------------------------------------

void frmMain::BaueBilder()
{
    // The keys are the names the toolbar, the window icon and imgTBIcons_ look up. value() gives
    // an empty icon for an unknown name, not an error.
    const QColor blau(40, 90, 160), gruen(40, 130, 70), rot(170, 50, 40), orange(220, 120, 20), grau(90, 90, 100);
    imageList1_ = {
        {QStringLiteral("IMG1"), Stil(QStyle::SP_FileIcon)},
        {QStringLiteral("Streaming"), Stil(QStyle::SP_MediaPlay)},
        {QStringLiteral("IMG3"), Stil(QStyle::SP_FileIcon)},
        {QStringLiteral("IMG4"), Stil(QStyle::SP_FileIcon)},
        {QStringLiteral("Drucken"), Bild(QStringLiteral("P"), grau)},
        {QStringLiteral("Beenden"), Bild(QStringLiteral("\u00D7"), rot)},
        {QStringLiteral("IMG7"), Stil(QStyle::SP_FileIcon)},
        {QStringLiteral("IMG8"), Stil(QStyle::SP_FileIcon)},
        {QStringLiteral("Mixer"), Stil(QStyle::SP_MediaVolume)},
        {QStringLiteral("IMG10"), Stil(QStyle::SP_FileIcon)},
        {QStringLiteral("Hilfe"), Bild(QStringLiteral("?"), blau)},
        {QStringLiteral("Config"), Bild(QStringLiteral("\u2699"), grau)},
        {QStringLiteral("DatenEinlesen"), Stil(QStyle::SP_DirOpenIcon)},
        {QStringLiteral("IMG15"), Stil(QStyle::SP_FileIcon)},
        {QStringLiteral("SongBearbeiten"), Bild(QStringLiteral("\u270E"), blau)},
        {QStringLiteral("Playliste"), Bild(QStringLiteral("\u2261"), gruen)},
        {QStringLiteral("DatenbankSichern"), Stil(QStyle::SP_DialogSaveButton)},
        {QStringLiteral("DatenbankAufräumen"), Bild(QStringLiteral("\u21BB"), orange)},
        {QStringLiteral("DatenbankLöschen"), Stil(QStyle::SP_TrashIcon)},
        {QStringLiteral("IMG21"), Stil(QStyle::SP_FileIcon)},
        {QStringLiteral("SammelListen"), Stil(QStyle::SP_FileDialogDetailedView)},
        {QStringLiteral("PlaylisteAnzeigen"), Bild(QStringLiteral("\u2593"), gruen)},
        {QStringLiteral("Copy"), Bild(QStringLiteral("\u2750"), blau)},
        {QStringLiteral("Cut"), Bild(QStringLiteral("\u2702"), blau)},
        {QStringLiteral("Explorer"), Stil(QStyle::SP_DirIcon)},
        {QStringLiteral("Paste"), Bild(QStringLiteral("\u25A4"), blau)},
        {QStringLiteral("ZumMixer"), Bild(QStringLiteral("\u266B"), orange)},
        {QStringLiteral("Suchen"), Bild(QStringLiteral("\u2315"), gruen)},
        {QStringLiteral("BewertungSuche"), Bild(QStringLiteral("\u2605"), orange)},
        {QStringLiteral("QuickSearch"), Bild(QStringLiteral("Q"), gruen)},
    };
    // Reuses icons from imageList1_ under the toolbar's own names: "Backup" gets the icon of
    // "DatenbankSichern", and only "Hilfe2" takes a fresh style icon.
    imgTBIcons_ = {
        {QStringLiteral("Beenden"), imageList1_.value(QStringLiteral("Beenden"))},
        {QStringLiteral("Config"), imageList1_.value(QStringLiteral("Config"))},
        {QStringLiteral("Hilfe2"), Stil(QStyle::SP_DialogHelpButton)},
        {QStringLiteral("Drucken"), imageList1_.value(QStringLiteral("Drucken"))},
        {QStringLiteral("Suchen"), imageList1_.value(QStringLiteral("Suchen"))},
        {QStringLiteral("Backup"), imageList1_.value(QStringLiteral("DatenbankSichern"))},
        {QStringLiteral("Hilfe"), imageList1_.value(QStringLiteral("Hilfe"))},
    };
}

// The background is taken from the frmBilder instance on each call.
QPixmap frmMain::Hintergrundbild() const { return frmBilder::Instanz().Hintergrundbild(); }

// Every menu command is made here: a named action, stored in aktionen_ under its name, whose
// trigger runs Befehl with that name. On a duplicate name, the map keeps the later action.
QAction* frmMain::NeueAktion(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& taste)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!taste.isEmpty()) {
        a->setShortcut(taste);
        // An application shortcut works while any window of the program is active, child windows
        // and top-level dialogs alike.
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    menu->addAction(a);
    aktionen_.insert(name, a);
    // For a checkable action, Qt flips the mark before emitting triggered. Flipping it back here
    // leaves the mark to the command itself, as mnuListenExplorer_Click does. A name starting with
    // mnuSpalte keeps Qt's flip.
    connect(a, &QAction::triggered, this, [this, a, name] {
        // A check entry's command sets its mark itself (it may be run without the menu).
        if (a->isCheckable() && !name.startsWith(QLatin1String("mnuSpalte")))
            a->setChecked(!a->isChecked());
        Befehl(name);
    });
    return a;
}

// Adds a top-level menu to the menu bar when ueber is null, else a submenu. The menu gets the
// name, and its menu action gets the name plus "Eintrag", so both can be found by object name.
QMenu* frmMain::NeuesMenue(QMenu* ueber, const QString& name, const QString& caption)
{
    QMenu* m = ueber ? ueber->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    // The parent is set with the menu's own window flags; setParent without them would reset the
    // flags and the menu would stop being a popup.
    m->setParent(ueber ? static_cast<QWidget*>(ueber) : static_cast<QWidget*>(menuBar()), m->windowFlags());
    m->menuAction()->setObjectName(name + QStringLiteral("Eintrag"));
    return m;
}

// Separators are named so SetzeEintrag can find them in the popups and show or hide them.
void frmMain::Trenner(QMenu* menu, const QString& name)
{
    QAction* t = menu->addSeparator();
    t->setObjectName(name);
}

// Each action's object name is the command key that FuehreAus, HatZiel and AktualisiereZiele
// match. Entries appear in the order of these calls.
void frmMain::BaueMenues()
{
    // Builds Ctrl plus the key, for example Ctrl+L for the MP3 search.
    const auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };
    QMenu* db = NeuesMenue(nullptr, QStringLiteral("mnuDB"), QStringLiteral("&Datenbank"));
    NeueAktion(db, QStringLiteral("mnuDBmp3suchen"), QStringLiteral("MP&3's suchen"), ctrl(Qt::Key_L));
    Trenner(db, QStringLiteral("mnuDBTrenner2"));
    NeueAktion(db, QStringLiteral("mnuDBaufräumen"), QStringLiteral("Datenbank &aufräumen"));
    NeueAktion(db, QStringLiteral("mnuDBLeeren"), QStringLiteral("Datenbank &leeren!"));
    NeueAktion(db, QStringLiteral("mnuDBSave"), QStringLiteral("Datenbank &sichern"), ctrl(Qt::Key_S));
    NeueAktion(db, QStringLiteral("mnuDBRestore"), QStringLiteral("Datenbank &wiederherstellen"), ctrl(Qt::Key_W));
    Trenner(db, QStringLiteral("mnuDBTrenner1"));
    NeueAktion(db, QStringLiteral("mnuDBUserdatenLöschen"), QStringLiteral("&User-Einstellungen löschen"),
               ctrl(Qt::Key_U));
    NeueAktion(db, QStringLiteral("mnuDBLogListeLöschen"), QStringLiteral("Log-Daten löschen"));
    Trenner(db, QStringLiteral("mnuDBTrenner3"));
    NeueAktion(db, QStringLiteral("mnuDBEnde"), QStringLiteral("und &tschüsss ..."), ctrl(Qt::Key_B));

    QMenu* daten = NeuesMenue(nullptr, QStringLiteral("mnuDaten"), QStringLiteral("Da&ten"));
    NeueAktion(daten, QStringLiteral("mnuDatenNeuerSong"), QStringLiteral("&Songs einzeln bearbeiten..."),
               ctrl(Qt::Key_N));
    NeueAktion(daten, QStringLiteral("mnuDatenAbMix"), QStringLiteral("Song-&Abspiele neu mischen ..."));
    QMenu* tabs = NeuesMenue(daten, QStringLiteral("mnuTabs"), QStringLiteral("&Tabellen"));
    NeueAktion(tabs, QStringLiteral("mnuTabsInterpreten"), QStringLiteral("&Interpreten"));
    NeueAktion(tabs, QStringLiteral("mnuTabsKomponisten"), QStringLiteral("&Komponisten"));
    NeueAktion(tabs, QStringLiteral("mnuTabsAlben"), QStringLiteral("&Alben"));
    NeueAktion(tabs, QStringLiteral("mnuTabsGenres"), QStringLiteral("&Genres (ID3)"));

    QMenu* edit = NeuesMenue(nullptr, QStringLiteral("mnuEdit"), QStringLiteral("&Bearbeiten"));
    NeueAktion(edit, QStringLiteral("mnuEditCut"), QStringLiteral("&Ausschneiden"), ctrl(Qt::Key_X));
    NeueAktion(edit, QStringLiteral("mnuEditCopy"), QStringLiteral("&Kopieren"), ctrl(Qt::Key_C));
    NeueAktion(edit, QStringLiteral("mnuEditPaste"), QStringLiteral("&Einfügen"), ctrl(Qt::Key_V));
    Trenner(edit, QStringLiteral("mnuEditBar2"));
    NeueAktion(edit, QStringLiteral("mnuEditLPWChange"), QStringLiteral("Lösch-Passwort ändern"));
    Trenner(edit, QStringLiteral("mnuEditBar3"));
    NeueAktion(edit, QStringLiteral("mnuEditDSelectAll"), QStringLiteral("A&lle auswählen"), ctrl(Qt::Key_A));
    // Runs every time the Edit menu opens. The delete-password entry is enabled only when a stored
    // form value for frmLöschPW is not empty and the command has a target; a failing read counts
    // as no stored password.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        bool gespeichert = false;
        try {
            gespeichert = !basTools::HoleFormWert(QStringLiteral("frmLöschPW"), -1, QStringLiteral("~")).isEmpty();
        } catch (...) {
        }
        Aktion(QStringLiteral("mnuEditLPWChange"))
            ->setEnabled(gespeichert && HatZiel(QStringLiteral("mnuEditLPWChange")));
    });

    QMenu* suche = NeuesMenue(nullptr, QStringLiteral("mnuSuche"), QStringLiteral("&Suchen"));
    NeueAktion(suche, QStringLiteral("mnuSucheAll"), QStringLiteral("&Alle Songs"), ctrl(Qt::Key_T));
    NeueAktion(suche, QStringLiteral("mnuSucheKombi"), QStringLiteral("&kombinierte Suche"), ctrl(Qt::Key_K));
    NeueAktion(suche, QStringLiteral("mnuSucheBewertungen"), QStringLiteral("&Bewertungen"));
    QMenu* quick = NeuesMenue(suche, QStringLiteral("mnuSucheQuick"), QStringLiteral("&Schnellsuche ..."));
    NeueAktion(quick, QStringLiteral("mnuSucheQuickTitel"), QStringLiteral("&Titel"), QKeySequence(Qt::Key_F3));
    NeueAktion(quick, QStringLiteral("mnuSucheQuickInterpret"), QStringLiteral("&Interpret"), QKeySequence(Qt::Key_F4));
    NeueAktion(quick, QStringLiteral("mnuSucheKomponist"), QStringLiteral("&Komponist"), QKeySequence(Qt::Key_F5));
    NeueAktion(quick, QStringLiteral("mnuSucheQuickAlbum"), QStringLiteral("&Album"), QKeySequence(Qt::Key_F6));
    NeueAktion(quick, QStringLiteral("mnuSucheQuickDateiname"), QStringLiteral("&Soundfile"), QKeySequence(Qt::Key_F7));
    NeueAktion(quick, QStringLiteral("mnuSucheQuickGenre"), QStringLiteral("&Genre"), QKeySequence(Qt::Key_F8));
    NeueAktion(quick, QStringLiteral("mnuSucheQuickVollerPfad"), QStringLiteral("Ganzer &Pfad"), QKeySequence(Qt::Key_F9));
    Trenner(suche, QStringLiteral("mnuSuchenTrenner4"));
    NeueAktion(suche, QStringLiteral("mnuSucheZeitfelder"), QStringLiteral("&Datumsfelder..."));
    NeueAktion(suche, QStringLiteral("mnuSucheZahlenfelder"), QStringLiteral("Za&hlenfelder..."));
    Trenner(suche, QStringLiteral("T1"));
    NeueAktion(suche, QStringLiteral("mnuSucheGleicheTitel"), QStringLiteral("&Gleicher Titel + Interpret"));
    NeueAktion(suche, QStringLiteral("mnuSucheKeinSoundfile"), QStringLiteral("&Titel ohne Soundfile"));
    Trenner(suche, QStringLiteral("SuchTrenner"));
    NeueAktion(suche, QStringLiteral("mnuSucheSQL"), QStringLiteral("S&QL-Suche"), ctrl(Qt::Key_Q));

    QMenu* listen = NeuesMenue(nullptr, QStringLiteral("mnuListen"), QStringLiteral("&Listen"));
    QMenu* playlist = NeuesMenue(listen, QStringLiteral("mnuPlayList"), QStringLiteral("&Playlisten"));
    NeueAktion(playlist, QStringLiteral("mnuPlayListMake"), QStringLiteral("&erzeugen..."));
    NeueAktion(playlist, QStringLiteral("mnuStatistikTitelAbspiele"), QStringLiteral("&anzeigen..."));
    // Checkable; its mark, and the toolbar button's, is set only by mnuListenExplorer_Click.
    NeueAktion(listen, QStringLiteral("mnuListenExplorer"), QStringLiteral("&Explorer"))->setCheckable(true);

    mnuWindow_ = NeuesMenue(nullptr, QStringLiteral("mnuWindow"), QStringLiteral("&Fenster"));
    NeueAktion(mnuWindow_, QStringLiteral("mnuWindowCloseAll"), QStringLiteral("&Alle schließen"));
    NeueAktion(mnuWindow_, QStringLiteral("mnuWindowCascade"), QStringLiteral("Ü&berlappend"));
    NeueAktion(mnuWindow_, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("&Untereinander"));
    NeueAktion(mnuWindow_, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("&Nebeneinander"));
    NeueAktion(mnuWindow_, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("Sy&mbole anordnen"));
    // The list of open child windows is rebuilt each time the menu opens.
    connect(mnuWindow_, &QMenu::aboutToShow, this, &frmMain::AktualisiereFensterliste);

    QMenu* hilfe = NeuesMenue(nullptr, QStringLiteral("mnuHelp"), QStringLiteral("&?"));
    NeueAktion(hilfe, QStringLiteral("mnuHelpContents"), QStringLiteral("&Inhalt"));
    NeueAktion(hilfe, QStringLiteral("mnuHelpSearch"), QStringLiteral("Hilfethema &suchen..."));
    Trenner(hilfe, QStringLiteral("mnuHelpBar3"));
    NeueAktion(hilfe, QStringLiteral("mnuHelpDatenbankFenster"), QStringLiteral("Das &Datenbank-Fenster"));
    NeueAktion(hilfe, QStringLiteral("mnuHelpTutorial"), QStringLiteral("T&utorial"));
    NeueAktion(hilfe, QStringLiteral("mnuHelpTagesTipp"), QStringLiteral("&TagesTipp anzeigen..."));
    NeueAktion(hilfe, QStringLiteral("mnuHelpWarnungen"), QStringLiteral("&Warnungen wieder anzeigen"));
    Trenner(hilfe, QStringLiteral("mnuHelpBar1"));
    // No "Quilvaren im Web": the program has no web site.
    NeueAktion(hilfe, QStringLiteral("mnuHelpAbout"), QStringLiteral("&Quilvaren-Info ..."));
}

void frmMain::BauePopups()
{
    // The invisible menu that holds the popups child windows borrow.
    auto* popups = new QMenu(QStringLiteral("PopUps"), this);
    // This menu is never shown itself. Its submenus are the popups that child windows fetch
    // through Popup by name.
    popups->setObjectName(QStringLiteral("mnuPopUps"));
    QMenu* dg = NeuesMenue(popups, QStringLiteral("mnuDGPop"), QStringLiteral("DGPopUp"));
    NeueAktion(dg, QStringLiteral("mnuSammelPopsSuchen"), QStringLiteral("suchen"));
    NeueAktion(dg, QStringLiteral("mnuSammelPopsErsetzen"), QStringLiteral("ersetzen"));
    Trenner(dg, QStringLiteral("mnuTrenner2"));
    NeueAktion(dg, QStringLiteral("mnuDGPopAusblenden"), QStringLiteral("ausblenden"));
    // The column submenu is filled by SetzeSpaltenEintraege; LeereSpaltenEintraege gives it its
    // permanent first entry now.
    mnuSpalten_ = NeuesMenue(dg, QStringLiteral("mnuDGPopÄndern"), QStringLiteral("Spalte hierher verschieben ..."));
    LeereSpaltenEintraege();

    QMenu* explorer = NeuesMenue(popups, QStringLiteral("mnuExplorerPop"), QStringLiteral("ExplorerPopUp"));
    NeueAktion(explorer, QStringLiteral("mnuExplorerPopRename"), QStringLiteral("xxxumbenennen"));
    NeueAktion(explorer, QStringLiteral("mnuExplorerPopKopieren"), QStringLiteral("xxxkopieren"));
    NeueAktion(explorer, QStringLiteral("mnuExplorerPopLöschen"), QStringLiteral("xxx löschen"));

    QMenu* sammel = NeuesMenue(popups, QStringLiteral("mnuSammelPops"), QStringLiteral("SammelPops"));
    NeueAktion(sammel, QStringLiteral("mnuSammelPopsSongsInsert"), QStringLiteral("Song(s) einfügen"));
    NeueAktion(sammel, QStringLiteral("mnuSammelPopsSongsCopy"), QStringLiteral("Song(s) kopieren"));
    NeueAktion(sammel, QStringLiteral("mnuSammelPopsSongsCut"), QStringLiteral("Song(s) ausschneiden"));
    Trenner(sammel, QStringLiteral("mnuSammelPopsSongsTrenner2"));
    NeueAktion(sammel, QStringLiteral("mnuSammelPopsSongsKill"), QStringLiteral("Song(s) aus Datenbank löschen"))
        ->setEnabled(false);
    Trenner(sammel, QStringLiteral("mnuSammelPopsSongsTrenner"));
    NeueAktion(sammel, QStringLiteral("mnuSammelPopsSongsBewertungÄndern"), QStringLiteral("Song-Bewertungen ändern..."));
    NeueAktion(sammel, QStringLiteral("mnuSammelPopsSongsDatenÄndern"), QStringLiteral("Song-Daten ändern..."));
    NeueAktion(sammel, QStringLiteral("mnuSammelPopsSongsTaggen"), QStringLiteral("Song-Tags schreiben"));
    // The only popups Popup and SetzeEintrag can reach, found by these four names.
    popups_ = {{QStringLiteral("mnuPopUps"), popups}, {QStringLiteral("mnuDGPop"), dg},
               {QStringLiteral("mnuExplorerPop"), explorer}, {QStringLiteral("mnuSammelPops"), sammel}};
}

void frmMain::SetzeSpaltenEintraege(const QStringList& captions, const QList<bool>& sichtbar)
{
    // Rebuilds the column entries: one per caption, with the marks taken from sichtbar by index,
    // true where sichtbar is shorter. For example, three captions with sichtbar {true, false} give
    // marks true, false, true.
    LeereSpaltenEintraege();
    for (int i = 0; i < captions.size(); ++i) {
        // Index 0 reuses the first entry that LeereSpaltenEintraege always keeps; from index 1 on,
        // new actions are made. Empty captions leave only that first entry.
        QAction* a = i == 0 ? mnuSpalten_->actions().value(0) : new QAction(this);
        if (i > 0) {
            // All entries share the name mnuSpalte0 and are told apart by ControlIndex, which is
            // also the index passed to PopUpSet.
            a->setObjectName(QStringLiteral("mnuSpalte0"));
            a->setProperty("ControlIndex", i);
            connect(a, &QAction::triggered, this,
                    [this, i] { Grenze(QStringLiteral("mnuSpalte0"), [&] { PopUpSet(QStringLiteral("Spalte"), i); }); });
            mnuSpalten_->addAction(a);
        }
        a->setText(captions.at(i));
        a->setCheckable(true);
        a->setChecked(sichtbar.value(i, true));
    }
}

void frmMain::LeereSpaltenEintraege()
{
    // Keeps exactly one entry: the rest are removed, and on the first call, when the menu is
    // empty, entry 0 is made.
    const QList<QAction*> eintraege = mnuSpalten_->actions();
    for (int i = 1; i < eintraege.size(); ++i) {
        mnuSpalten_->removeAction(eintraege.at(i));
        // Deleted later, since the entry being removed may be the one whose triggered handler is
        // running.
        eintraege.at(i)->deleteLater();
    }
    if (eintraege.isEmpty()) {
        auto* a = new QAction(QStringLiteral("Spalte0"), this);
        a->setObjectName(QStringLiteral("mnuSpalte0"));
        a->setProperty("ControlIndex", 0);
        connect(a, &QAction::triggered, this,
                [this] { Grenze(QStringLiteral("mnuSpalte0"), [&] { PopUpSet(QStringLiteral("Spalte"), 0); }); });
        mnuSpalten_->addAction(a);
    }
}

void frmMain::BaueToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(24, 24));
    // A button without text. Its object name is the key that Taste finds and Toolbar1_ButtonClick
    // routes, and its icon comes from imageList1_ by picture name.
    const auto knopf = [this](const QString& key, const QString& tip, const QString& bild) {
        QAction* a = toolbar_->addAction(imageList1_.value(bild), QString());
        a->setObjectName(key);
        a->setToolTip(tip);
        return a;
    };
    const auto trenner = [this] { toolbar_->addSeparator(); };
    // A heading box with a label. pbLabel_ and lblTB_ take them in index order (0 to 3), and
    // SetzeToolbarLabels sizes them once their texts are known.
    const auto platzhalter = [this](int i, const QString& key) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("pbLabel"));
        box->setProperty("ControlIndex", i);
        box->setAutoFillBackground(true);
        box->setBackgroundRole(QPalette::Button);
        auto* label = new QLabel(QStringLiteral("Daten:"), box);
        label->setObjectName(QStringLiteral("lblTB"));
        label->setProperty("ControlIndex", i);
        label->setFont(QFont(QStringLiteral("Verdana"), 8));
        pbLabel_.append(box);
        lblTB_.append(label);
        QAction* a = toolbar_->addWidget(box);
        a->setObjectName(key);
    };
    knopf(QStringLiteral("Beenden"), QStringLiteral("Programm beenden"), QStringLiteral("Beenden"));
    trenner();
    knopf(QStringLiteral("Drucken"), QStringLiteral("Drucken"), QStringLiteral("Drucken"));
    trenner();
    platzhalter(0, QStringLiteral("PHDaten"));
    knopf(QStringLiteral("DatenEinlesen"), QStringLiteral("Soundfiles in Datenbank einlesen"), QStringLiteral("DatenEinlesen"));
    knopf(QStringLiteral("DatenbankSichern"), QStringLiteral("Datenbank sichern"), QStringLiteral("DatenbankSichern"));
    knopf(QStringLiteral("DatenbankAufräumen"), QStringLiteral("Datenbank reparieren und komprimieren"),
          QStringLiteral("DatenbankAufräumen"));
    knopf(QStringLiteral("DatenbankLöschen"), QStringLiteral("Datenbank leeren"), QStringLiteral("DatenbankLöschen"));
    trenner();
    knopf(QStringLiteral("Cut"), QStringLiteral("Ausschneiden"), QStringLiteral("Cut"));
    knopf(QStringLiteral("Copy"), QStringLiteral("Kopieren"), QStringLiteral("Copy"));
    knopf(QStringLiteral("Paste"), QStringLiteral("Einfügen"), QStringLiteral("Paste"));
    trenner();
    platzhalter(1, QStringLiteral("PHSuchen"));
    QAction* schnell = knopf(QStringLiteral("Schnellsuche"), QStringLiteral("Schnellsuche..."), QStringLiteral("QuickSearch"));
    auto* menu = new QMenu(toolbar_);
    menu->setObjectName(QStringLiteral("SchnellsucheMenue"));
    schnellsuche_ = menu;
    // The texts are paired by index with Dropdowneintraege(), so that table must have no more than
    // these seven rows.
    const QStringList texte = {"Titel", "Interpret", "Komponist", "Album", "Soundfile", "Genre", "Ganzer Pfad"};
    for (std::size_t i = 0; i < Dropdowneintraege().size(); ++i) {
        const QString key = Dropdowneintraege()[i].taste;
        QAction* e = menu->addAction(texte.at(static_cast<int>(i)));
        e->setObjectName(key);
        // Each drop-down entry routes its key through Toolbar1_ButtonMenuClick.
        connect(e, &QAction::triggered, this, [this, key] { Toolbar1_ButtonMenuClick(key); });
    }
    // With MenuButtonPopup, a click on the button runs the quick search itself, and the arrow
    // opens the menu.
    if (auto* tb = qobject_cast<QToolButton*>(toolbar_->widgetForAction(schnell))) {
        tb->setMenu(menu);
        tb->setPopupMode(QToolButton::MenuButtonPopup);
    }
    knopf(QStringLiteral("Suchen"), QStringLiteral("kombinierte Suche"), QStringLiteral("Suchen"));
    knopf(QStringLiteral("BewertungSuche"), QStringLiteral("Bewertungen suchen"), QStringLiteral("BewertungSuche"));
    platzhalter(2, QStringLiteral("PHPlaylisten"));
    knopf(QStringLiteral("ZumMixer"), QStringLiteral("zum Quilvaren wechseln ..."), QStringLiteral("ZumMixer"));
    knopf(QStringLiteral("Playliste"), QStringLiteral("Playliste erzeugen"), QStringLiteral("Playliste"));
    knopf(QStringLiteral("PlaylisteAnzeigen"), QStringLiteral("Statistik"), QStringLiteral("PlaylisteAnzeigen"));
    platzhalter(3, QStringLiteral("PHOptionen"));
    knopf(QStringLiteral("Explorer"), QStringLiteral("Listen-Explorer anzeigen"), QStringLiteral("Explorer"))
        ->setCheckable(true);
    knopf(QStringLiteral("Config"), QStringLiteral("Programm konfigurieren"), QStringLiteral("Config"));
    knopf(QStringLiteral("Hilfe"), QStringLiteral("Hilfe zum Quilvaren"), QStringLiteral("Hilfe"));
    // A checkable button's mark is flipped back, as in NeueAktion, so the command sets it. Only
    // actions whose parent is the toolbar are routed: the quick-search menu entries, children of
    // their menu, reach the toolbar signal too but have their own handler.
    connect(toolbar_, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (a->isCheckable())
            a->setChecked(!a->isChecked());
        if (a->parent() == toolbar_)
            Toolbar1_ButtonClick(a->objectName());
    });
}

void frmMain::BaueStatusleiste()
{
    // Seven panels in fixed order: message, user name, Caps, Num, Insert, date and time.
    // AktualisiereStatus and Panel address them by these indices.
    const QStringList texte = {QString(), QStringLiteral("Hallo"), QStringLiteral("FEST"), QStringLiteral("NUM"),
                               QStringLiteral("EINFG"), QString(), QString()};
    const QStringList namen = {QStringLiteral("Meldung"), QStringLiteral("UserName"), QStringLiteral("Caps"),
                               QStringLiteral("Num"), QStringLiteral("Einfg"), QStringLiteral("Datum"),
                               QStringLiteral("Zeit")};
    for (int i = 0; i < 7; ++i) {
        auto* panel = new QLabel(texte.at(i));
        panel->setObjectName(namen.at(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The message panel takes the stretch and at least 300 px; the others are permanent, at
        // least 40 px each.
        panel->setMinimumWidth(i == 0 ? 300 : 40);
        panel->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (i == 0)
            statusBar()->addWidget(panel, 1);
        else
            statusBar()->addPermanentWidget(panel);
        panels_.append(panel);
    }
    AktualisiereStatus();
}

// ---- Frame ---------------------------------------------------------------------------------

void frmMain::Form_Load()
{
    // Runs from the constructor, and again from event when the window is shown after a close that
    // unloaded it. It ends by marking the window loaded and starting the timer, which closeEvent
    // undoes.
    basTools::ErfasseFormTexte(this);
    basTools::SetzeFormTexte(this, texte_);
    setWindowTitle(QApplication::applicationDisplayName());
    ort_.VorDemZeigen();
    try {
        // A failing option read leaves the player path as it was.
        basGlobal::WinampPfad = basTools::HoleOption(4);
    } catch (...) {
    }
    SetzeToolbarLabels();
    // Stays off until the Edit menu opens and finds a stored password.
    Aktion(QStringLiteral("mnuEditLPWChange"))->setEnabled(false);
    // AktualisiereZiele leaves ZumMixer alone; only here and in Form_Activate is it enabled, and
    // there also only for a database that is not empty.
    Taste(QStringLiteral("ZumMixer"))->setEnabled(HatZiel(QStringLiteral("ZumMixer")));
    AktualisiereZiele();
    basGlobal::HauptfensterGeladen = true;
    timer1_->start();
}

void frmMain::SetzeToolbarLabels()
{
    // Four headings, one per placeholder box in toolbar order, taken from the program's texts by
    // these numbers.
    static const int ueberschriften[] = {88, 87, 86, 85};
    for (int i = 0; i < 4; ++i) {
        QLabel* label = lblTB_.at(i);
        label->setText(Text(ueberschriften[i]));
        label->adjustSize();
        QWidget* box = pbLabel_.at(i);
        const int hoehe = toolbar_->iconSize().height() + 6;
        // Width is the label's width plus 20 / 15 (1 by integer division) plus 4, and height is
        // the icon height plus 6. A 50×14 label with 24 px icons gives a 55×30 box, with the label
        // placed at (2, 8).
        box->setFixedSize(label->width() + 20 / kTwipsProPixel + 4, hoehe);
        label->move(2, (hoehe - label->height()) / 2);
    }
}

bool frmMain::event(QEvent* e)
{
    // Shown again by the player window after an unload: a fresh load.
    if (e->type() == QEvent::Show && !basGlobal::HauptfensterGeladen)
        Form_Load();
    // Showing counts as the first activation also where no window manager activates windows.
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Show && ersteAktivierung_))
        QTimer::singleShot(0, this, &frmMain::Form_Activate);
    // Form_Activate is queued, not called, so it runs after the show or activation has finished.
    // On the first show it may be queued twice (Show and WindowActivate); the startup part still
    // runs once.
    return QMainWindow::event(e);
}

void frmMain::Form_Activate()
{
    // A close that came before this turn released the database: nothing opens on it.
    if (!basGlobal::HauptfensterGeladen)
        return;
    if (ersteAktivierung_) {
        // Cleared before the startup work, so the second queued call, or one from a dialog shown
        // meanwhile, skips it.
        ersteAktivierung_ = false;
        Taste(QStringLiteral("ZumMixer"))->setEnabled(!basGlobal::DBLeer && HatZiel(QStringLiteral("ZumMixer")));
        // An empty database starts the MP3 search, and the tutorial only after the scan window has
        // closed; otherwise the explorer opens when option 5 reads as 1, and the tip of the day is
        // shown.
        if (basGlobal::DBLeer) {
            Befehl(QStringLiteral("mnuDBmp3suchen"));
            // The short help keeps itself above the program's windows: it waits until the scan
            // window and the questions it asks have closed, so it covers none of them.
            new NachDenDialogen(this, GeteiltesFenster(QStringLiteral("frmMusikDatenSuchen")),
                                [this] { Befehl(QStringLiteral("mnuHelpTutorial")); });
        } else {
            QString zeile5;
            try {
                zeile5 = basTools::HoleOption(5);
            } catch (...) {
            }
            if (basTools::Val(zeile5) == 1)
                Befehl(QStringLiteral("mnuListenExplorer"));
            ZeigeTagesTipp();
        }
    }
    // The player's entry is dropped while the player is not loaded, so the next ZumMixer builds it
    // anew.
    if (!basGlobal::MixerGeladen)
        geteilte_.remove(QStringLiteral("frmZQFlashPlayer"));
}

void frmMain::changeEvent(QEvent* e)
{
    // The base class first, so the window state has changed before the place keeper is told the
    // old one.
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        ort_.ZustandGeaendert(static_cast<QWindowStateChangeEvent*>(e)->oldState());
}

void frmMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // Docks the explorer as a strip at the left edge when option 5 is 1: 3500 / 15 = 233 px wide
    // at (0, 0), as high as the child area. A minimised window, a missing explorer or a failing
    // option read leaves it as it is.
    QWidget* explorer = GeteiltesFenster(QStringLiteral("frmExplorer"));
    if (!explorer || isMinimized())
        return;
    QString zeile5;
    try {
        zeile5 = basTools::HoleOption(5);
    } catch (...) {
        return;
    }
    if (basTools::Val(zeile5) != 1)
        return;
    // The height of the child area, inside the menu, the toolbar and the status bar.
    QWidget* rahmen = explorer->parentWidget() ? explorer->parentWidget() : explorer;
    rahmen->setGeometry(0, 0, 3500 / kTwipsProPixel, mdi_->viewport()->height());
}

frmMain::Erinnerung frmMain::BackupErinnerung(const QString& letzteSicherung, const QDate& heute) const
{
    // Decides the reminder from the stored date of the last backup. A missing or unreadable date
    // gives the text 84 with two buttons, and up to 7 days gives none; a date after today does
    // too, since its day count is negative. A backup 10 days ago gives text 81, "10", text 80.
    const auto datum = basTools::AlsDatum(letzteSicherung);
    if (!datum || !datum->isValid())
        return {Text(84), {Text(83), Text(82)}};
    const qint64 tage = datum->date().daysTo(heute);
    if (tage <= 7)
        return {};
    return {Text(81) + QString::number(tage) + Text(80), {Text(79), Text(78)}};
}

void frmMain::Backup()
{
    // Runs the registered backup routine inside Grenze, so a failure shows its message and the
    // close goes on.
    Grenze(QStringLiteral("mnuDBSave"), [] { Fensterregister::RufeRoutine(QStringLiteral("mnuDBSave")); });
}

// The windows that ask before they close (the title editor with a change), asked in turn; false
// once one is to stay open.
bool frmMain::FrageFenster()
{
    // Collected first as guarded pointers: DarfSchliessen may ask a question whose event loop
    // deletes windows. A window deleted meanwhile reads as null, fails the cast and is skipped.
    QList<QPointer<QWidget>> fragende;
    for (QWidget* w : findChildren<QWidget*>())
        if (dynamic_cast<IFragtVorDemSchliessen*>(w))
            fragende << w;
    for (const QPointer<QWidget>& w : fragende)
        if (auto* f = dynamic_cast<IFragtVorDemSchliessen*>(w.data()); f && !f->DarfSchliessen())
            return false;
    return true;
}

// The children close first, knowing that the main window closes.
void frmMain::SchliesseKinder()
{
    // schliesst_ is set only for the span of these closes. The active-window loop stops at a child
    // that refuses; closeAllSubWindows then tries the rest, hidden frames included. The shared
    // scan window, a top-level window, is closed on its own.
    schliesst_ = true;
    mnuWindowCloseAll_Click();
    mdi_->closeAllSubWindows();
    schliesst_ = false;
    if (QWidget* scan = GeteiltesFenster(QStringLiteral("frmMusikDatenSuchen")))
        scan->close();
}

void frmMain::closeEvent(QCloseEvent* e)
{
    // The windows that ask before they close are asked before anything closes or is shown, the
    // backup reminder too: "Abbrechen" keeps the program as it stands, with its works running, and
    // a saved change is in the backup the reminder may make. A close made again after the works
    // finds them answered.
    if (!FrageFenster()) {
        // Ignoring the close keeps every window, work and the database as they are.
        e->ignore();
        return;
    }
    // A window's work still on the stack (a folder read, a scan, a copy, a plan) would go with
    // this window, which owns every other: its windows are asked to close, which stops their
    // work, and this window closes once the last work has returned.
    if (Fensterlauf::Laeuft()) {
        // The close is put off: the children are asked to close, the works to stop, and
        // Fensterlauf closes this window again once the last work has returned, which runs this
        // handler from the top.
        SchliesseKinder();
        Fensterlauf::StoppeAlle();
        Fensterlauf::SchliesseDanach(this);
        e->ignore();
        return;
    }

    QString letzte;
    try {
        // A failing read leaves the date empty, which BackupErinnerung treats as no backup at all.
        letzte = basTools::HoleOption(2);
    } catch (...) {
    }
    const Erinnerung erinnerung = BackupErinnerung(letzte, QDate::currentDate());
    // The reminder is shown only when there is one, and an answer of 0 runs the backup before
    // anything closes.
    if (!erinnerung.text.isEmpty() &&
        basTools::ZeigeMsgBox(erinnerung.text, QApplication::applicationDisplayName() + QStringLiteral(" - Info"), 1,
                              erinnerung.buttons, 0, this) == 0)
        Backup();

    SchliesseKinder();
    // The list windows went with the children. Dropping cd_ makes CD build a new file dialog on
    // its next use.
    formulare_.clear();
    cd_ = nullptr;
    basGlobal::HauptfensterGeladen = false;
    // While the player is loaded, the window is only hidden, with the timer stopped and the flag
    // cleared; a later show runs Form_Load again through event.
    if (basGlobal::MixerGeladen) {
        // The program lives on in the player window, which can show this window again.
        timer1_->stop();
        e->ignore();
        ort_.Versteckt();
        hide();
        return;
    }
    timer1_->stop();
    Hilfe::GibHilfeObjektFrei();
    tutorial_.reset();
    basGlobal::logit(QStringLiteral("frmMain"), QStringLiteral("ausgelogged"));
    GibDBFrei();
    e->accept();
    // Quit is queued so this close event finishes and the window closes before the event loop
    // ends.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void frmMain::Timer1_Timer()
{
    // The tick comes again in 100 ms: it never holds the window for a database another program holds.
    const jet::NoBusyWait ohneWarten;
    // The order matters: AktualisiereZiele enables commands by their targets first, then the
    // database-replacing commands are narrowed by DarfDatenbankErsetzen, so a running scan, copy
    // or plan wins. Each later step has its own try, so one failure skips none of the others.
    AktualisiereZiele();
    ort_.Tick();
    try {
        const bool darf = DarfDatenbankErsetzen();
        Taste(QStringLiteral("DatenbankAufräumen"))->setEnabled(darf && HatZiel(QStringLiteral("mnuDBaufräumen")));
        Taste(QStringLiteral("DatenbankLöschen"))->setEnabled(darf && HatZiel(QStringLiteral("mnuDBLeeren")));
        for (const QString& name : Datenbankersetzer())
            Aktion(name)->setEnabled(darf && HatZiel(name));
    } catch (...) {
    }
    try {
        Fensterregister::RufeRoutine(QStringLiteral("PrüfeStandardSuche"));
    } catch (...) {
    }
    AktualisiereStatus();
}

void frmMain::AktualisiereStatus()
{
    // Calls made before all seven panels exist do nothing.
    if (panels_.size() < 7)
        return;
    // On X11 the server's indicators are the truth (a key pressed while another program had the
    // focus counts too); elsewhere the key presses this program saw.
    if (const std::optional<Sperrtasten::Zustand> z = Sperrtasten::Lies()) {
        // Caps and Num follow the server whenever it answers; Insert always follows only the key
        // presses eventFilter counts.
        caps_ = z->caps;
        num_ = z->num;
    }
    panels_[2]->setEnabled(caps_);
    panels_[3]->setEnabled(num_);
    panels_[4]->setEnabled(einfg_);
    const QDateTime jetzt = QDateTime::currentDateTime();
    // The date and time follow the current locale's short format, refreshed on each 100 ms tick.
    panels_[5]->setText(QLocale().toString(jetzt.date(), QLocale::ShortFormat));
    panels_[6]->setText(QLocale().toString(jetzt.time(), QLocale::ShortFormat));
}

// Enables each window command, routine command and the SQL search by HatZiel, except the
// delete-password entry. Each mapped toolbar button follows its command, except ZumMixer. Each
// quick-search entry, found by name in its menu, follows its command too.
void frmMain::AktualisiereZiele()
{
    // "ZumMixer" follows the titles and the delete-password entry the stored password; their
    // own steps keep them.
    for (auto it = aktionen_.cbegin(); it != aktionen_.cend(); ++it)
        if ((FensterbefehlFuer(it.key()) || Routinenbefehle().contains(it.key()) || it.key() == QLatin1String("mnuSucheSQL")) &&
            it.key() != QLatin1String("mnuEditLPWChange"))
            it.value()->setEnabled(HatZiel(it.key()));
    for (const Zuordnung& z : Toolbartasten())
        if (QAction* t = Taste(z.taste); t && z.taste != QLatin1String("ZumMixer"))
            t->setEnabled(HatZiel(z.befehl));
    // Printing has no command.
    Taste(QStringLiteral("Drucken"))->setEnabled(false);
    // The entries are found as children of the drop-down menu, whose addAction made them; before
    // the toolbar is built there is no menu and nothing changes.
    for (const Zuordnung& z : Dropdowneintraege())
        if (QAction* e = schnellsuche_ ? schnellsuche_->findChild<QAction*>(z.taste) : nullptr)
            e->setEnabled(HatZiel(z.befehl));
}

// ---- Lookups -------------------------------------------------------------------------------

QFileDialog* frmMain::CD()
{
    // Made on first use, as a child of this window, under the name CD.
    if (!cd_) {
        cd_ = new QFileDialog(this);
        cd_->setObjectName(QStringLiteral("CD"));
    }
    return cd_;
}

// Each lookup gives null for an unknown name or an index out of range.
QMenu* frmMain::Popup(const QString& name) const { return popups_.value(name); }
QAction* frmMain::Aktion(const QString& name) const { return aktionen_.value(name); }
QLabel* frmMain::Panel(int index) const { return panels_.value(index); }

QAction* frmMain::Taste(const QString& key) const
{
    // A linear search over the toolbar's actions by object name, separators and placeholder boxes
    // included. Null for an unknown key; callers that pass a fixed key use the result directly.
    for (QAction* a : toolbar_->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// The stored pointers are guarded: a shared window that was deleted reads as null, though its key
// stays until removed.
QWidget* frmMain::GeteiltesFenster(const QString& name) const { return geteilte_.value(name).data(); }

// True only while a live window is stored for the list id.
bool frmMain::FormExists(qint64 listenID) { return formulare_.value(listenID) != nullptr; }
QWidget* frmMain::Formular(qint64 listenID) const { return formulare_.value(listenID).data(); }

bool frmMain::FuegeFormularHinzu(qint64 listenID, QWidget* fenster)
{
    // One window per list id. The same window again is accepted, a different live window makes it
    // false, and an entry whose window is gone is replaced.
    const QWidget* da = formulare_.value(listenID).data();
    if (da && da != fenster)
        return false;
    formulare_.insert(listenID, fenster);
    return true;
}

void frmMain::EntferneFormular(qint64 listenID, const QWidget* fenster)
{
    // Removes the entry only when it names this window or a deleted one, so a window that closes
    // late never drops the entry of its successor.
    if (formulare_.value(listenID).data() == fenster || !formulare_.value(listenID))
        formulare_.remove(listenID);
}

QWidget* frmMain::AktivesKindfenster() const
{
    // The widget inside the active child frame; null when no child window is active.
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

// Null when the active child does not implement IKindfenster; every forwarding method checks this.
IKindfenster* frmMain::AktivesKind() const { return dynamic_cast<IKindfenster*>(AktivesKindfenster()); }

bool frmMain::PlanungLaeuft() const
{
    QWidget* planung = GeteiltesFenster(QStringLiteral("frmAuswahlAuto"));
    // True only while the shared plan window exists and reports AuswahlAktiv.
    return planung && planung->property("AuswahlAktiv").toBool();
}

bool frmMain::DarfDatenbankErsetzen() const
{
    if (basGlobal::MixerGeladen || PlanungLaeuft())
        return false;
    // A gathering or scan in any scan window, and tag writing or a copy in any actions dialog,
    // wherever the window stands and whoever opened it.
    for (const QWidget* w : QApplication::allWidgets()) {
        const QString name = w->objectName();
        if ((name == QLatin1String("frmMusikDatenSuchen") && w->property("ScanAktiv").toBool()) ||
            (name == QLatin1String("frmAktionenAnzeigen") && w->property("AktionAktiv").toBool()))
            return false;
    }
    return true;
}

bool frmMain::HatZiel(const QString& name) const
{
    // Window commands need their window registered, routine commands their routine, and the SQL
    // search both of its windows. Any other name counts as having a target.
    if (const Fensterbefehl* zeile = FensterbefehlFuer(name))
        return Fensterregister::HatFenster(zeile->fenster);
    if (Routinenbefehle().contains(name))
        return Fensterregister::HatRoutine(name);
    if (name == QLatin1String("mnuSucheSQL"))
        return Fensterregister::HatFenster(QStringLiteral("frmSQLEingabe")) &&
               Fensterregister::HatFenster(QStringLiteral("frmTitelliste"));
    return true;
}

// ---- Routing -------------------------------------------------------------------------------

void frmMain::Toolbar1_ButtonClick(const QString& key)
{
    // A key with no command mapped does nothing; the same goes for a drop-down entry.
    const QString befehl = BefehlFuerTaste(key);
    if (!befehl.isEmpty())
        Befehl(befehl);
}

void frmMain::Toolbar1_ButtonMenuClick(const QString& key)
{
    const QString befehl = BefehlFuerEintrag(key);
    if (!befehl.isEmpty())
        Befehl(befehl);
}

void frmMain::Befehl(const QString& name)
{
    // Each command, from menu, toolbar, popup or code, passes through Grenze under its own name.
    Grenze(name, [&] { FuehreAus(name); });
}

// Catches anything the command throws. The error text is built from the current system error with
// the command's name plus "_Click", and shown in the program's own box. A failure while building
// or showing the text is swallowed too, so the slot always returns.
void frmMain::Grenze(const QString& name, const std::function<void()>& befehl)
{
    // Every command ends here: no error of the routine or window it runs leaves the main window's
    // slots. It is shown in the program's own message box, and the program goes on.
    try {
        befehl();
    } catch (...) {
        QString text;
        try {
            text = Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                             Systemmeldung::AktuelleFehlerbeschreibung(), name + QStringLiteral("_Click"),
                                             QStringLiteral("frmMain"), QStringLiteral("Formular"));
        } catch (...) {
        }
        // The wait pointers of the work that failed went with their guards; one of work around
        // this command (a planning run) stays.
        try {
            basTools::ZeigeMsgBox(text, QApplication::applicationDisplayName(), 4, std::nullopt, -1, this);
        } catch (...) {
        }
    }
}

void frmMain::FuehreAus(const QString& name)
{
    // Database-replacing commands are refused first while a scan, copy, plan or the player is
    // running, then any command without a target. Only after that does the name pick its handler;
    // the first match wins.
    if (Datenbankersetzer().contains(name) && !DarfDatenbankErsetzen())
        return;
    if (!HatZiel(name))
        return;
    static const QMap<QString, QString> editBefehle = {
        {QStringLiteral("mnuEditCut"), QStringLiteral("Ausschneiden")},
        {QStringLiteral("mnuEditCopy"), QStringLiteral("Kopieren")},
        {QStringLiteral("mnuEditPaste"), QStringLiteral("Einfügen")},
        {QStringLiteral("mnuEditDSelectAll"), QStringLiteral("SelectAll")},
    };
    static const QMap<QString, QString> datenBefehle = {
        {QStringLiteral("mnuSammelPopsSuchen"), QStringLiteral("Suchen")},
        {QStringLiteral("mnuSammelPopsErsetzen"), QStringLiteral("Ersetzen")},
        {QStringLiteral("mnuSammelPopsSongsInsert"), QStringLiteral("Einfügen")},
        {QStringLiteral("mnuSammelPopsSongsCopy"), QStringLiteral("Kopieren")},
        {QStringLiteral("mnuSammelPopsSongsCut"), QStringLiteral("Ausschneiden")},
        {QStringLiteral("mnuSammelPopsSongsKill"), QStringLiteral("SongsLöschen")},
        {QStringLiteral("mnuSammelPopsSongsBewertungÄndern"), QStringLiteral("BewertungÄndern")},
        {QStringLiteral("mnuSammelPopsSongsDatenÄndern"), QStringLiteral("DatenÄndern")},
        {QStringLiteral("mnuSammelPopsSongsTaggen"), QStringLiteral("Taggen")},
    };
    static const QMap<QString, QString> explorerBefehle = {
        {QStringLiteral("mnuExplorerPopRename"), QStringLiteral("Umbenennen")},
        {QStringLiteral("mnuExplorerPopKopieren"), QStringLiteral("Kopieren")},
        {QStringLiteral("mnuExplorerPopLöschen"), QStringLiteral("Löschen")},
    };
    if (editBefehle.contains(name))
        return EditMenu(editBefehle.value(name));
    if (datenBefehle.contains(name))
        return DatenMenueAktion(datenBefehle.value(name));
    if (explorerBefehle.contains(name)) {
        // Invoked through the meta-object by method name, with the action word as its only
        // argument; without a shared explorer, nothing happens.
        if (QWidget* explorer = GeteiltesFenster(QStringLiteral("frmExplorer")))
            QMetaObject::invokeMethod(explorer, "MenuSelected", Q_ARG(QString, explorerBefehle.value(name)));
        return;
    }
    if (name == QLatin1String("mnuDGPopAusblenden"))
        return PopUpSet(QStringLiteral("ausblenden"), -1);
    // Ends through close, so closeEvent's questions and reminder apply as for the window's own
    // close button.
    if (name == QLatin1String("mnuDBEnde"))
        return void(close());
    if (name == QLatin1String("mnuWindowCloseAll"))
        return mnuWindowCloseAll_Click();
    if (name == QLatin1String("mnuWindowCascade"))
        return mdi_->cascadeSubWindows();
    if (name == QLatin1String("mnuWindowTileHorizontal") || name == QLatin1String("mnuWindowTileVertical"))
        return Kacheln(name == QLatin1String("mnuWindowTileHorizontal"));
    if (name == QLatin1String("mnuWindowArrangeIcons"))
        return;   // minimised child windows line up by themselves
    // Every help command goes to ZeigeHilfe except the About entry, which falls through to the
    // window table.
    if (name.startsWith(QLatin1String("mnuHelp")) && name != QLatin1String("mnuHelpAbout"))
        return ZeigeHilfe(name);
    if (name == QLatin1String("mnuSucheSQL"))
        return mnuSucheSQL_Click();
    if (name == QLatin1String("mnuPlayListMake"))
        return mnuPlayListMake_Click();
    if (name == QLatin1String("mnuListenExplorer"))
        return mnuListenExplorer_Click();
    if (name == QLatin1String("ZumMixer"))
        return ZumMixer();
    if (name == QLatin1String("ZeigeTagesTipp"))
        return ZeigeTagesTipp();
    if (Routinenbefehle().contains(name)) {
        // The database cleanup closes the child windows before its routine runs.
        if (name == QStringLiteral("mnuDBaufräumen"))
            mnuWindowCloseAll_Click();
        Fensterregister::RufeRoutine(name);
        return;
    }
    // An unknown name that matches nothing, and has no window row, does nothing.
    if (const Fensterbefehl* zeile = FensterbefehlFuer(name))
        OeffneFenster(*zeile);
}

QWidget* frmMain::HoleFenster(const Fensterbefehl& zeile)
{
    // A shared window that is still alive is returned as it is; a new one is built only when none
    // is stored.
    if (zeile.instanz == Instanz::Gemeinsam) {
        if (QWidget* da = GeteiltesFenster(zeile.fenster))
            return da;
        // Building a window may let the event loop run (a question or a wait of its own); a
        // second ask that comes meanwhile gets none: the one being built is the window, and it
        // shows once built.
        if (imBau_.contains(zeile.fenster))
            return nullptr;
    }
    // Marked while building, for shared and new windows alike. The scope guard unmarks it on every
    // exit, an exception included, so a failed build never blocks the next ask.
    imBau_.insert(zeile.fenster);
    const auto gebaut = qScopeGuard([&] { imBau_.remove(zeile.fenster); });
    QWidget* fenster = Fensterregister::ErzeugeFenster(zeile.fenster);
    // Only a built window is stored, so a failed build leaves no entry and the next ask tries
    // again.
    if (fenster && zeile.instanz == Instanz::Gemeinsam)
        geteilte_.insert(zeile.fenster, fenster);
    return fenster;
}

bool frmMain::ModalOffen(QWidget* fenster)
{
    // A shared window already in its modal use (its command came again, a key typed twice before
    // it showed): it is brought forward, not opened a second time inside its own use.
    if (!fenster->isVisible() || fenster->windowModality() == Qt::NonModal)
        return false;
    fenster->raise();
    fenster->activateWindow();
    return true;
}

void frmMain::ZeigeAlsKind(QWidget* fenster)
{
    // A window is wrapped in a child frame of this area only once; a window already in one is
    // shown in its frame again.
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(fenster->parentWidget());
    if (!sub || sub->mdiArea() != mdi_) {
        sub = mdi_->addSubWindow(fenster);
        // Closing the frame deletes it, so a window shown as a child lives no longer than its
        // frame.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame shows the window's own icon; a window without one keeps the main window's.
        auto eigenesBild = [sub, fenster] {
            // Only an icon set on the window itself counts; otherwise the frame keeps the main
            // window's.
            if (fenster->testAttribute(Qt::WA_SetWindowIcon))
                sub->setWindowIcon(fenster->windowIcon());
        };
        eigenesBild();
        connect(fenster, &QWidget::windowIconChanged, sub, eigenesBild);
        // Ctrl+W restores the database; a child window closes with Ctrl+F4 only, so the key is
        // never ambiguous.
        if (QMenu* system = sub->systemMenu())
            for (QAction* a : system->actions())
                if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
                    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    }
    // The window is shown before its frame, so a window that hides itself while showing leaves the
    // frame unshown.
    fenster->show();
    // A window that stayed hidden (it could not read its rows, said why and closes) leaves its
    // frame unshown.
    if (fenster->isHidden())
        return;
    sub->show();
    // The frame is shown first and is only then kept at the window's fixed size and made the
    // active child.
    Fensterrahmen::HalteFesteGroesse(sub);
    mdi_->setActiveSubWindow(sub);
}

void frmMain::SetzeEintrag(const char* name, std::optional<bool> an, std::optional<bool> sichtbar)
{
    // Works on the published instance and does nothing without one. The name is looked up among
    // the menu actions first, then among the entries of the four popups, where separators and
    // submenu items are found too.
    frmMain* haupt = frmMain::Instanz();
    if (!haupt)
        return;
    const QString n = QString::fromUtf8(name);
    QAction* a = haupt->Aktion(n);
    // Separators and submenus are no commands: the popups hold them.
    for (auto it = haupt->popups_.cbegin(); !a && it != haupt->popups_.cend(); ++it)
        for (QAction* e : it.value()->actions())
            if (e->objectName() == n) {
                a = e;
                break;
            }
    if (!a)
        return;
    // Each part is applied only when given, so a call can change the enabled state alone or the
    // visibility alone.
    if (an)
        a->setEnabled(*an);
    if (sichtbar)
        a->setVisible(*sichtbar);
}

QWidget* frmMain::OeffneKind(const QString& fenster, const QList<QPair<QString, QVariant>>& eigenschaften)
{
    // Opens any registered window as a child. It is shared or new as its row in the command table
    // says, new when no row names it, is brought forward, and gets the given properties before
    // showing.
    if (!Fensterregister::HatFenster(fenster))
        return nullptr;
    Fensterbefehl zeile{QStringLiteral("OeffneKind"), fenster, Instanz::Neu, Anzeige::Kind};
    for (const Fensterbefehl& b : Fensterbefehle())
        if (b.fenster == fenster) {
            zeile.instanz = b.instanz;
            break;
        }
    for (const auto& [name, wert] : eigenschaften)
        zeile.vorher.push_back({name, wert});
    zeile.nachVorn = true;
    return OeffneFenster(zeile);
}

QWidget* frmMain::OeffneFenster(const Fensterbefehl& zeile)
{
    // A window's making and showing may let the event loop run (its load sets the wait cursor):
    // a close of this window that comes meanwhile is made once the opening has returned, so the
    // new window is among the children it closes and the database stays until then. A modal
    // window's own use is not part of its opening.
    std::optional<Fensterlauf> oeffnung;
    // The running-work marker lives through the making and showing. It is reset before a modal
    // use, so the modal window's own run does not hold off a close of this window.
    oeffnung.emplace(nullptr);
    QWidget* fenster = HoleFenster(zeile);
    if (!fenster)
        return nullptr;
    // A shared window already in modal use is only brought forward; its properties are not set a
    // second time.
    if (ModalOffen(fenster))
        return fenster;
    // A modal window may be gone once its modal use ends.
    const QPointer<QWidget> lebt(fenster);
    bool alsModal = false;
    for (const Eigenschaft& e : zeile.vorher) {
        // A text index of 0 or more replaces the value by that text; -1 keeps the value as given.
        const QVariant wert = e.text >= 0 ? QVariant(Text(e.text)) : e.wert;
        if (e.name == QLatin1String("Fensterstatus")) {
            // Only the minimised and maximised flags are cleared, on the frame when the window
            // sits in a child frame, so it shows normal.
            QWidget* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget()) ? fenster->parentWidget() : fenster;
            rahmen->setWindowState(rahmen->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        } else if (e.name == QLatin1String("Caption")) {
            fenster->setWindowTitle(wert.toString());
        } else {
            // Any other name becomes a property of the window; a name matching a declared property
            // sets that property.
            fenster->setProperty(e.name.toUtf8().constData(), wert);
        }
    }
    switch (zeile.anzeige) {
    case Anzeige::Kind:
        // A window that is modal by its nature (the rating distribution) is shown modally over
        // the main window, never as a child window.
        if (fenster->windowModality() != Qt::NonModal) {
            alsModal = true;
            if (fenster->parentWidget() != this)
                fenster->setParent(this, fenster->windowFlags());
            oeffnung.reset();
            modalAnzeige_(fenster);
        } else {
            ZeigeAlsKind(fenster);
        }
        break;
    case Anzeige::Fenster:
        // With an owner, the window becomes a top-level child of this window, so it goes when this
        // window goes.
        if (zeile.besitzer && fenster->parentWidget() != this)
            fenster->setParent(this, fenster->windowFlags() | Qt::Window);
        fenster->show();
        fenster->raise();
        fenster->activateWindow();
        break;
    case Anzeige::Modal:
        if (zeile.besitzer && fenster->parentWidget() != this)
            fenster->setParent(this, fenster->windowFlags() | Qt::Dialog);
        oeffnung.reset();
        modalAnzeige_(fenster);
        break;
    }
    // A modal window deleted during its use gives null, and the follow-up call, raise and release
    // are all skipped.
    if (!lebt)
        return nullptr;
    // The follow-up method is called by name, and only with exactly three string arguments; any
    // other count calls nothing.
    if (!zeile.nachher.isEmpty() && zeile.nachherArgumente.size() == 3)
        QMetaObject::invokeMethod(fenster, zeile.nachher.toUtf8().constData(),
                                  Q_ARG(QString, zeile.nachherArgumente.at(0)),
                                  Q_ARG(QString, zeile.nachherArgumente.at(1)),
                                  Q_ARG(QString, zeile.nachherArgumente.at(2)));
    // The frame is raised when there is one, else the window itself; a modal window is left as it
    // is.
    if (zeile.nachVorn && !alsModal) {
        QWidget* rahmen = fenster->parentWidget() ? fenster->parentWidget() : fenster;
        rahmen->raise();
    }
    // A window to be released is deleted after its use, and callers get null as for a window that
    // never opened.
    if (zeile.freigeben) {
        fenster->deleteLater();
        return nullptr;
    }
    return fenster;
}

void frmMain::EditMenu(const QString& aktion)
{
    QWidget* kind = AktivesKindfenster();
    IKindfenster* befehle = AktivesKind();
    // Forwarded only to an active child that answers the Edit menu. Select All goes only to the
    // two list windows; cut, copy and paste also to the table editor. eventFilter applies the same
    // rule to the keys, so both must change together.
    if (!kind || !befehle || !(befehle->Beantwortet() & IKindfenster::kEditMenu))
        return;
    const QString klasse = kind->objectName();
    const bool liste = klasse == QLatin1String("frmSammelListe") || klasse == QLatin1String("frmTitelliste");
    const bool editor = klasse == QLatin1String("frmVTabsBearbeiten");
    if (aktion == QLatin1String("SelectAll") ? liste : (liste || editor))
        befehle->EditMenu(aktion);
}

void frmMain::DatenMenueAktion(const QString& aktion)
{
    IKindfenster* befehle = AktivesKind();
    // Forwarded only when the active child answers data menu actions; otherwise the command does
    // nothing.
    if (befehle && (befehle->Beantwortet() & IKindfenster::kDatenMenueAktion))
        befehle->DatenMenueAktion(aktion);
}

void frmMain::PopUpSet(const QString& menue, int index)
{
    IKindfenster* befehle = AktivesKind();
    if (!befehle || !(befehle->Beantwortet() & IKindfenster::kPopUpSet))
        return;
    // A negative index calls the form without an index, as hiding a column does; any other index
    // is passed as a 16-bit value through a pointer.
    if (index < 0) {
        befehle->PopUpSet(menue);
    } else {
        std::int16_t i = static_cast<std::int16_t>(index);
        befehle->PopUpSet(menue, &i);
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* e)
{
    // A key reaches this filter for its window, its widget and each parent it is passed on to:
    // one press, one change.
    auto* ke = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e) : nullptr;
    // The same key event reaches the filter once for each receiver on its way up. It counts only
    // when its pointer or timestamp differs from the last counted one; auto-repeat never counts.
    // So one press of Caps Lock flips caps_ once, whatever parent it is passed on to.
    if (ke && !ke->isAutoRepeat() && !(ke == letzteTaste_.event && ke->timestamp() == letzteTaste_.zeit)) {
        letzteTaste_ = {ke, ke->timestamp()};
        const int taste = ke->key();
        if (taste == Qt::Key_CapsLock)
            caps_ = !caps_;
        else if (taste == Qt::Key_NumLock)
            num_ = !num_;
        else if (taste == Qt::Key_Insert)
            einfg_ = !einfg_;
        // Only the three toggled keys refresh the panels at once; any other key waits for the next
        // tick.
        if (taste == Qt::Key_CapsLock || taste == Qt::Key_NumLock || taste == Qt::Key_Insert)
            AktualisiereStatus();
    }
    // Ctrl+X, C, V, A belong to the Edit menu while the active child window takes them through
    // EditMenu; elsewhere a focused text field keeps its own handling of these keys.
    if (e->type() == QEvent::ShortcutOverride) {
        // An override that is ignored and swallowed keeps the focused text field from claiming the
        // key, so the application-wide action takes it. This happens only inside the child area,
        // for plain Ctrl, and when EditMenu would forward that key to the active child.
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = qobject_cast<QWidget*>(watched);
        // The modifiers must be exactly Control: Ctrl+Shift+C and the like stay with the field.
        if (k->modifiers() == Qt::ControlModifier && w && mdi_->isAncestorOf(w)) {
            static const QMap<int, QString> tasten = {{Qt::Key_X, QStringLiteral("Ausschneiden")},
                                                      {Qt::Key_C, QStringLiteral("Kopieren")},
                                                      {Qt::Key_V, QStringLiteral("Einfügen")},
                                                      {Qt::Key_A, QStringLiteral("SelectAll")}};
            QWidget* kind = AktivesKindfenster();
            IKindfenster* befehle = AktivesKind();
            if (tasten.contains(k->key()) && kind && befehle && (befehle->Beantwortet() & IKindfenster::kEditMenu)) {
                const QString klasse = kind->objectName();
                const bool liste = klasse == QLatin1String("frmSammelListe") || klasse == QLatin1String("frmTitelliste");
                const bool editor = klasse == QLatin1String("frmVTabsBearbeiten");
                if (k->key() == Qt::Key_A ? liste : (liste || editor)) {
                    k->ignore();
                    return true;
                }
            }
        }
    }
    // Every other event goes on to its receiver unchanged.
    return QMainWindow::eventFilter(watched, e);
}

void frmMain::mnuWindowCloseAll_Click()
{
    // Unload the active child window as long as there is one; a child that refuses to close
    // ends it. A hidden child (the explorer when switched off) stays loaded.
    for (;;) {
        // Picks the active frame, or else the first visible one. The loop stops when none is left,
        // when a child refuses to close, or when a frame still shows after closing, which would
        // otherwise repeat forever.
        QMdiSubWindow* sub = mdi_->activeSubWindow();
        if (!sub || sub->isHidden()) {
            sub = nullptr;
            const auto liste = mdi_->subWindowList();
            for (QMdiSubWindow* s : liste)
                if (!s->isHidden()) {
                    sub = s;
                    break;
                }
        }
        if (!sub || !sub->close())
            return;
        if (!sub->isHidden())
            return;
    }
}

void frmMain::Kacheln(bool untereinander)
{
    // Only visible, not minimised frames are tiled, in the area's window order. Each is restored
    // to normal first, so a maximised one takes its strip.
    QList<QMdiSubWindow*> fenster;
    for (QMdiSubWindow* s : mdi_->subWindowList())
        if (!s->isHidden() && !s->isMinimized())
            fenster.append(s);
    if (fenster.isEmpty())
        return;
    const QRect flaeche = mdi_->viewport()->rect();
    const int n = static_cast<int>(fenster.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* s = fenster.at(i);
        s->showNormal();
        if (untereinander) {
            // Equal strips by integer division; the remainder stays empty. For example, a 1000 px
            // high area with three windows gives 333 px each, at 0, 333 and 666.
            const int h = flaeche.height() / n;
            s->setGeometry(0, i * h, flaeche.width(), h);
        } else {
            const int b = flaeche.width() / n;
            s->setGeometry(i * b, 0, b, flaeche.height());
        }
    }
}

void frmMain::mnuListenExplorer_Click()
{
    QAction* eintrag = Aktion(QStringLiteral("mnuListenExplorer"));
    // The mark was put back by the trigger handler, so this flip is the only one. Menu entry and
    // toolbar button follow together.
    const bool an = !eintrag->isChecked();
    eintrag->setChecked(an);
    Taste(QStringLiteral("Explorer"))->setChecked(an);
    const Fensterbefehl* zeile = FensterbefehlFuer(QStringLiteral("mnuListenExplorer"));
    if (an) {
        try {
            OeffneFenster(*zeile);
        } catch (...) {
            // An explorer that did not open is not shown as shown.
            eintrag->setChecked(false);
            Taste(QStringLiteral("Explorer"))->setChecked(false);
            // Rethrown so Grenze shows the error, after both marks are taken back.
            throw;
        }
    } else if (QWidget* explorer = GeteiltesFenster(QStringLiteral("frmExplorer"))) {
        QWidget* rahmen = qobject_cast<QMdiSubWindow*>(explorer->parentWidget()) ? explorer->parentWidget() : explorer;
        // Switching off only hides the frame: the explorer stays loaded and keeps its place in the
        // shared windows, and closing all windows skips it.
        rahmen->hide();
    }
}

void frmMain::mnuSucheSQL_Click()
{
    // The shared SQL dialog is shown modally. An empty HoleSQLString afterwards means nothing to
    // search, and a beep.
    Fensterbefehl dialog{QStringLiteral("mnuSucheSQL"), QStringLiteral("frmSQLEingabe"), Instanz::Gemeinsam, Anzeige::Modal};
    QWidget* eingabe = HoleFenster(dialog);
    if (!eingabe || ModalOffen(eingabe))
        return;
    modalAnzeige_(eingabe);
    const QString sql = eingabe->property("HoleSQLString").toString();
    if (sql.isEmpty()) {
        QApplication::beep();
        return;
    }
    // A new title list filtered by the SQL text, with the heading text 8 followed by that text. A
    // failure while opening it is swallowed without a message.
    Fensterbefehl liste{QStringLiteral("mnuSucheSQL"), QStringLiteral("frmTitelliste"), Instanz::Neu, Anzeige::Kind,
                        false, {{QStringLiteral("Filter"), sql}, {QStringLiteral("Ueberschrift"), Text(8) + sql}}};
    try {
        OeffneFenster(liste);
    } catch (...) {
    }
}

void frmMain::mnuPlayListMake_Click()
{
    // No new playlist is made while a plan runs; a warning says so.
    if (PlanungLaeuft()) {
        QMessageBox::warning(this, Text(53), Text(54));
        return;
    }
    OeffneFenster(*FensterbefehlFuer(QStringLiteral("mnuPlayListMake")));
}

void frmMain::ZumMixer()
{
    // A stale player entry is dropped first, so HoleFenster builds a new player when the old one
    // is gone.
    if (!basGlobal::MixerGeladen)
        geteilte_.remove(QStringLiteral("frmZQFlashPlayer"));
    const Fensterbefehl* zeile = FensterbefehlFuer(QStringLiteral("ZumMixer"));
    QWidget* player = HoleFenster(*zeile);
    if (!player)
        return;
    // Shown, taken out of the tray, restored from minimised or maximised, raised and activated, in
    // that order.
    player->show();
    QMetaObject::invokeMethod(player, "TuEsInDenTray", Q_ARG(bool, false));
    player->setWindowState(player->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    player->raise();
    player->activateWindow();
}

void frmMain::ZeigeTagesTipp()
{
    // An unreadable or non-numeric line shows the tip.
    QString zeile;
    try {
        zeile = basTools::HoleOption(20);
    } catch (...) {
    }
    // Only an option that reads as the number 0 suppresses the tip; an empty, unreadable or
    // non-numeric value shows it.
    const auto zahl = basTools::AlsZahl(zeile);
    if (zahl && *zahl == 0)
        return;
    try {
        OeffneFenster(*FensterbefehlFuer(QStringLiteral("ZeigeTagesTipp")));
    } catch (...) {
    }
}

void frmMain::ZeigeHilfe(const QString& befehl)
{
    int null = 0;
    try {
        // Each help command runs in one try, so a failing help file or option write is swallowed.
        if (befehl == QLatin1String("mnuHelpContents")) {
            Hilfe::HilfeObjekt().ShowContents(null);
        } else if (befehl == QLatin1String("mnuHelpSearch")) {
            Hilfe::HilfeObjekt().ShowSearch(null);
        } else if (befehl == QLatin1String("mnuHelpDatenbankFenster")) {
            Hilfe::HilfeObjekt().SetContextId(8000);
            Hilfe::HilfeObjekt().ShowTopic(null);
        } else if (befehl == QLatin1String("mnuHelpTutorial")) {
            // A new tutorial viewer each time; the assignment destroys the one shown before. It is
            // kept until closeEvent resets it.
            tutorial_ = std::make_unique<shell::HilfeViewer>();
            tutorial_->SetHelpFile(Hilfe::KurzhilfeFuer(basGlobal::SprachID));
            Hilfe::SetzeTexte(*tutorial_);
            tutorial_->SetOnTop(true);
            tutorial_->ShowContents(null);
        } else if (befehl == QLatin1String("mnuHelpTagesTipp")) {
            // Option 20 is set to 1 first, so ZeigeTagesTipp, which skips only a 0, shows the tip.
            basTools::SetzeOption(20, 1);
            ZeigeTagesTipp();
        } else if (befehl == QLatin1String("mnuHelpWarnungen")) {
            // Both options are set back to 0.
            basTools::SetzeOption(28, 0);
            basTools::SetzeOption(29, 0);
        }
    } catch (...) {
    }
}

void frmMain::AktualisiereFensterliste()
{
    // The entries of the last opening, marked by the Fensterliste property, are removed first, so
    // the list never grows. The fixed entries carry no mark and stay.
    const QList<QAction*> alte = mnuWindow_->actions();
    for (QAction* a : alte)
        if (a->property("Fensterliste").toBool()) {
            mnuWindow_->removeAction(a);
            a->deleteLater();
        }
    const auto fenster = mdi_->subWindowList();
    if (fenster.isEmpty())
        return;
    QAction* trenner = mnuWindow_->addSeparator();
    trenner->setProperty("Fensterliste", true);
    int n = 0;
    for (QMdiSubWindow* sub : fenster) {
        // Hidden frames, such as the explorer when switched off, get no entry. The visible ones
        // are numbered &1, &2 and so on, so each number is its accelerator.
        if (!sub->isVisible())
            continue;
        QAction* a = mnuWindow_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setProperty("Fensterliste", true);
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        // Choosing an entry makes its frame the active child.
        connect(a, &QAction::triggered, this, [this, sub] { mdi_->setActiveSubWindow(sub); });
    }
}
