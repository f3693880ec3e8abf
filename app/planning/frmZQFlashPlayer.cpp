/*
 * Runs the player window: a frameless top-level widget that hosts the player movie in a
 * MovieControl. FilmAusgabe carries the play loop's output into the movie, and
 * swfZQPlayer_FSCommand carries the movie's commands back into the PlayerSchleife. The constructor
 * fills the PlayerWelt callbacks the caller left empty, initialises the loop and sends the start
 * data; only after that does it set the loaded mark in MixerGeladen and gGeladen. The first Show
 * schedules ErsteAktivierung, which starts the 50 ms timer driving Tick and the 500 ms timer
 * driving WarteTick. closeEvent stops both timers, clears the mark, and either shows the main
 * window or quits the application.
 */
#include "planning/frmZQFlashPlayer.h"
#include "core/Fensterlauf.h"
#include "core/Taktgrenze.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Arbeitsbereich.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/Kindbereich.h"
#include "core/dialogs/Hilfe.h"
#include "core/db/Ordner.h"
#include "core/texts/Sprachtexte.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "planning/PlayerHilfen.h"
#include "planning/WinampDienst.h"
#include "planning/frmVerlaufAnzeigen.h"
#include "planning/frmWinampRepeatWarnung.h"

#include "common/FuelleParameter.h"
#include "jet/FileSwap.h"
#include "movie/MovieControl.h"
#include "movie/PlayerMovie.h"
#include "shell/HilfeViewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kName = QStringLiteral("frmZQFlashPlayer");
// A QPointer, so it turns null by itself when the window is deleted; together with
// basGlobal::MixerGeladen it forms the loaded mark.
QPointer<frmZQFlashPlayer> gGeladen;

// Exceptions from reading an option are swallowed and give an empty string, so callers need no try
// block.
QString Option(int n)
{
    try {
        return basTools::HoleOption(n);
    } catch (...) {
        return {};
    }
}

// Uses the application's icon when one is set. Otherwise it paints a 32x32 orange disc with a bold
// white glyph, so the tray always has an icon to show.
QIcon PlayerIcon()
{
    if (!QApplication::windowIcon().isNull())
        return QApplication::windowIcon();
    QPixmap bild(32, 32);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(236, 134, 32));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 30, 30);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(bild.rect(), Qt::AlignCenter, QStringLiteral("\u266B"));
    return QIcon(bild);
}

} // namespace

// The loop's output into the movie: typed into the native player movie, as text variables into
// any other movie.
class frmZQFlashPlayer::FilmAusgabe : public planung::IPlayerFilm {
public:
    explicit FilmAusgabe(movie::MovieControl* control) : control_(control) {}

    // Looks for a PlayerMovie among the control's children. Null means the loaded movie is not the
    // native one, and each method below then takes its variable path.
    movie::PlayerMovie* Nativ() const { return control_->findChild<movie::PlayerMovie*>(); }

