#include "core/start/Startablauf.h"

#include "core/Fensterlauf.h"
#include "core/db/DataEnvironment.h"
#include "core/upkeep/Datenpflege.h"
#include "core/dialogs/Hilfe.h"
#include "core/mainwindow/Kernfenster.h"
#include "core/dialogs/KombiSuche.h"
#include "core/start/Einzelinstanz.h"
#include "core/upkeep/Komprimierung.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/upkeep/Migration.h"
#include "core/db/Ordner.h"
#include "core/upkeep/Sicherung.h"
#include "core/texts/Sprachtexte.h"
#include "core/upkeep/Startpflege.h"
#include "core/upkeep/Laufjournal.h"
#include "core/start/Startsicherheit.h"
#include "core/texts/Systemmeldung.h"
#include "core/db/basDB_Ops.h"
#include "core/basGlobal.h"
#include "core/start/basStart.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/start/frmMixerErstStartInfo.h"
#include "core/start/frmSplash.h"
#include "core/dialogs/frmUpdate.h"
#include "planning/WinampDienst.h"
#include "planning/frmVerlaufAnzeigen.h"

#include "common/FuelleParameter.h"
#include "jet/Keying.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QMessageBox>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>

namespace Startablauf {

namespace {

std::function<bool()>& MixerStart()
{
    static std::function<bool()> f;
    return f;
}

std::function<void()>& HilfeBindung()
{
    static std::function<void()> f;
    return f;
}

// Runs `arbeit` once, right after the window's first paint, so the user sees the window first.
class NachErstemBild : public QObject {
public:
    NachErstemBild(QWidget* fenster, std::function<void()> arbeit) : QObject(fenster), arbeit_(std::move(arbeit))
    {
        fenster->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && arbeit_) {
            o->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                auto arbeit = std::move(arbeit_);
                arbeit();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> arbeit_;
};

// The start's fatal path: the error in the critical box, the connections closed.
void ZeigeStartfehler()
{
    QMessageBox::critical(nullptr, QApplication::applicationName(),
                          Sprachtexte::Text(QStringLiteral("basStart"), 7, QStringLiteral("Quilvaren wird beendet.")) +
                              QLatin1Char('\r') + Systemmeldung::AktuelleFehlerbeschreibung());
    DB().SchliesseVerbindungen();
}

void ZeigeHauptfenster(bool hatTitel)
{
    basGlobal::DBLeer = !hatTitel;
    auto* haupt = new frmMain;
    haupt->setAttribute(Qt::WA_DeleteOnClose);
    // The title recordset and the player's start need not hold the window back.
    new NachErstemBild(haupt, [haupt] {
        // A main window that closed in the meantime released the database with it: nothing to load.
        if (!basGlobal::HauptfensterGeladen || !haupt->isVisible())
            return;
        QLabel* meldung = haupt->Panel(0);
        try {
            LadeNachDemFenster([meldung](const QString& text) {
                if (meldung) {
                    meldung->setText(text);
                    meldung->repaint();
                }
            });
        } catch (...) {
            // Still the start: its fatal path, then the program ends.
            ZeigeStartfehler();
            QCoreApplication::exit(1);
        }
    });
    haupt->show();
}

bool HatTitel();

// The player window's first title waits for the player program, which takes a while to
// answer: when the start will end in the player window, the program starts now and comes up
// during the splash. A failure here is left to the player window's own start, which reports it.
void StarteSpielerFrueh()
{
    try {
        const QString programm = basTools::HoleOption(4);
        if (programm.isEmpty() || !MixerStart() ||
            ErstesFenster(HatTitel(), basTools::HoleOption(23), basTools::HoleOption(29)) == Fenster::Hauptfenster)
            return;
        basGlobal::WinampPfad = programm;
        planung::Winamp().WinampStarten();
    } catch (...) {
    }
}

// In player mode the title recordset is opened once the first title plays and had time to
// start, or 10 s after the player window when nothing plays by then: reading a large library
// holds the event loop, and the player's first title must not wait for it.
void LadeTitelNachDemSpielbeginn()
{
    constexpr int kNachSpielbeginnMs = 3000, kSpaetestensMs = 10000, kTaktMs = 100;
    const auto lade = [] {
        try {
            if (!DB().rstblTitel.IsOpen())
                DB().tblTitel();
        } catch (...) {
            Systemmeldung::Zeige(Systemmeldung::AktuelleFehlerbeschreibung(), QMessageBox::Critical);
        }
    };
    auto* takt = new QTimer(qApp);
    auto seit = std::make_shared<QElapsedTimer>();
    seit->start();
    QObject::connect(takt, &QTimer::timeout, qApp, [takt, seit, lade] {
        bool spielt = false;
        try {
            // Asked only while the player's window is kept, which asks the player without a message.
            planung::WinAMP_Control& w = planung::Winamp();
            spielt = w.Fenster() != 0 && w.WinampStatus() == planung::WinAMP_Control::kStatusPlaying;
        } catch (...) {
        }
        if (!spielt && seit->elapsed() < kSpaetestensMs)
            return;
        takt->stop();
        takt->deleteLater();
        QTimer::singleShot(spielt ? kNachSpielbeginnMs : 0, qApp, lade);
    });
    takt->start(kTaktMs);
}

// One line on standard error: a start that ends at once says there what it did.
void SchreibeFehlerausgabe(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray zeile = (QApplication::applicationName().toLower() + QStringLiteral(": ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(zeile.constData(), 1, static_cast<std::size_t>(zeile.size()), stderr);
    std::fflush(stderr);
}

bool GleicherOrdner(const QString& a, const QString& b)
{
    const auto pfad = [](const QString& o) {
        const QFileInfo i(o);
        const QString echt = i.canonicalFilePath();
        return echt.isEmpty() ? QDir::cleanPath(i.absoluteFilePath()) : echt;
    };
    return pfad(a) == pfad(b);
}

// The running program was asked to show itself. A start with another data folder opens nothing
// of it: the user is told which folder the running program works with.
void MeldeUebergabe(const std::optional<QString>& dort)
{
    const QString hier = Ordner::Benutzerordner();
    const auto text = [](int n, const char* ersatz, const QStringList& werte) {
        return FuelleParameter(Sprachtexte::Text(QStringLiteral("Startablauf"), n, QString::fromUtf8(ersatz)), werte);
    };
    if (!dort) {
        SchreibeFehlerausgabe(text(3, "Quilvaren läuft schon und wurde nach vorn geholt.", {}));
        return;
    }
    if (GleicherOrdner(hier, *dort)) {
        SchreibeFehlerausgabe(text(4, "Quilvaren läuft schon mit dem Datenordner @1 und wurde nach vorn geholt.", {*dort}));
        return;
    }
    SchreibeFehlerausgabe(text(5,
                               "Quilvaren läuft schon mit dem Datenordner @1 und wurde nach vorn geholt; der Datenordner "
                               "@2 dieses Starts bleibt ungeöffnet.",
                               {*dort, hier}));
    Systemmeldung::Zeige(text(6,
                              "Quilvaren läuft schon, mit dem Datenordner @1.@3Dieser Start mit dem Datenordner @2 "
                              "öffnet nichts. Um mit @2 zu arbeiten, beenden Sie zuerst das laufende Quilvaren.",
                              {*dort, hier, QStringLiteral("\r")}),
                         QMessageBox::Warning);
}

bool HatTitel()
{
    return DB().TitelDB.OpenRecordset("SELECT EXISTS (SELECT 1 FROM tblTitel) AS da", {}, jet::LockType::ReadOnly)
               .GetValue("da")
               .AsInt() != 0;
}

} // namespace

Fenster ErstesFenster(bool hatTitel, const QString& option23, const QString& option29)
{
    if (!hatTitel || basTools::Val(option23) == 0)
        return Fenster::Hauptfenster;
    return basTools::Val(option29) == 0 ? Fenster::MixerMitHinweis : Fenster::Mixer;
}

void WarteMitSplash(int ms)
{
    // The splash stands for about a second; elapsed time, so midnight does not matter. The event
    // loop sleeps until an event or the end of the wait comes.
    QEventLoop warten;
    QTimer::singleShot(ms, Qt::PreciseTimer, &warten, &QEventLoop::quit);
    warten.exec();
}

void SetzeMixerStart(std::function<bool()> start) { MixerStart() = std::move(start); }
void SetzeHilfeBindung(std::function<void()> binde) { HilfeBindung() = std::move(binde); }

void FuehreStartpflegeAus()
{
    Startpflege::LoescheTempTabellen();
    Sicherung::MachBackup();
    Komprimierung::CleanUp();
    Startpflege::PruefeStandardSuche();
    Startpflege::NULLFelderEntfernen();
    {
        // A one-time pass that can take a while on a large library: the progress window shows it
        // above the splash.
        std::unique_ptr<frmVerlaufAnzeigen> verlauf;
        QElapsedTimer seitAnzeige;
        Startpflege::EntferneBildfelderAusKommentaren([&](long long erledigt, long long gesamt) {
            if (erledigt < 0 || erledigt >= gesamt) {
                verlauf.reset();
                return;
            }
            if (!verlauf) {
                verlauf = std::make_unique<frmVerlaufAnzeigen>();
                verlauf->LabelString(Sprachtexte::Text(QStringLiteral("Startablauf"), 7,
                                                       QStringLiteral("Einmalige Pflege: Bilder werden aus den "
                                                                      "gespeicherten Kommentaren entfernt ...")));
                verlauf->MaxWert(static_cast<int>(std::min<long long>(gesamt, INT_MAX)));
                verlauf->show();
            } else if (seitAnzeige.isValid() && seitAnzeige.elapsed() < 50) {
                return;
            }
            verlauf->NeuerVerlaufsWert(static_cast<int>(std::min<long long>(erledigt, verlauf->Maximum())));
            SchrittOhneEingabe();
            seitAnzeige.start();
        });
    }
    LoeschPasswort::Lese();   // hashes a delete password that an earlier version kept in the clear
}

void LadeNachDemFenster(const std::function<void(const QString&)>& meldung)
{
    const auto zeige = [&](int n, const char* ersatz) {
        if (meldung)
            meldung(n ? Sprachtexte::Text(QStringLiteral("Startablauf"), n, QString::fromUtf8(ersatz)) : QString());
    };
    DataEnvironment& db = DB();
    const bool laden = !db.rstblTitel.IsOpen();
    if (laden)
        zeige(1, "Loading the titles ...");
    // The last step of the upkeep: no window before this reads a title's tag title, and on a
    // database from before its index it reads every title once.
    Startpflege::SetzeLeereTagTitel();
    if (laden)
        db.tblTitel();
    zeige(2, "Starting the player ...");
    planung::WinampBereit();
    zeige(0, "");
}

std::optional<int> Main(Einzelinstanz& instanz)
{
    // What a second start says is said in the user's language too.
    basGlobal::SprachID = Sprachtexte::SprachIdDesSystems();
    if (!instanz.IstErste()) {
        if (instanz.Geantwortet()) {
            MeldeUebergabe(instanz.OrdnerDesErsten());
            return 0;
        }
        // Stopped, hanging or unreachable: it was not brought to the front, and this start must
        // not open its data folder beside it.
        const QString text = Sprachtexte::Text(
            QStringLiteral("Startablauf"), 8,
            QStringLiteral("Quilvaren läuft schon, hat aber nicht geantwortet. Dieser Start öffnet nichts."));
        SchreibeFehlerausgabe(text);
        Systemmeldung::Zeige(text, QMessageBox::Warning);
        return 1;
    }

    const QString datenordner = Ordner::Benutzerordner();
    try {
        // Another program of this user on the same data folder (from another login session,
        // whose runtime folder we cannot see) would compact the file away under us.
        if (!instanz.SperreDatenordner(datenordner)) {
            const QString text = FuelleParameter(
                Sprachtexte::Text(QStringLiteral("basStart"), 39,
                                  QStringLiteral("Der Datenordner @1 wird von einem anderen Quilvaren benutzt.")),
                QStringList{datenordner});
            SchreibeFehlerausgabe(text);
            Systemmeldung::Zeige(text, QMessageBox::Critical);
            return 1;
        }
        // What killed writes of this data folder left, by the names on its run journal.
        Startsicherheit::MeldeReste(Laufjournal::Raeume());
        jet::EnsureCipherEngine();
        Ordner::RichteBenutzerordnerEin();
        if (!Startsicherheit::KlaereFehlendeHauptdatenbank())
            return 1;
    } catch (...) {
        const QString text = Sprachtexte::Text(QStringLiteral("basDB_Ops"), 25,
                                               QStringLiteral("The user folder @1 cannot be set up: @2"));
        Systemmeldung::Zeige(
            FuelleParameter(text, QStringList{Ordner::Benutzerordner(), Systemmeldung::AktuelleFehlerbeschreibung()}),
            QMessageBox::Critical);
        return 1;
    }
    if (!basDB_Ops::OeffneDB()) {
        DB().SchliesseVerbindungen();
        return 1;
    }

    Datenpflege::Registriere();
    Kernfenster::Registriere();
    KombiSuche::Registriere();
    frmSplash* splash = nullptr;
    try {
        if (Migration::PruefeUpdate()) {
            auto update = std::make_unique<frmUpdate>();
            update->exec();
        }
        if (!DB().TitelDB.IsOpen())
            throw std::runtime_error("the main database is not open");

        StarteSpielerFrueh();
        splash = new frmSplash;
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->SetzeStart(true);
        splash->show();
        QApplication::processEvents();
        WarteMitSplash(kSplashWarteMs);

        if (HilfeBindung())
            HilfeBindung()();
        else
            Hilfe::HilfeObjekt();
        basStart::ConfigInit();
        basGlobal::logit(QStringLiteral("Start"), QStringLiteral("erfolgreich eingelogged"));
        FuehreStartpflegeAus();

        const bool hatTitel = HatTitel();
        const Fenster erstes = ErstesFenster(hatTitel, basTools::HoleOption(23), basTools::HoleOption(29));
        bool mixer = erstes != Fenster::Hauptfenster && MixerStart();
        // The player window plays at once and shows tag titles: they are given before it shows
        // (its own start asks for the player); the title recordset follows once it plays.
        if (mixer)
            Startpflege::SetzeLeereTagTitel();
        if (mixer && erstes == Fenster::MixerMitHinweis) {
            splash->hide();
            frmMixerErstStartInfo hinweis;
            hinweis.exec();
        }
        if (mixer)
            mixer = MixerStart()();
        if (mixer)
            LadeTitelNachDemSpielbeginn();
        if (!mixer)
            ZeigeHauptfenster(hatTitel);
        splash->close();
        return std::nullopt;
    } catch (...) {
        if (splash)
            splash->hide();
        ZeigeStartfehler();
        if (splash)
            splash->close();
        return 1;
    }
}

void LogHauptfensterEnde() { basGlobal::logit(QStringLiteral("frmMain"), QStringLiteral("ausgelogged")); }
void LogMixerEnde() { basGlobal::logit(QStringLiteral("frmZQFlashPlayer"), QStringLiteral("beendet")); }

} // namespace Startablauf
