#pragma once
// The main window: the MDI parent of the list, editing and statistics windows, with the menus,
// the toolbar, the status bar, the shared image lists, popup menus and common dialog, and the
// routing of every command (menus, shortcuts, toolbar keys, popups) to the window or routine
// that runs it.
#include "core/mainwindow/Hauptfensterort.h"

#include <QDate>
#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class IKindfenster;
namespace shell { class HilfeViewer; }
namespace Befehlstabelle { struct Fensterbefehl; }

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window while it exists.
    static frmMain* Instanz();

    // Every window has it; the main window takes its texts at load.
    void SetzeStrings() {}
    // Message text n of the main window (empty past the end).
    QString Text(int n) const { return texte_.value(n); }

    // ---- Shared resources -------------------------------------------------------------------
    QFileDialog* CD();
    const QMap<QString, QIcon>& ImageList1() const { return imageList1_; }
    const QMap<QString, QIcon>& imgTBIcons() const { return imgTBIcons_; }
    QPixmap Hintergrundbild() const;
    QMdiArea* MdiArea() const { return mdi_; }
    QToolBar* Toolbar1() const { return toolbar_; }
    QMenu* Popup(const QString& name) const;        // "mnuDGPop", "mnuExplorerPop", "mnuSammelPops"
    QAction* Aktion(const QString& name) const;     // a menu or popup entry by name
    // Enables and shows or hides the main window's entry `name`, when there is a main window; a
    // popup's separator or submenu by its name too.
    static void SetzeEintrag(const char* name, std::optional<bool> an, std::optional<bool> sichtbar = {});
    QAction* Taste(const QString& key) const;       // a toolbar button by key
    QLabel* Panel(int index) const;                 // status-bar panel 0..6

    // Column entries of "Spalte hierher verschieben ...": one per grid column (entry 0 is kept).
    void SetzeSpaltenEintraege(const QStringList& captions, const QList<bool>& sichtbar);
    void LeereSpaltenEintraege();

    // ---- Open collection-list windows by their list's key ------------------------------------
    bool FormExists(qint64 listenID);
    QWidget* Formular(qint64 listenID) const;
    // False (nothing changes) while another open window holds the key.
    bool FuegeFormularHinzu(qint64 listenID, QWidget* fenster);
    // Removes the entry only when it is this window's: a window that never registered leaves
    // another window's entry alone.
    void EntferneFormular(qint64 listenID, const QWidget* fenster);

    // ---- Commands ----------------------------------------------------------------------------
    // Runs the command of a menu entry or routine by name ("mnuSucheAll", "ZeigeTagesTipp"). An
    // error of the command is shown in the own message box; nothing is thrown.
    void Befehl(const QString& name);
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);
    // Whether a command has a target now (its entry is enabled for it).
    bool HatZiel(const QString& name) const;
    // False while the player window is loaded, a planning runs, the scan dialog works or an actions
    // dialog writes tags or copies titles.
    bool DarfDatenbankErsetzen() const;
    // Opens a registered window as an MDI child with these properties set before it shows, and
    // brings it to the front; a window the routing table shares is reused. Null when the window
    // is not registered. Every module opens another module's window through this.
    QWidget* OeffneKind(const QString& fenster, const QList<QPair<QString, QVariant>>& eigenschaften);
    // The shared instance of a window, if one was made.
    QWidget* GeteiltesFenster(const QString& name) const;
    // The active child window's command interface, or null.
    IKindfenster* AktivesKind() const;
    QWidget* AktivesKindfenster() const;
    // True while the main window closes (children read it as their close reason).
    bool SchliesstGerade() const { return schliesst_; }

    // ---- Frame -------------------------------------------------------------------------------
    void Form_Activate();
    void Timer1_Timer();
    // What the close reminder asks: empty text for none.
    struct Erinnerung {
        QString text;
        QStringList buttons;
    };
    Erinnerung BackupErinnerung(const QString& letzteSicherung, const QDate& heute) const;

    // Tests replace how modal windows are shown (default: a modal event loop).
    void SetzeModalAnzeige(std::function<void(QWidget*)> anzeige) { modalAnzeige_ = std::move(anzeige); }

signals:
    // The database was closed and opened again (a restore or a compaction swapped its file): the
    // windows that show its rows read them again.
    void DatenbankNeuGeoeffnet();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool FrageFenster();
    void SchliesseKinder();
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BaueBilder();
    void BaueMenues();
    void BaueToolbar();
    void BaueStatusleiste();
    void BauePopups();
    void Form_Load();
    void SetzeToolbarLabels();
    void AktualisiereZiele();
    void AktualisiereStatus();
    void AktualisiereFensterliste();

    QAction* NeueAktion(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& taste = {});
    QMenu* NeuesMenue(QMenu* ueber, const QString& name, const QString& caption);
    void Trenner(QMenu* menu, const QString& name);

    // The one error boundary of the commands, and what runs inside it.
    void Grenze(const QString& name, const std::function<void()>& befehl);
    void FuehreAus(const QString& name);

    // Commands the window runs itself.
    QWidget* OeffneFenster(const Befehlstabelle::Fensterbefehl& zeile);
    QWidget* HoleFenster(const Befehlstabelle::Fensterbefehl& zeile);
    static bool ModalOffen(QWidget* fenster);
    void ZeigeAlsKind(QWidget* fenster);
    void EditMenu(const QString& aktion);
    void DatenMenueAktion(const QString& aktion);
    void PopUpSet(const QString& menue, int index);
    void mnuWindowCloseAll_Click();
    void Kacheln(bool untereinander);
    void mnuListenExplorer_Click();
    void mnuSucheSQL_Click();
    void mnuPlayListMake_Click();
    void ZumMixer();
    void ZeigeTagesTipp();
    void ZeigeHilfe(const QString& befehl);
    void Backup();
    bool PlanungLaeuft() const;

    QStringList texte_;
    QMdiArea* mdi_;
    QObject* kindwaechter_ = nullptr;   // goes before the child area does
    Hauptfensterort ort_{this};
    QToolBar* toolbar_ = nullptr;
    QTimer* timer1_;
    QFileDialog* cd_ = nullptr;
    QMap<QString, QIcon> imageList1_;
    QMap<QString, QIcon> imgTBIcons_;
    QMap<QString, QAction*> aktionen_;
    QMenu* schnellsuche_ = nullptr;   // the quick-search button's drop-down
    QMap<QString, QMenu*> popups_;
    QList<QLabel*> panels_;
    QList<QWidget*> pbLabel_;
    QList<QLabel*> lblTB_;
    QMenu* mnuWindow_ = nullptr;
    QMenu* mnuSpalten_ = nullptr;
    QMap<QString, QPointer<QWidget>> geteilte_;
    QSet<QString> imBau_;   // windows HoleFenster is building now
    QMap<qint64, QPointer<QWidget>> formulare_;
    std::unique_ptr<shell::HilfeViewer> tutorial_;
    std::function<void(QWidget*)> modalAnzeige_;
    bool ersteAktivierung_ = true;
    bool schliesst_ = false;
    bool caps_ = false, num_ = false, einfg_ = false;
    struct { const QEvent* event = nullptr; quint64 zeit = 0; } letzteTaste_;   // the key press last counted
};