    void Info(const QString& text, int nummer, bool marke) override
    {
        if (auto* m = Nativ())
            return m->ZeigeInfo(text, nummer, marke);
        // Each non-native output writes a value variable and then raises the matching flag
        // variable through Setze.
        Setze(QStringLiteral("InfoString"), movie::InfoText(text, nummer, marke), QStringLiteral("NeueInfo"));
    }
    void Playliste(const QVector<movie::PlayerTitel>& titel, bool endeMarke) override
    {
        if (auto* m = Nativ())
            return m->ZeigePlayliste(titel, endeMarke);
        Setze(QStringLiteral("PlaylistString"), movie::PlaylistText(titel, endeMarke), QStringLiteral("NeuePlayliste"));
    }
    void Status(movie::PlayerStatus status) override
    {
        if (auto* m = Nativ())
            return m->ZeigeStatus(status);
        Setze(QStringLiteral("WAString"), movie::StatusText(status), QStringLiteral("WABefehl"));
    }
    void SongPos(int rest, int laenge) override
    {
        if (auto* m = Nativ())
            return m->ZeigeSongPos(rest, laenge);
        control_->SetVariable(QStringLiteral("SongPos"), QStringLiteral("%1;%2").arg(rest).arg(laenge));
    }
    void Daten(const QString& steuer) override
    {
        if (auto* m = Nativ())
            return m->ZeigeDaten(steuer);
        Setze(QStringLiteral("DatenString"), steuer, QStringLiteral("NeueDaten"));
    }
    void Anhalten(bool anhalten) override
    {
        // The native movie has no timeline; it only stops taking input while a pool is built.
        if (auto* m = Nativ())
            m->setEnabled(!anhalten);
    }
    // The sources and the index go in two variables; only the index write raises the NeueQuellen
    // flag.
    void Quellen(const planung::Quellenliste& q)
    {
        if (auto* m = Nativ())
            return m->ZeigeQuellen(q.quellen, q.index);
        control_->SetVariable(QStringLiteral("StreamingString"), movie::QuellenText(q.quellen));
        Setze(QStringLiteral("ListIndex"), QString::number(q.index), QStringLiteral("NeueQuellen"));
    }
    void Knoepfe(const QString& chk, const QString& header)
    {
        if (auto* m = Nativ())
            return m->ZeigeKnoepfe(chk, header);
        control_->SetVariable(QStringLiteral("chkLabel"), chk);
        Setze(QStringLiteral("Header"), header, QStringLiteral("NeueKnoepfe"));
    }
    void Menues(const QStringList& db, const QStringList& regler)
    {
        if (auto* m = Nativ())
            return m->ZeigeMenues(db, regler);
        QString text;
        // The menu texts are concatenated from the last entry to the first.
        for (int i = db.size() - 1; i >= 0; --i)
            text += db[i];
        control_->SetVariable(QStringLiteral("DBMenu"), text);
        Setze(QStringLiteral("ReglerMenus"), regler.join(QStringLiteral("|~|")), QStringLiteral("NeueMenues"));
    }

private:
    // The value is written before the flag is set to "1", so the value is already in place when
    // the flag announces it.
    void Setze(const QString& name, const QString& wert, const QString& flagge)
    {
        control_->SetVariable(name, wert);
        control_->SetVariable(flagge, QStringLiteral("1"));
    }
    movie::MovieControl* control_;
};

// Returns null whenever MixerGeladen is false, even while gGeladen still points at a window, as
// during closeEvent.
frmZQFlashPlayer* frmZQFlashPlayer::Geladen() { return basGlobal::MixerGeladen ? gGeladen.data() : nullptr; }

// A new window deletes itself on close. It counts as loaded only once its constructor has run to
// the end.
frmZQFlashPlayer* frmZQFlashPlayer::GemeinsameInstanz()
{
    if (frmZQFlashPlayer* da = Geladen())
        return da;
    auto* neu = new frmZQFlashPlayer;
    neu->setAttribute(Qt::WA_DeleteOnClose);
    return neu;
}

