/*
 * Keeps one process-wide WinAMP_Control in a function-local static Dienst and wires its
 * WinampUmgebung to the core's globals, options, file dialog, texts and message boxes. Winamp
 * creates the control on the mpv player and the system clock at first use, unless
 * SetzeWinampSpieler installed another player, and copies basGlobal::WinampPfad into it whenever
 * that global has changed. Messages go through ZeigeMeldung, which hands them to the current
 * WinampMeldungsziel if one is set and otherwise shows a box. Targets nest, each restoring the one
 * before when it ends. WinampSpieleDatei collects the messages of a play call and then shows
 * either a single no-sound message or the collected ones.
 */
#include "planning/WinampDienst.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/basToolsTexte.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/texts/Sprachtexte.h"

#include "common/FuelleParameter.h"

#include "winamp/MpvPlayer.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

#include <memory>
#include <vector>

namespace planung {

namespace {

struct Dienst {
    std::unique_ptr<winamp::MpvPlayer> mpv;
    winamp::SystemClock systemUhr;
    // Declared after mpv and systemUhr, which it refers to, so it is destroyed before them.
    std::unique_ptr<WinAMP_Control> control;
    // Compared with basGlobal::WinampPfad to tell when the control needs the path again.
    QString pfad;   // the WinampPfad the control was given last
    std::function<void(const WinampMeldung&)> ziel;
};

Dienst& D()
{
    static Dienst d;
    return d;
}

void ZeigeMeldung(const WinampMeldung& m)
{
    if (D().ziel) {
        D().ziel(m);
        return;
    }
    const QString titel = m.titel.empty() ? QApplication::applicationName() : QString::fromStdString(m.titel);
    // Symbol 4 for a missing window, 3 for no sound output, 0 for everything else.
    const int symbol = m.art == WinampMeldung::Art::FensterFehlt ? 4 : m.art == WinampMeldung::Art::KeinTon ? 3 : 0;
    basTools::ZeigeMsgBox(QString::fromStdString(m.text), titel, symbol);
}

WinampUmgebung Umgebung()
{
    WinampUmgebung u;
    u.setzeFlag = [](std::int32_t bits, bool an) { basGlobal::SetzeFlag(bits, an); };
    u.speichereProgramm = [](const std::string& programm) {
        basGlobal::WinampPfad = QString::fromStdString(programm);
        // Keeping pfad equal to the global stops the next Winamp() call from copying the same path
        // back into the control.
        D().pfad = basGlobal::WinampPfad;
        basTools::SetzeOption(4, basGlobal::WinampPfad);
    };
    u.suchePlayer = [](const std::string& titel, const std::string& filter,
                       const std::string& vorschlag) -> std::optional<std::string> {
        // Any top-level widget named frmSplash is hidden before the dialog opens; a cancelled
        // dialog returns an empty name, which becomes nullopt.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmSplash"))
                w->hide();
        const QString datei = QFileDialog::getOpenFileName(nullptr, QString::fromStdString(titel),
                                                           QString::fromStdString(vorschlag),
                                                           QString::fromStdString(filter));
        if (datei.isEmpty())
            return std::nullopt;
        return datei.toStdString();
    };
    u.ladeStrings = [](const std::string& schluessel) {
        std::vector<std::string> texte;
        // Any exception while loading gives an empty list, and ModulString then returns empty
        // texts.
        try {
            QStringList s;
            basTools::LadeStrings(QString::fromStdString(schluessel), s);
            for (const QString& t : s)
                texte.push_back(t.toStdString());
        } catch (...) {
        }
        return texte;
    };
    u.melde = ZeigeMeldung;
    return u;
}

} // namespace

void SetzeWinampSpieler(winamp::Player* player, winamp::Clock* uhr)
{
    Dienst& d = D();
    // The old control goes first; with both pointers set a new one uses them, otherwise control
    // stays null and the next Winamp() builds one on mpv.
    d.control.reset();
    d.pfad.clear();
    if (player && uhr) {
        d.control = std::make_unique<WinAMP_Control>(*player, *uhr, Umgebung());
        d.control->LadeModulStrings();
    }
}

WinAMP_Control& Winamp()
{
    Dienst& d = D();
    if (!d.control) {
        d.mpv = std::make_unique<winamp::MpvPlayer>();
        d.control = std::make_unique<WinAMP_Control>(*d.mpv, d.systemUhr, Umgebung());
        d.control->LadeModulStrings();
    }
    // Because SetzeWinampSpieler clears pfad, a new control receives the global path on its first
    // use.
    if (d.pfad != basGlobal::WinampPfad) {
        d.pfad = basGlobal::WinampPfad;
        d.control->WinampPfad = d.pfad.toStdString();
    }
    return *d.control;
}

bool WinampBereit() { return Winamp().WinampBereit(); }

bool WinampSpieleDatei(const QString& datei, bool ListeBehalten)
{
    WinAMP_Control& w = Winamp();
    const std::string pfad = datei.toStdString();
    // Without a sound output the player takes the file and nothing sounds (a list runs through
    // at once): that is told as the player window tells it, in place of what the hand-over said.
    std::vector<WinampMeldung> meldungen;
    bool spielt = false;
    std::string keinTon;
    {
        // The collector lives only inside this block, so messages from the hand-over and from the
        // wait are gathered; after it the previous target is back and ZeigeMeldung routes to it.
        const WinampMeldungsziel sammler([&meldungen](const WinampMeldung& m) { meldungen.push_back(m); });
        spielt = w.WinampSpieleDatei(pfad, ListeBehalten);
        try {
            // The wait for sound runs only with a kept window and a readable file.
            if (w.Fenster() != 0 && WinAMP_Control::DateiExistiert(pfad))
                keinTon = w.WinampTonausgabeAbwarten();
        } catch (const std::exception& e) {
            meldungen.push_back({WinampMeldung::Art::Fehler, e.what(), {}});
        }
    }
    // A no-sound reason replaces every collected message and gives false even when the player
    // reported playing. Text 4 is filled with the reason, the player path and "\r"; without that
    // text the reason is shown alone.
    if (!keinTon.empty()) {
        const QString grund = QString::fromStdString(keinTon);
        const QString text = Sprachtexte::Text(QStringLiteral("WinAMP_Control"), 4);
        ZeigeMeldung({WinampMeldung::Art::KeinTon,
                      (text.isEmpty() ? grund
                                      : FuelleParameter(text, QStringList{grund, QString::fromStdString(w.WinampPfad),
                                                                          QStringLiteral("\r")}))
                          .toStdString(),
                      {}});
        return false;
    }
    for (const WinampMeldung& m : meldungen)
        ZeigeMeldung(m);
    return spielt;
}

bool SpieleFremdeDatei(const QString& datei, bool ListeBehalten)
{
    // Bit 16 is set before the file is handed over.
    basGlobal::SetzeFlag(16, true);
    return WinampSpieleDatei(datei, ListeBehalten);
}

// The current target is moved into vorher_ before the new one is installed, and the destructor
// moves it back, so nested targets unwind in reverse order.
WinampMeldungsziel::WinampMeldungsziel(std::function<void(const WinampMeldung&)> ziel) : vorher_(std::move(D().ziel))
{
    D().ziel = std::move(ziel);
}

WinampMeldungsziel::~WinampMeldungsziel() { D().ziel = std::move(vorher_); }

} // namespace planung
