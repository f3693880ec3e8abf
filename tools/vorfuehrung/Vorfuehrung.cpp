// Prepares a demonstration library for the README's pictures (scripts/screenshots.sh) and takes
// the pictures:
//   quilvaren-vorfuehrung fuelle <music>   sets up the user folder ($QUILVAREN_HOME) as the program's
//                                          first start does and fills it with made-up titles,
//                                          interpreters, albums, ratings, two collection lists
//                                          and two weeks of plays; the program starts with its
//                                          database window, not the player, and the title list
//                                          shows tags and ratings first; the titles' files
//                                          (small stand-ins) lie under <music>
//   quilvaren-vorfuehrung foto <png> x y w h   saves that part of the X screen
#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/db/basDB_Ops.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "grids/SpaltenLayout.h"
#include "jet/Keying.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Interpret {
    const char* name;
    const char* album;
    int genre;   // standard ID3 genre
    std::vector<const char*> titel;
};

// Made-up interpreters, albums and titles.
const std::vector<Interpret>& Bestand()
{
    static const std::vector<Interpret> b = {
        {"The Lantern Keepers", "Harbour Lights", 17,
         {"Northern Gate", "Salt and Silver", "Lighthouse Waltz", "Paper Boats", "Tidewater", "Last Ferry Home"}},
        {"Mira Castell", "Quiet Rooms", 98, {"Blue Hour", "Window Seat", "Linen", "Slow Arithmetic", "Snowfall on Glass"}},
        {"Orbit Parade", "Signal to Noise", 52,
         {"Night Shift", "Satellite Hearts", "Velocity", "Neon Causeway", "Afterglow Protocol"}},
        {"Juno Avery Trio", "Late at the Blue Door", 8,
         {"Half Past Midnight", "Corner Table", "Rain on Lexington", "Brushes", "Second Set"}},
        {"Los Faroles", "Calle del Sol", 86, {"Verano Lento", "La Plaza", "Cumbia del Puerto", "Mañana Azul"}},
        {"Greyhound Revival", "Dust and Diesel", 2,
         {"Mile Marker 40", "Porch Light", "Gravel Road Hymn", "Six Strings and a Promise", "Tumbleweed"}},
        {"Kestrel", "Open Sky", 20, {"Updraft", "Feathers", "Glass Canyon", "Skyline Run"}},
        {"Helena Voss", "Nocturnes for Small Rooms", 32,
         {"Nocturne in Grey", "Etude for Open Windows", "Lullaby for a Lighthouse", "Prelude at Dawn"}},
        {"Static Bloom", "Overgrown", 13, {"Wildflower Static", "Concrete Garden", "Pollen Count", "Ivy League"}},
        {"Dr. Tempo", "Groove Laboratory", 42,
         {"Funk Theory", "Bassline Hypothesis", "Rhythm Reagent", "The Control Group"}},
        {"Ada Lindqvist", "Fjord", 80, {"Cold Water Song", "Birch", "The Ferryman's Daughter", "Midsummer"}},
        {"Copper & Coal", "Foundry", 17, {"Iron Lung", "Bellows", "Sparks Fly Upward", "Quench"}},
    };
    return b;
}

std::string Zeit(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(); }