frmZQFlashPlayer::frmZQFlashPlayer(QWidget* parent, planung::WinAMP_Control* winamp, planung::PlayerWelt welt)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      swfZQPlayer_(new movie::MovieControl(this)),
      adminTimer_(new QTimer(this)),
      warteAufWinAmp_(new QTimer(this)),
      mnuBar_(new QMenu(QStringLiteral("Quilvaren"), this))
{
    setObjectName(kName);
    swfZQPlayer_->setObjectName(QStringLiteral("swfZQPlayer"));
    mnuBar_->setObjectName(QStringLiteral("mnuBar"));
    setWindowTitle(QApplication::applicationName());
    setWindowIcon(PlayerIcon());
    resize(8835 / planung::kTwipsProPixel, 6360 / planung::kTwipsProPixel);
    move(1890 / planung::kTwipsProPixel, 1710 / planung::kTwipsProPixel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(swfZQPlayer_);

    // Adds an action to the tray menu, gives it an object name and returns it so the caller can
    // style it further.
    const auto eintrag = [this](const QString& name, const QString& text, auto aktion) {
        QAction* a = mnuBar_->addAction(text, this, aktion);
        a->setObjectName(name);
        return a;
    };
    QAction* zeig = eintrag(QStringLiteral("mnuZeigMixer"), QStringLiteral("Quilvaren anzeigen"), [this] { ZeigeFenster(); });
    QFont fett = zeig->font();
    fett.setBold(true);
    zeig->setFont(fett);
    // The bold entry is the menu's default action.
    mnuBar_->setDefaultAction(zeig);
    eintrag(QStringLiteral("mnuZeigDB"), QStringLiteral("Quilvaren-Datenbank öffnen ..."), [this] {
        TuEsInDenTray(true);
        ZeigeHauptfenster();
    });
    mnuBar_->addSeparator()->setObjectName(QStringLiteral("mnuTrenner"));
    // Only sets the loop's Beendenwunsch; nothing here closes the window.
    eintrag(QStringLiteral("mnuExit"), QStringLiteral("Quilvaren beenden"), [this] { schleife_->Beendenwunsch = true; });
    eintrag(QStringLiteral("mnuExitPlusWinAmp"), QStringLiteral("Quilvaren + WinAmp beenden"), [this] {
        schleife_->Beendenwunsch = true;
        planung::Winamp().WinampBefehl(40001);
    });

    // Load.
    if (basGlobal::EntwicklerModus)
        basTools::ErfasseFormTexte(this);
    // strings_ is filled here, before the callbacks and SendeStartDaten below read it.
    basTools::SetzeFormTexte(this, strings_);
    basTools::LadeFormPos(this, false);

    // Initialisation.
    if (!welt.text)
        welt.text = [this](int n) { return strings_.value(n); };
    // Each callback the caller left empty gets the window's own version; callbacks handed in, such
    // as a test clock or box, are kept. The progress callbacks further down are always the
    // window's own.
    if (!welt.modulText)
        welt.modulText = [](const QString& modul, int n) { return Sprachtexte::Text(modul, n); };
    if (!welt.msgBox)
        welt.msgBox = [this](const QString& text, int symbol, const std::optional<QStringList>& knoepfe, int standard) {
            return basTools::ZeigeMsgBox(text, QApplication::applicationName(), symbol, knoepfe, standard, this);
        };
    if (!welt.entladen)
        welt.entladen = [this] { SchliesseWennFrei(); };
    if (!welt.hauptfenster)
        welt.hauptfenster = [this] { ZeigeHauptfenster(); };
    if (!welt.dialogOffen)
        welt.dialogOffen = [] { return QApplication::activeModalWidget() != nullptr; };
    if (!welt.trayTipp)
        welt.trayTipp = [this](const QString& t) { AendereIconTipp(t); };
    if (!welt.pieps)
        welt.pieps = [] { QApplication::beep(); };
    if (!welt.ereignisse)
        welt.ereignisse = [] { SchrittOhneEingabe(); };
    // The progress window deletes itself on close and verlauf_, a QPointer, then turns null; that
    // is why every other progress callback checks it first.
    welt.verlaufZeigen = [this] {
        verlauf_ = new frmVerlaufAnzeigen;
        verlauf_->setAttribute(Qt::WA_DeleteOnClose);
        verlauf_->show();
    };
    welt.verlaufText = [this](const QString& t) {
        if (verlauf_)
            verlauf_->LabelString(t);
    };
    welt.verlaufMax = [this](std::int64_t m) {
        if (verlauf_)
            verlauf_->MaxWert(static_cast<int>(std::min<std::int64_t>(m, INT32_MAX)));
    };
    welt.verlaufWert = [this](std::int64_t w) {
        // Keeps the value within 0..Maximum(), as NeuerVerlaufsWert requires; values above a
        // clamped maximum are simply dropped.
        if (verlauf_ && w >= 0 && w <= verlauf_->Maximum())
            verlauf_->NeuerVerlaufsWert(static_cast<int>(w));
    };
    welt.verlaufSchliessen = [this] {
        if (verlauf_)
            verlauf_->close();
        verlauf_ = nullptr;
    };
    // An environment without a clock is replaced as a whole by the system one.
    if (!welt.planung.jetzt)
        welt.planung = planung::PlanungsUmgebung::System();

    swfZQPlayer_->LoadMovie(0, Ordner::Lieferordner() + QLatin1Char('/') + QString::fromLatin1(movie::kPlayerMovieDatei));
    connect(swfZQPlayer_, &movie::MovieControl::FSCommand, this, &frmZQFlashPlayer::swfZQPlayer_FSCommand);
    // film_ is declared before schleife_, so it is destroyed after the loop that holds a reference
    // to it.
    film_ = std::make_unique<FilmAusgabe>(swfZQPlayer_);
    schleife_ = std::make_unique<planung::PlayerSchleife>(DB().TitelDB, winamp ? *winamp : planung::Winamp(), *film_,
                                                          std::move(welt));
    // A start that fails (a database held by another program) leaves the player's own state
    // bits as it found them; the window object goes, and its error reaches the caller.
    constexpr std::int32_t kStartBits = 2 | 4 | 8;
    const std::int32_t bitsVorher = basGlobal::StatusBits;
    try {
        schleife_->Initialisiere();
        SendeStartDaten();
    } catch (...) {
        // Restores only bits 2, 4 and 8 (mask 14) and keeps every other bit. Example: bits 2
        // before the start and 2|4|8|16 after the throw give (30 & ~14) | 2 = 18. The rethrow
        // fails the constructor before the loaded mark is set.
        basGlobal::StatusBits = (basGlobal::StatusBits & ~kStartBits) | (bitsVorher & kStartBits);
        throw;
    }
    tipp_ = QApplication::applicationName();

    // Timer ticks go through OhneAusnahme; the timers start only in ErsteAktivierung.
    adminTimer_->setInterval(50);
    connect(adminTimer_, &QTimer::timeout, this, [this] { OhneAusnahme([this] { AdminTimer_Timer(); }); });
    warteAufWinAmp_->setInterval(500);
    connect(warteAufWinAmp_, &QTimer::timeout, this, [this] { OhneAusnahme([this] { WarteAufWinAmp_Timer(); }); });

    // Loaded, as the last step: the other windows read the mark as "a player exists", and the
    // event log tells a start that happened.
    basGlobal::logit(kName, QStringLiteral("gestartet"));
    // Set last, so a step above that throws never leaves the mark pointing at a half-built window.
    basGlobal::MixerGeladen = true;
    gGeladen = this;
}

frmZQFlashPlayer::~frmZQFlashPlayer()
{
    // Clears the mark only when it still names this window. This covers deletion without a prior
    // closeEvent.
    if (gGeladen == this) {
        basGlobal::MixerGeladen = false;
        gGeladen = nullptr;
    }
    if (tray_)
        tray_->hide();
}

movie::PlayerMovie* frmZQFlashPlayer::Film() const { return film_->Nativ(); }

void frmZQFlashPlayer::SendeStartDaten()
{
    film_->Knoepfe(strings_.value(13), strings_.value(12));
    if (auto* m = film_->Nativ())
        m->SetzeStatustexte({strings_.value(53), strings_.value(54), strings_.value(55)});
    QStringList db;
    // Six database menu texts, indices 0 to 5.
    for (int i = 0; i <= 5; ++i)
        db << strings_.value(i);
    const QStringList namen = basTools::HoleKatNamen();
    QStringList regler;
    // Five controller menus, each filled with its category name. The first uses templates 8 and 7
    // joined; the others use template 6.
    for (int r = 0; r < 5; ++r) {
        const QString vorlage = r == 0 ? strings_.value(8) + strings_.value(7) : strings_.value(6);
        regler << FuelleParameter(vorlage, QStringList{namen.value(r)});
    }
    film_->Menues(db, regler);
    if (auto* m = film_->Nativ())
        m->SetzeBeschriftung(Beschriftung());
    film_->Daten(schleife_->ExtraWerte);
}

movie::PlayerBeschriftung frmZQFlashPlayer::Beschriftung() const
{
    // The rating names are the user's; a name the options do not hold (they were never
    // written) is the category's default name.
    const QStringList gespeichert = basTools::HoleKatNamen();
    QStringList namen;
    for (int r = 0; r < 5; ++r) {
        const QString name = gespeichert.value(r);
        // Default names count down from basStart text 30: r = 0 takes text 30, r = 4 takes text
        // 26.
        namen << (name.isEmpty() ? Sprachtexte::Text(QStringLiteral("basStart"), 30 - r) : name);
    }
    movie::PlayerBeschriftung b;
    b.bewertungen = namen;
    b.schalter = {strings_.value(56), strings_.value(57), strings_.value(58)};
    // The first null-value text is filled with the first name, the second with names 1 to 4.
    b.nullWerte = {FuelleParameter(strings_.value(59), namen.mid(0, 1)), FuelleParameter(strings_.value(60), namen.mid(1))};
    for (int i = 61; i <= 66; ++i)
        b.sperren << strings_.value(i);
    for (int i = 67; i <= 71; ++i)
        b.zahlen << strings_.value(i);
    b.uebernehmen = strings_.value(72);
    return b;
}

void frmZQFlashPlayer::SendeQuellen()
{
    try {
        const auto aktuell = static_cast<std::int64_t>(std::llround(basTools::Val(Option(21))));
        film_->Quellen(planung::BaueQuellen(DB().TitelDB, aktuell, strings_.value(11), strings_.value(10)));
    } catch (...) {
    }
}

bool frmZQFlashPlayer::event(QEvent* e)
{
    // Every activation resends the sources, places a window that is in its normal state, and
    // restores the override cursor.
    if (e->type() == QEvent::WindowActivate) {
        SendeQuellen();
        if (windowState() == Qt::WindowNoState)
            Platziere();
        QApplication::restoreOverrideCursor();
    } else if (e->type() == QEvent::Resize && isVisible() && windowState() == Qt::WindowNoState) {
        // Its texts can widen the window after it was placed (the status line's plan, a longer
        // title): it is brought whole into the work area again once it has its new size.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && windowState() == Qt::WindowNoState)
                Platziere();
        });
    } else if (e->type() == QEvent::Show && ersteAktivierung_) {
        // The player may go straight into the tray: the loop starts when it is first shown.
        QTimer::singleShot(0, this, [this] {
            // Rechecked because several Show events can queue this call; the first run clears the
            // flag.
            if (ersteAktivierung_)
                ErsteAktivierung();
        });
    }
    return QWidget::event(e);
}

