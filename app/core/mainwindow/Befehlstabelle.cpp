/*
 * Holds the main window's routing tables as function-local statics built on first use. They cover
 * window commands, routine commands, database-replacing commands, and toolbar and drop-down key
 * mappings. Three helpers build the recurring shapes of window command. Lookups are linear scans
 * returning the first match, so for a repeated name the earlier entry wins, and an unknown name
 * gives null or an empty string. The tables are never changed after they are built, so returned
 * references and pointers stay valid.
 */
#include "core/mainwindow/Befehlstabelle.h"

namespace Befehlstabelle {

namespace {

// Quick searches share one window object shown as an MDI child; Feld gets the column and Caption a
// main-window text, so entries differ only in column and text.
Fensterbefehl Schnellsuche(const QString& befehl, const QString& spalte, int text)
{
    return {befehl, QStringLiteral("frmSchnellSuche"), Instanz::Gemeinsam, Anzeige::Kind, false,
            {{QStringLiteral("Feld"), spalte}, {QStringLiteral("Caption"), {}, text}}};
}

// Each lookup table opens a new editing window; once it is shown, InitTab gets the table, key
// column and shown columns, in that order.
Fensterbefehl Nachschlagen(const QString& befehl, const QString& tabelle, const QString& schluessel,
                           const QString& spalten)
{
    Fensterbefehl b{befehl, QStringLiteral("frmVTabsBearbeiten"), Instanz::Neu, Anzeige::Kind};
    b.nachher = QStringLiteral("InitTab");
    b.nachherArgumente = {tabelle, schluessel, spalten};
    return b;
}

// Modal windows default to the shared instance; callers pass Instanz::Neu for a fresh object each
// time.
Fensterbefehl Modal(const QString& befehl, const QString& fenster, Instanz instanz = Instanz::Gemeinsam)
{
    return {befehl, fenster, instanz, Anzeige::Modal};
}

} // namespace

const std::vector<Fensterbefehl>& Fensterbefehle()
{
    // The lambda builds the table once on first call, and C++11 makes this initialisation
    // thread-safe.
    static const std::vector<Fensterbefehl> tabelle = [] {
        std::vector<Fensterbefehl> t;
        // The fifth value is besitzer, so this top-level window is owned by the main window.
        t.push_back({QStringLiteral("mnuDBmp3suchen"), QStringLiteral("frmMusikDatenSuchen"), Instanz::Gemeinsam,
                     Anzeige::Fenster, true});
        Fensterbefehl editor = Modal(QStringLiteral("mnuDatenNeuerSong"), QStringLiteral("frmTitelBearbeiten"));
        // Set afterwards because Modal always leaves besitzer false.
        editor.besitzer = true;
        t.push_back(editor);
        t.push_back(Modal(QStringLiteral("mnuDatenAbMix"), QStringLiteral("frmAbspieleMixen")));
        t.push_back(Nachschlagen(QStringLiteral("mnuTabsInterpreten"), QStringLiteral("tblInterpreten"),
                                 QStringLiteral("InterpretID"), QStringLiteral("Interpret")));
        t.push_back(Nachschlagen(QStringLiteral("mnuTabsKomponisten"), QStringLiteral("tblKomponisten"),
                                 QStringLiteral("KomponistID"), QStringLiteral("Komponist")));
        t.push_back(Nachschlagen(QStringLiteral("mnuTabsAlben"), QStringLiteral("tblAlben"), QStringLiteral("AlbumID"),
                                 QStringLiteral("AlbumName, Label, IndustrieNummer, LCNR")));
        t.push_back(Nachschlagen(QStringLiteral("mnuTabsGenres"), QStringLiteral("tblID3Genres"),
                                 QStringLiteral("GenreID"), QStringLiteral("Genre")));
        t.push_back(Modal(QStringLiteral("mnuEditLPWChange"), QStringLiteral("frmÄndereLöschPW"), Instanz::Neu));
        // An empty filter with the heading "Alle Songs" opens a new list window each time.
        t.push_back({QStringLiteral("mnuSucheAll"), QStringLiteral("frmTitelliste"), Instanz::Neu, Anzeige::Kind, false,
                     {{QStringLiteral("Filter"), QString()}, {QStringLiteral("Ueberschrift"), QStringLiteral("Alle Songs")}}});
        Fensterbefehl bewertung{QStringLiteral("mnuSucheBewertungen"), QStringLiteral("frmBewertungenSuchen"),
                                Instanz::Neu, Anzeige::Kind};
        // Brought to the front after showing, like the statistics window below.
        bewertung.nachVorn = true;
        t.push_back(bewertung);
        // Each quick search gets its own column and its own main-window text number for the
        // caption.
        t.push_back(Schnellsuche(QStringLiteral("mnuSucheQuickTitel"), QStringLiteral("TagTitel"), 10));
        t.push_back(Schnellsuche(QStringLiteral("mnuSucheQuickInterpret"), QStringLiteral("Interpret"), 11));
        t.push_back(Schnellsuche(QStringLiteral("mnuSucheKomponist"), QStringLiteral("Komponist"), 15));
        t.push_back(Schnellsuche(QStringLiteral("mnuSucheQuickAlbum"), QStringLiteral("Albumname"), 14));
        t.push_back(Schnellsuche(QStringLiteral("mnuSucheQuickDateiname"), QStringLiteral("Dateiname"), 13));
        t.push_back(Schnellsuche(QStringLiteral("mnuSucheQuickGenre"), QStringLiteral("Genre"), 12));
        t.push_back(Schnellsuche(QStringLiteral("mnuSucheQuickVollerPfad"), QStringLiteral("VollerPfad"), 9));
        t.push_back(Modal(QStringLiteral("mnuSucheZeitfelder"), QStringLiteral("frmZeitfelderSuchen")));
        t.push_back(Modal(QStringLiteral("mnuSucheZahlenfelder"), QStringLiteral("frmZahlenFelderSuchen")));
        t.push_back(Modal(QStringLiteral("mnuSucheGleicheTitel"), QStringLiteral("frmGleicheTitelUndInterpreten")));
        t.push_back(Modal(QStringLiteral("mnuSucheKeinSoundfile"), QStringLiteral("frmLeichenSuchen")));
        t.push_back({QStringLiteral("mnuPlayListMake"), QStringLiteral("frmAuswahlAuto"), Instanz::Gemeinsam,
                     Anzeige::Kind, false, {{QStringLiteral("Fensterstatus"), {}}}});
        Fensterbefehl statistik{QStringLiteral("mnuStatistikTitelAbspiele"), QStringLiteral("frmTitelAnzeige"),
                                Instanz::Neu, Anzeige::Kind, false,
                                {{QStringLiteral("Fensterstatus"), {}}, {QStringLiteral("Kopf"), {}, 7}}};
        statistik.nachVorn = true;
        t.push_back(statistik);
        t.push_back({QStringLiteral("mnuListenExplorer"), QStringLiteral("frmExplorer"), Instanz::Gemeinsam,
                     Anzeige::Kind});
        t.push_back(Modal(QStringLiteral("mnuHelpAbout"), QStringLiteral("frmSplash")));
        Fensterbefehl optionen = Modal(QStringLiteral("Config"), QStringLiteral("frmOptions"), Instanz::Neu);
        // Options and tips get a new object each time and are released after their modal use.
        optionen.freigeben = true;
        t.push_back(optionen);
        Fensterbefehl tipps = Modal(QStringLiteral("ZeigeTagesTipp"), QStringLiteral("dlgTipps"), Instanz::Neu);
        tipps.freigeben = true;
        t.push_back(tipps);
        // ZumMixer is a command here and also a toolbar key below that maps to itself.
        t.push_back({QStringLiteral("ZumMixer"), QStringLiteral("frmZQFlashPlayer"), Instanz::Gemeinsam,
                     Anzeige::Fenster});
        return t;
    }();
    return tabelle;
}

const Fensterbefehl* FensterbefehlFuer(const QString& befehl)
{
    // Returns a pointer into the static table, so it stays valid for the program's life.
    for (const Fensterbefehl& b : Fensterbefehle())
        if (b.befehl == befehl)
            return &b;
    return nullptr;
}

const QStringList& Routinenbefehle()
{
    // These names run routines registered in Fensterregister, not windows from the table above.
    static const QStringList namen = {
        QStringLiteral("mnuDBaufräumen"), QStringLiteral("mnuDBLeeren"),   QStringLiteral("mnuDBSave"),
        QStringLiteral("mnuDBRestore"),   QStringLiteral("mnuDBUserdatenLöschen"), QStringLiteral("mnuDBLogListeLöschen"),
        QStringLiteral("mnuSucheKombi"),
    };
    return namen;
}

const QStringList& Datenbankersetzer()
{
    // Each name here also appears in Routinenbefehle; saving and deleting user data or the log are
    // not among them.
    static const QStringList namen = {QStringLiteral("mnuDBaufräumen"), QStringLiteral("mnuDBLeeren"),
                                      QStringLiteral("mnuDBRestore")};
    return namen;
}

const std::vector<Zuordnung>& Toolbartasten()
{
    // Most keys differ from their command name; Config and ZumMixer map to themselves.
    static const std::vector<Zuordnung> tasten = {
        {QStringLiteral("Beenden"), QStringLiteral("mnuDBEnde")},
        {QStringLiteral("DatenEinlesen"), QStringLiteral("mnuDBmp3suchen")},
        {QStringLiteral("DatenbankSichern"), QStringLiteral("mnuDBSave")},
        {QStringLiteral("DatenbankAufräumen"), QStringLiteral("mnuDBaufräumen")},
        {QStringLiteral("DatenbankLöschen"), QStringLiteral("mnuDBLeeren")},
        {QStringLiteral("Cut"), QStringLiteral("mnuEditCut")},
        {QStringLiteral("Copy"), QStringLiteral("mnuEditCopy")},
        {QStringLiteral("Paste"), QStringLiteral("mnuEditPaste")},
        {QStringLiteral("Suchen"), QStringLiteral("mnuSucheKombi")},
        {QStringLiteral("BewertungSuche"), QStringLiteral("mnuSucheBewertungen")},
        {QStringLiteral("ZumMixer"), QStringLiteral("ZumMixer")},
        {QStringLiteral("Playliste"), QStringLiteral("mnuPlayListMake")},
        {QStringLiteral("PlaylisteAnzeigen"), QStringLiteral("mnuStatistikTitelAbspiele")},
        {QStringLiteral("Explorer"), QStringLiteral("mnuListenExplorer")},
        {QStringLiteral("Config"), QStringLiteral("Config")},
        {QStringLiteral("Hilfe"), QStringLiteral("mnuHelpSearch")},
    };
    return tasten;
}

const std::vector<Zuordnung>& Dropdowneintraege()
{
    // Every drop-down key maps to one of the quick-search commands in the window table.
    static const std::vector<Zuordnung> eintraege = {
        {QStringLiteral("QSTitel"), QStringLiteral("mnuSucheQuickTitel")},
        {QStringLiteral("QSInter"), QStringLiteral("mnuSucheQuickInterpret")},
        {QStringLiteral("QSKomponist"), QStringLiteral("mnuSucheKomponist")},
        {QStringLiteral("QSAlbum"), QStringLiteral("mnuSucheQuickAlbum")},
        {QStringLiteral("QSSoundFile"), QStringLiteral("mnuSucheQuickDateiname")},
        {QStringLiteral("QSGenre"), QStringLiteral("mnuSucheQuickGenre")},
        {QStringLiteral("QSGPfad"), QStringLiteral("mnuSucheQuickVollerPfad")},
    };
    return eintraege;
}

QString BefehlFuerTaste(const QString& taste)
{
    // A key not in the table gives an empty string.
    for (const Zuordnung& z : Toolbartasten())
        if (z.taste == taste)
            return z.befehl;
    return {};
}

QString BefehlFuerEintrag(const QString& eintrag)
{
    // Drop-down entries reuse Zuordnung, with the entry key in the taste field.
    for (const Zuordnung& z : Dropdowneintraege())
        if (z.taste == eintrag)
            return z.befehl;
    return {};
}

} // namespace Befehlstabelle
