/*
 * Saves the open view's file paths as a playlist. It loads the module's texts and asks for a file,
 * starting in an option's folder or else the user folder. For an existing file it asks whether to
 * append or replace, writes through ExportSchreiber, and reports a failure or any skipped rows. It
 * then offers to play the file. The player callback lives in a function-local static that
 * SetzeSpieler fills; until one is set, agreeing to play only sets the flag.
 */
#include "core/export/basDateienOpsPlaylist.h"

#include "core/dialogs/Dateiwahl.h"
#include "core/export/ExportSchreiber.h"
#include "core/db/Ordner.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"

#include "common/FuelleParameter.h"

#include <QApplication>
#include <QFileInfo>

namespace basDateienOps {

namespace {

// The static starts as an empty std::function, so the test before calling it is false until
// SetzeSpieler stores one.
Spieler& AktuellerSpieler()
{
    static Spieler spieler;
    return spieler;
}

QString Programmordner()
{
    QString ordner = Ordner::Benutzerordner();
    // Adds a trailing slash so the dialog gets a folder path, e.g. "/home/u" becomes "/home/u/".
    if (!ordner.endsWith(u'/'))
        ordner += u'/';
    return ordner;
}

} // namespace

// Replaces any earlier callback; passing an empty function turns playing off again.
void SetzeSpieler(Spieler spieler) { AktuellerSpieler() = std::move(spieler); }

QString SpeicherePlaylist(const jet::Recordset& rs)
{
    // A closed recordset returns at once, before any dialog is shown.
    if (!rs.IsOpen())
        return {};
    QStringList texte;
    // A failure here is swallowed; value(n) on a short list then yields empty strings, so the
    // dialogs run with empty captions.
    try {
        Sprachtexte::LadeStrings(QStringLiteral("basDateienOps"), texte);
    } catch (...) {
    }
    const QString titel = QApplication::applicationName();
    Dateiwahl::Anfrage anfrage;
    anfrage.art = Dateiwahl::Art::Speichern;
    anfrage.titel = texte.value(20);
    anfrage.filter = texte.value(19);
    try {
        // A failing option read leaves the folder empty, which the next step turns into the user
        // folder.
        anfrage.ordner = basTools::HoleOption(14);
    } catch (...) {
    }
    if (anfrage.ordner.isEmpty())
        anfrage.ordner = Programmordner();
    const QString datei = Dateiwahl::Waehle(anfrage);
    if (datei.isEmpty())
        return {};

    bool anhaengen = false;
    if (QFileInfo::exists(datei)) {
        const int antwort = basTools::ZeigeMsgBox(texte.value(18), titel + texte.value(17), 2,
                                                  QStringList{texte.value(16), texte.value(15), texte.value(14)}, 0);
        // Answer 0 appends and 1 replaces; any other answer cancels without touching the file.
        if (antwort != 0 && antwort != 1)
            return {};
        anhaengen = antwort == 0;
    }

    QStringList pfade;
    QString fehler;
    int ausgelassen = 0;
    try {
        // ausgelassen receives the count of rows left out; an exception becomes the current system
        // error text, reported below like a write error.
        pfade = ExportSchreiber::PlaylistPfade(rs, &ausgelassen);
    } catch (...) {
        fehler = Systemmeldung::AktuelleFehlerbeschreibung();
    }
    if (fehler.isEmpty()) {
        // An empty view leaves an appended file as it was; a new or replaced file stays empty.
        if (!pfade.isEmpty() || !anhaengen)
            ExportSchreiber::Schreibe(datei, ExportSchreiber::PlaylistText(pfade), anhaengen, &fehler);
    }
    if (!fehler.isEmpty()) {
        basTools::ZeigeMsgBox(FuelleParameter(texte.value(21), QStringList{datei, fehler}), titel, 4);
        return {};
    }
    // Titles whose path holds a line break are not in the file: the user is told how many.
    const QString hinweis =
        ausgelassen > 0 ? FuelleParameter(texte.value(22), QStringList{QString::number(ausgelassen)}) : QString();
    // With no paths there is nothing to play, so only the skipped count, if any, is shown.
    if (pfade.isEmpty()) {
        if (!hinweis.isEmpty())
            basTools::ZeigeMsgBox(hinweis, titel, 3);
        return {};
    }

    const QString frage = hinweis.isEmpty() ? texte.value(13) : hinweis + QStringLiteral("\n\n") + texte.value(13);
    // Answer 0 accepts playing: flag 16 is set and, if a callback is set, the file goes to the
    // player with false for keeping its list.
    if (basTools::ZeigeMsgBox(frage, texte.value(12), 2, QStringList{texte.value(11), texte.value(10)}, 0) == 0) {
        basGlobal::SetzeFlag(16, true);
        if (AktuellerSpieler())
            AktuellerSpieler()(datei, false);
    }
    // The path is returned whether or not the user chose to play.
    return datei;
}

} // namespace basDateienOps