void frmZQFlashPlayer::ErsteAktivierung()
{
    // Cleared first, so a Show during the modal notice below does not run this work again.
    ersteAktivierung_ = false;
    SendeQuellen();
    schleife_->ErsteAktivierung();
    adminTimer_->start();
    // The first tick starts the first title: it need not wait out the timer's first interval.
    QTimer::singleShot(0, this, [this] {
        if (adminTimer_->isActive())
            AdminTimer_Timer();
    });
    warteAufWinAmp_->start();
    if (basTools::Val(Option(27)) == 1)
        TuEsInDenTray(true);
    // exec blocks here until the notice closes; both timers are already running meanwhile.
    if (frmWinampRepeatWarnung::IstFaellig()) {
        frmWinampRepeatWarnung hinweis(this);
        hinweis.exec();
    }
}

void frmZQFlashPlayer::Platziere()
{
    // Whole in the work area of the monitor that holds most of it; a window that is whole there
    // stays where the user left it.
    Kindbereich::HalteImBereich(this);
    // Qt's idea of the place lags behind the window manager's while the window is being mapped or
    // grows: once framed, the frame the X server has is brought whole into the work area.
    const std::optional<Arbeitsbereich::XRahmen> x = Arbeitsbereich::RahmenVon(this);
    if (!x)
        return;
    // Fits the outer frame into the work area without going below minimumSize; an unchanged
    // rectangle means it is already whole.
    const QRect neu = Kindbereich::Einpassen(x->aussen, Arbeitsbereich::Fuer(this, x->aussen), minimumSize());
    if (neu == x->aussen)
        return;
    // The frame's margins are removed so that the geometry set is the window's own, without the
    // frame.
    Arbeitsbereich::SetzeFenster(this, neu.marginsRemoved(x->Rand()));
}

