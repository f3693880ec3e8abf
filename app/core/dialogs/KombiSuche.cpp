/*
 * Each main window gets one KombiSuche child, found again by its object name. The registered
 * routine goes through Von to mnuSucheKombi_Click. That method builds a fresh clsCrossquery, hands
 * it callbacks, texts, recordsets and the last saved state, and connects its Fertig signal to
 * CQ_Fertig. CQ_Fertig opens the result in a title list or brings back the remembered one, and
 * stores the library's last state. laeuft_ keeps a second start out while one search runs.
 */
#include "core/dialogs/KombiSuche.h"

#include "common/clsMousePointer.h"
#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/Hilfe.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/db/TitelLeser.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

// Parenting to the main window lets Qt delete it with that window. Von finds it by the object name
// set next.
KombiSuche::KombiSuche(frmMain* haupt) : QObject(haupt), haupt_(haupt)
{
    setObjectName(QStringLiteral("KombiSuche"));
    leser_ = new TitelLeser(this);
}

KombiSuche::~KombiSuche() = default;

void KombiSuche::Registriere()
{
    // The main window is looked up when the routine runs; if there is none, nothing happens.
    Fensterregister::RegistriereRoutine(QStringLiteral("mnuSucheKombi"), [] {
        if (frmMain* haupt = frmMain::Instanz())
            Von(haupt)->mnuSucheKombi_Click();
    });
}

KombiSuche* KombiSuche::Von(frmMain* haupt)
{
    // Only direct children are searched, so each main window keeps its own instance. A new one is
    // owned by the window through its parent.
    if (auto* da = haupt->findChild<KombiSuche*>(QStringLiteral("KombiSuche"), Qt::FindDirectChildrenOnly))
        return da;
    return new KombiSuche(haupt);
}

crossquery::SuchFelder KombiSuche::SuchFelderArr(const frmMain& haupt)
{
    // Labels come from the main window's messages 52 down to 35. The three "~" entries carry fixed
    // labels instead.
    const auto m = [&](int n) { return haupt.Text(n); };
    return {
        {QStringLiteral("TitelID"), m(52), 3},
        {QStringLiteral("Dateiname"), m(51), 202},
        {QStringLiteral("VollerPfad"), m(50), 202},
        {QStringLiteral("Größe"), m(49), 3},
        {QStringLiteral("LetzteAenderung"), m(48), 7},
        {QStringLiteral("TagTitel"), m(47), 202},
        {QStringLiteral("TagJahr"), m(46), 202},
        {QStringLiteral("TagKommentar"), m(45), 202},
        {QStringLiteral("Vorrang"), QStringLiteral("~Vorrang"), 2},
        {QStringLiteral("DauerInSeks"), m(44), 3},
        {QStringLiteral("tblTitel.LetztesAbspiel"), m(43), 7},
        {QStringLiteral("BPM"), m(42), 2},
        {QStringLiteral("InterpretID"), QStringLiteral("~InterpretID"), 3},
        {QStringLiteral("Genre"), m(41), 202},
        {QStringLiteral("AlbumName"), m(40), 202},
        {QStringLiteral("IndustrieNummer"), m(39), 202},
        {QStringLiteral("Label"), m(38), 202},
        {QStringLiteral("LCNR"), m(37), 3},
        {QStringLiteral("Interpret"), m(36), 202},
        {QStringLiteral("IntLAb"), QStringLiteral("~IntLAb"), 7},
        {QStringLiteral("Komponist"), m(35), 202},
    };
}

crossquery::CQTexte KombiSuche::Texte(const frmMain& haupt)
{
    crossquery::CQTexte t;
    t[0] = QApplication::applicationName() + haupt.Text(34);
    // Example: k = 1 takes message 33 and k = 17 takes message 17, filling texts 1 to 17 after
    // text 0.
    for (int k = 1; k < 18; ++k)
        t[k] = haupt.Text(34 - k);
    return t;
}