int Fuelle(const std::string& musik)
{
    jet::EnsureCipherEngine();
    Ordner::RichteBenutzerordnerEin();
    if (!basDB_Ops::OeffneDB())
        return 1;
    jet::Connection& db = DB().TitelDB;
    std::mt19937 zufall(31);
    const auto zahl = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(zufall); };
    const QDateTime jetzt = QDateTime::currentDateTime();
    const std::string benutzer = basGlobal::DBBenutzer.toStdString();

    db.BeginTrans();
    std::vector<long long> titelIds;
    for (const Interpret& i : Bestand()) {
        db.Execute("INSERT INTO tblInterpreten (Interpret) VALUES (?)", {i.name});
        const long long interpretId = db.LastInsertId();
        db.Execute("INSERT INTO tblAlben (AlbumName, Label) VALUES (?, ?)", {i.album, "Demo Records"});
        const long long albumId = db.LastInsertId();
        int nummer = 0;
        for (const char* t : i.titel) {
            ++nummer;
            const std::string ordner = musik + "/" + i.name + "/" + i.album + "/";
            const std::string datei = (nummer < 10 ? "0" : "") + std::to_string(nummer) + " " + t + ".mp3";
            // The planners leave out titles whose file is missing: a small file stands in.
            std::filesystem::create_directories(ordner);
            std::ofstream(ordner + datei, std::ios::binary) << std::string(1024, '\0');
            const int dauer = zahl(150, 420);
            const QDateTime eingelesen = jetzt.addDays(-zahl(20, 60)).addSecs(-zahl(0, 86000));
            db.Execute("INSERT INTO tblTitel (Dateiname, VollerPfad, SFTyp, Größe, ErzeugtDatum, EingelesenAm, "
                       "TagTitel, TagInterpret, TagAlbum, TagJahr, InterpretID, KomponistID, AlbumID, GenreID, "
                       "Vorrang, Def2, Def3, Def4, Def5, BPM, DauerInSeks) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,?)",
                       {datei, ordner + datei, "mp3", dauer * 16000LL + zahl(0, 9999), Zeit(eingelesen.addDays(-400)),
                        Zeit(eingelesen), t, i.name, i.album, std::to_string(zahl(1998, 2025)), interpretId, albumId,
                        i.genre, zahl(1, 10), zahl(0, 10), zahl(0, 10), zahl(0, 10), zahl(0, 10), zahl(72, 148), dauer});
            titelIds.push_back(db.LastInsertId());
        }
    }

    // Two collection lists.
    const std::vector<std::pair<const char*, int>> listen = {{"Sunday Morning", 12}, {"Road Trip", 18}};
    for (const auto& [name, anzahl] : listen) {
        db.Execute("INSERT INTO tblListen (ListenTitel, ZuletztBearbeitetAm, ZuletztBearbeitetVon) VALUES (?,?,?)",
                   {name, Zeit(jetzt.addDays(-zahl(1, 9))), benutzer});
        const long long listenId = db.LastInsertId();
        std::vector<long long> ids = titelIds;
        std::shuffle(ids.begin(), ids.end(), zufall);
        for (int k = 0; k < anzahl; ++k)
            db.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (?,?)", {listenId, ids[k]});
    }

    // Two weeks of plays, most of them in the evening.
    for (int tag = 14; tag >= 0; --tag) {
        const int plays = zahl(14, 40);
        for (int p = 0; p < plays; ++p) {
            const int stunde = zahl(0, 3) == 0 ? zahl(7, 16) : zahl(17, 23);
            QDateTime einsatz = QDateTime(jetzt.date().addDays(-tag), QTime(stunde, zahl(0, 59), zahl(0, 59)));
            if (einsatz > jetzt)
                continue;
            const long long titel = titelIds[zahl(0, static_cast<int>(titelIds.size()) - 1)];
            db.Execute("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (?,?)", {titel, Zeit(einsatz)});
            db.Execute("UPDATE tblTitel SET LetztesAbspiel = ? WHERE TitelID = ? AND "
                       "(LetztesAbspiel IS NULL OR LetztesAbspiel < ?)",
                       {Zeit(einsatz), titel, Zeit(einsatz)});
        }
    }
    db.CommitTrans();
    // The pictures show the database window: the program opens it, not the player, at start.
    basTools::SetzeOption(23, false);
    // The title list shows the tags and ratings first, as a user would arrange its columns.
    QVector<grids::Spalte> spalten;
    for (const auto& [feld, breite] : std::vector<std::pair<const char*, double>>{
             {"TagTitel", 3300}, {"Interpret", 2700}, {"AlbumName", 2900}, {"Genre", 1400}, {"Vorrang", 1000},
             {"Def2", 1000}, {"Def3", 1000}, {"Def4", 1000}, {"Def5", 1000}, {"BPM", 800}, {"DauerInSeks", 1000},
             {"LetztesAbspiel", 2600}}) {
        grids::Spalte sp;
        sp.dataField = QString::fromUtf8(feld);
        sp.caption = sp.dataField;
        sp.width = breite;
        spalten.push_back(sp);
    }
    basTools::SetzeFormWert(QStringLiteral("frmTitelliste"), grids::SchreibeLayout(spalten));
    // ... in a window beside the list explorer that fills the rest of the main window (in twips).
    db.Execute("UPDATE tblUserFormDaten SET FormPos = ? WHERE Formular = 'frmTitelliste'", {"3540;0;17850;11250"});
    DB().SchliesseVerbindungen();
    return 0;
}

int Foto(const QString& datei, int x, int y, int w, int h)
{
    QScreen* schirm = QGuiApplication::primaryScreen();
    if (!schirm || !schirm->grabWindow(0, x, y, w, h).save(datei))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    const QString art = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (art == QLatin1String("fuelle") && argc == 3)
        return Fuelle(argv[2]);
    if (art == QLatin1String("foto") && argc == 7)
        return Foto(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]));
    std::fprintf(stderr, "usage: %s fuelle <music folder> | foto <png> x y w h\n", argv[0]);
    return 2;
}