void frmZQFlashPlayer::SchliesseWennFrei()
{
    // Never from inside a dialog: the window would be deleted under the dialog that runs on it.
    QTimer::singleShot(QApplication::activeModalWidget() ? 100 : 0, this, [this] {
        if (QApplication::activeModalWidget())
            return SchliesseWennFrei();
        close();
    });
}

void frmZQFlashPlayer::AdminTimer_Timer() { schleife_->Tick(); }
void frmZQFlashPlayer::WarteAufWinAmp_Timer() { schleife_->WarteTick(); }

void frmZQFlashPlayer::TuEsInDenTray(bool Anzeigen)
{
    // Any exception during the tray switch is swallowed; imTray_ then keeps its old value.
    try {
        if (Anzeigen) {
            // A desktop without a notification area keeps the window where the user sees it.
            if (!QSystemTrayIcon::isSystemTrayAvailable())
                return;
            if (!tray_) {
                // Created once and reused; as a child of the window it is deleted with it.
                tray_ = new QSystemTrayIcon(windowIcon(), this);
                tray_->setContextMenu(mnuBar_);
                connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason grund) {
                    if (grund == QSystemTrayIcon::DoubleClick)
                        ZeigeFenster();
                });
            }
            tray_->setToolTip(tipp_);
            tray_->show();
            // The window hides only after the tray icon is shown, so the player is never left
            // without a visible handle.
            hide();
            imTray_ = true;
        } else {
            if (tray_)
                tray_->hide();
            imTray_ = false;
        }
    } catch (...) {
    }
}