void KombiSuche::mnuSucheKombi_Click()
{
    // One search at a time: a second start would release the object whose dialog is open.
    if (laeuft_)
        return;
    laeuft_ = true;
    // The guard's destructor clears laeuft_ on every way out, including the early return below and
    // exceptions.
    struct Ende {
        bool& laeuft;
        ~Ende() { laeuft = false; }
    } ende{laeuft_};
    // Replacing CQ destroys the previous library object, and its connection to CQ_Fertig goes with
    // it.
    CQ = std::make_unique<crossquery::clsCrossquery>();
    // A condition refused while counting is told in the user's language.
    crossquery::Rueckfragen rueckfragen = rueckfragen_ ? *rueckfragen_ : crossquery::Rueckfragen{};
    if (!rueckfragen.fehlertext)
        rueckfragen.fehlertext = [] { return Systemmeldung::AktuelleFehlerbeschreibung(); };
    CQ->SetzeRueckfragen(rueckfragen);
    connect(CQ.get(), &crossquery::clsCrossquery::Fertig, this, &KombiSuche::CQ_Fertig);
    const QString formular = QStringLiteral("KombiSuche");
    CQ->SetzeHinweise({Sprachtexte::Text(formular, 1, QStringLiteral("The value is no date.")),
                       Sprachtexte::Text(formular, 2, QStringLiteral("The date lies before 1 January 100 or after 31 December 9999.")),
                       Sprachtexte::Text(formular, 3, QStringLiteral("The number is too large or too small for this field."))});
    CQ->SetzeAblehnung({Sprachtexte::Text(formular, 4, QString()), Sprachtexte::Text(formular, 5, QString())});
    const crossquery::SuchFelder felder = SuchFelderArr(*haupt_);
    jet::Recordset cqrs;
    jet::Recordset titel;
    try {
        {
            // The wait cursor lives only for this inner block, so it is restored before the dialog
            // opens.
            clsMousePointer zeiger;
            zeiger.SetPointer(11);
            cqrs = DB().TitelDB.OpenRecordset("SELECT * FROM tblCrossquery WHERE SuchKategorie=1", {},
                                              jet::LockType::Optimistic);
            // The dialog needs no title row: they are read while it is open.
            leser_->Starte();
        }
        titel = DB().rsAlleTitelDaten.Clone();
    } catch (...) {
        // Without its recordsets the search cannot show anything: say why, open no dialog.
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                       Systemmeldung::AktuelleFehlerbeschreibung(),
                                                       QStringLiteral("mnuSucheKombi_Click"), QStringLiteral("frmMain"),
                                                       QStringLiteral("Formular")),
                             QMessageBox::Critical);
        // The new CQ stays without InitData, and the guard still clears laeuft_.
        return;
    }
    // The last search state is read per user under "Crossquery", with "~" when none is stored.
    const QString letzte = basTools::HoleFormWert(QStringLiteral("Crossquery"), -1, QStringLiteral("~"));
    CQ->InitData(cqrs, titel, felder, Texte(*haupt_), letzte, Hilfe::HilfedateiFuer(basGlobal::SprachID), 10);
}

QWidget* KombiSuche::OeffneErgebnis()
{
    // The condition and heading go to the title list as named values. A null result means it could
    // not open, and the user is told.
    QWidget* fenster = haupt_->OeffneKind(QStringLiteral("frmTitelliste"),
                                          {{QStringLiteral("Filter"), bedingung_}, {QStringLiteral("Ueberschrift"), ueberschrift_}});
    if (!fenster)
        Systemmeldung::Zeige(Sprachtexte::Text(QStringLiteral("KombiSuche"), 0,
                                               QStringLiteral("The title list cannot be opened.")),
                             QMessageBox::Information);
    return fenster;
}

void KombiSuche::CQ_Fertig(crossquery::CQ_FertigWerte status, jet::Recordset*, const QString& RSWhereStr,
                           const QString& SuchName, const QString& LetzteSuche)
{
    try {
        if (status == crossquery::SucheAnzeigen) {
            // The first search, or a different condition, opens a new result window and remembers
            // its condition and heading.
            if (!gemerkt_ || RSWhereStr != bedingung_) {
                ueberschrift_ = QApplication::applicationName() + QStringLiteral(" - ") +
                                (SuchName.isEmpty() ? haupt_->Text(16) : SuchName);
                bedingung_ = RSWhereStr;
                gemerkt_ = true;
                ergebnis_ = OeffneErgebnis();
            } else if (ergebnis_) {
                // The same search again: its window comes back to the front in normal state.
                auto* rahmen = qobject_cast<QMdiSubWindow*>(ergebnis_->parentWidget());
                QWidget* w = rahmen ? static_cast<QWidget*>(rahmen) : ergebnis_.data();
                // Only the minimized and maximized bits are cleared; other state bits stay.
                w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
                w->show();
                w->raise();
                if (rahmen && rahmen->mdiArea())
                    rahmen->mdiArea()->setActiveSubWindow(rahmen);
            } else {
                // Its window was closed: it opens again with its heading and condition.
                ergebnis_ = OeffneErgebnis();
            }
        }
    } catch (...) {
        Systemmeldung::Zeige(Systemmeldung::Fehlertext(Systemmeldung::AktuelleFehlernummer(),
                                                       Systemmeldung::AktuelleFehlerbeschreibung(),
                                                       QStringLiteral("CQ_Fertig"), QStringLiteral("frmMain"),
                                                       QStringLiteral("Formular")),
                             QMessageBox::Critical);
    }
    // The last state is stored whatever the status, and also after a failure above.
    basTools::SetzeFormWert(QStringLiteral("Crossquery"), LetzteSuche);
}