void frmZQFlashPlayer::AendereIconTipp(const QString& Tipp)
{
    tipp_ = planung::IconTipp(QApplication::applicationName(), Tipp);
    if (tray_)
        tray_->setToolTip(tipp_);
}

void frmZQFlashPlayer::ZeigeFenster()
{
    show();
    TuEsInDenTray(false);
    // Clears only the minimized bit, so a maximized window stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void frmZQFlashPlayer::ZeigeHauptfenster()
{
    // Reuses a main window found by its object name; only when none exists does it create one that
    // deletes itself on close.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain")) {
            w->showMaximized();
            w->raise();
            w->activateWindow();
            return;
        }
    auto* haupt = new frmMain;
    haupt->setAttribute(Qt::WA_DeleteOnClose);
    haupt->showMaximized();
}

void frmZQFlashPlayer::closeEvent(QCloseEvent* e)
{
    // entlaedt_ makes a repeated close accept at once without running the teardown again.
    if (entlaedt_) {
        e->accept();
        return;
    }
    entlaedt_ = true;
    adminTimer_->stop();
    warteAufWinAmp_->stop();
    // From here on Geladen() returns null.
    basGlobal::MixerGeladen = false;
    gGeladen = nullptr;
    TuEsInDenTray(false);
    basGlobal::logit(kName, QStringLiteral("beendet"));
    // With a main window loaded, that window is shown. Otherwise the help object is freed and the
    // application quits on the next turn, once this event has finished.
    if (basGlobal::HauptfensterGeladen) {
        ZeigeHauptfenster();
    } else {
        Hilfe::GibHilfeObjektFrei();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    e->accept();
}

void frmZQFlashPlayer::Hilfe()
{
    try {
        shell::HilfeViewer& h = Hilfe::HilfeObjekt();
        const QString datei = h.HelpFile();
        int null = 0;
        // Web help files open through OeffneDatei, any other non-empty file opens in the viewer,
        // and an empty name does nothing; exceptions are swallowed.
        if (datei.startsWith(QLatin1String("http://www")) || datei.startsWith(QLatin1String("https://")))
            basGlobal::OeffneDatei(this, datei);
        else if (!datei.isEmpty())
            h.ShowContents(null);
    } catch (...) {
    }
}

void frmZQFlashPlayer::SpeichereSteuerString()
{
    const QString datei = QFileDialog::getSaveFileName(this, strings_.value(22), Ordner::Benutzerordner(), strings_.value(21));
    // A cancelled dialog gives an empty name.
    if (datei.isEmpty())
        return;
    // Replaced atomically, the temporary file on the run journal; a failure leaves the old file.
    try {
        // The control string with a CRLF line end, written as UTF-8.
        const QByteArray inhalt = (schleife_->ExtraWerte + QStringLiteral("\r\n")).toUtf8();
        jet::FileSwap f(QFile::encodeName(datei).toStdString());
        f.WriteBytes(std::string_view(inhalt.constData(), static_cast<std::size_t>(inhalt.size())));
        f.Commit();
    } catch (...) {
    }
}

void frmZQFlashPlayer::LadeSteuerString()
{
    const QString datei = QFileDialog::getOpenFileName(this, strings_.value(20), Ordner::Benutzerordner(), strings_.value(19));
    if (datei.isEmpty())
        return;
    // Only the first line is read and trimmed; an unreadable or empty file changes nothing.
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString zeile = QString::fromUtf8(f.readLine()).trimmed();
    if (zeile.isEmpty())
        return;
    // The movie receives the string before the loop does.
    film_->Daten(zeile);
    schleife_->DatenGeaendert(zeile);
}

void frmZQFlashPlayer::swfZQPlayer_FSCommand(const QString& command, const QString& args)
{
    // The loop's busy mark holds every command; the movie's own holds all but its own release,
    // so neither can keep the loop standing.
    if (schleife_->Beschaeftigt())
        return;
    // Any argument other than 1 clears the movie's mark. This is handled before the
    // filmBeschaeftigt_ check, so the movie can always release itself.
    if (command == QLatin1String("BeiDerArbeit")) {
        filmBeschaeftigt_ = basTools::Val(args) == 1;
        return;
    }
    if (filmBeschaeftigt_)
        return;
    if (command == QLatin1String("Taste")) {
        Hilfe();
    } else if (command == QStringLiteral("DatenGeändert")) {
        schleife_->DatenGeaendert(args);
    } else if (command == QLatin1String("PlaylisteAnAus")) {
        schleife_->PlaylisteAnAus(args);
    } else if (command == QLatin1String("FensterAktion")) {
        const double wert = basTools::Val(args);
        // -1 stops the movie's input, asks the loop to end and sends WinAmp command 40001, like
        // the matching tray entry. 1 goes to the tray, and any other value does nothing.
        if (wert == -1) {
            film_->Anhalten(true);
            schleife_->Beendenwunsch = true;
            planung::Winamp().WinampBefehl(40001);
        } else if (wert == 1) {
            TuEsInDenTray(true);
        }
    } else if (command == QLatin1String("FensterBewegen")) {
        // The position is scaled up by kTwipsProPixel for FensterBewegen and the result scaled
        // back down. The window moves, and its position is saved, only when a point comes back.
        const int t = planung::kTwipsProPixel;
        if (const auto p = planung::FensterBewegen(pos() * t, args, basTools::HoleLocaleInfo(14, true))) {
            move(*p / t);
            basTools::SpeichereFormPos(this);
        }
    } else if (command == QLatin1String("StreamingWahl")) {
        // Messages from the selection are shown with box symbol 1 and no custom buttons.
        schleife_->StreamingWahl(args, [this](int n) {
            basTools::ZeigeMsgBox(strings_.value(n), windowTitle(), 1, std::nullopt, -1, this);
        });
    } else if (command == QLatin1String("WAControl")) {
        schleife_->WinampSteuern(static_cast<int>(std::lround(basTools::Val(args))));
    } else if (command == QLatin1String("TitelWahl")) {
        // The single-title editor, once a module registers it.
        if (Fensterregister::HatFenster(QStringLiteral("frmTitelBearbeiten"))) {
            if (QWidget* editor = Fensterregister::ErzeugeFenster(QStringLiteral("frmTitelBearbeiten"))) {
                // The title id is rounded from the argument and handed to the editor as its
                // TitelID property.
                editor->setProperty("TitelID", static_cast<qlonglong>(std::llround(basTools::Val(args))));
                editor->setWindowModality(Qt::ApplicationModal);
                editor->setAttribute(Qt::WA_DeleteOnClose);
                editor->show();
            }
        }
    } else if (command == QStringLiteral("DBMenü")) {
        // 0 opens the database, 2 saves the control string, 3 loads it and 5 opens the help; any
        // other value does nothing.
        const double wert = basTools::Val(args);
        if (wert == 0) {
            TuEsInDenTray(true);
            ZeigeHauptfenster();
        } else if (wert == 2) {
            SpeichereSteuerString();
        } else if (wert == 3) {
            LadeSteuerString();
        } else if (wert == 5) {
            Hilfe();
        }
    }
    // "ZQHome" is ignored: there is no web site to open.
}
