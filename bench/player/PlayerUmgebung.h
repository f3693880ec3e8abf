/*
 * Builds a fixture for timing the player window's loop: a temporary home folder, a new database
 * made from the schema file with 200 titles and one saved search, a film whose callbacks do
 * nothing, and a PlayerSchleife tied to the given player and clock. The constructor does all the
 * setup, Starte runs the loop's first initialization and activation, and the destructor drops the
 * loop before unhooking the player and freeing the database. The loop's current time follows the
 * given clock from a fixed base, so a fake clock alone drives its planning.
 */
#pragma once
// The player window's loop set up for a benchmark: a database of 200 titles, a saved search that
// streams them, and a movie that shows nothing.
#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "planning/PlayerSchleife.h"
#include "planning/WinampDienst.h"

#include "jet/Keying.h"
#include "winamp/Clock.h"
#include "winamp/Player.h"

#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace playerbench {

// Each callback is empty, so the loop's output to the window adds no cost to the timing.
struct StillerFilm : planung::IPlayerFilm {
    void Info(const QString&, int, bool) override {}
    void Playliste(const QVector<movie::PlayerTitel>&, bool) override {}
    void Status(movie::PlayerStatus) override {}
    void SongPos(int, int) override {}
    void Daten(const QString&) override {}
    void Anhalten(bool) override {}
};

// A player window's loop over a small database of 200 titles; `dateien` gives the sound file of
// each title (empty: a one-byte file of its own, enough for the fake player).
struct Umgebung {
    // Declared first, so it is destroyed last, after the destructor body has freed the database
    // stored inside it.
    QTemporaryDir ordner;
    winamp::Player& player;
    winamp::Clock& uhr;
    StillerFilm film;
    std::unique_ptr<planung::PlayerSchleife> schleife;

    // `starten` false: the loop is made but not started (Starte()), so a caller can time its start.
    Umgebung(winamp::Player& p, winamp::Clock& u, bool streamen, const std::vector<std::string>& dateien = {},
             bool starten = true)
        : player(p), uhr(u)
    {
        qputenv("QUILVAREN_HOME", ordner.path().toUtf8());
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::StatusBits = 0;
        basGlobal::WinampPfad = QStringLiteral("/usr/bin/mpv");
        const std::string pfad = ordner.filePath(QStringLiteral("ZQ.mdb")).toStdString();
        std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
        std::stringstream schema;
        schema << in.rdbuf();
        sqlite3* db = jet::OpenDatabaseFile(pfad, "", jet::OpenMode::Create);
        // The schema goes in through a raw handle that is closed again before the data environment
        // opens the same file.
        sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        DB().TitelDB.Open("Data Source=" + pfad);
        // Stops a sync to disk after each insert while the 200 titles are written.
        DB().TitelDB.Execute("PRAGMA synchronous=OFF");
        for (long long id = 1; id <= 200; ++id) {
            std::string datei;
            if (dateien.empty()) {
                datei = ordner.filePath(QStringLiteral("T%1.mp3").arg(id)).toStdString();
                std::ofstream(datei) << "x";
            } else {
                // Files are reused cyclically: with 200 files, ids 1 to 199 take indexes 1 to 199
                // and id 200 takes index 0.
                datei = dateien[static_cast<size_t>(id) % dateien.size()];
            }
            // Interpreter names repeat every 60 ids, so id 61 is named "I1" like id 1, under a key
            // of its own.
            DB().TitelDB.Execute("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (?, ?)", {id, "I" + std::to_string(id % 60)});
            // Vorrang runs from 1 to 10; id 37 gets 8.
            DB().TitelDB.Execute("INSERT INTO tblTitel (TitelID, TagTitel, VollerPfad, Vorrang, Def2, Def3, Def4, Def5, "
                                 "InterpretID, BPM, DauerInSeks) VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, 120, 180)",
                                 {id, "T" + std::to_string(id), datei, id % 10 + 1, id});
        }
        // Saved search 1 selects every title with a TitelID above 0, so all 200.
        DB().TitelDB.Execute("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) "
                             "VALUES (1, '<all songs with soundfile>', ?, 1)",
                             {std::string("s\r\nWHERE tblTitel.TitelID > 0")});
        planung::SetzeWinampSpieler(&player, &uhr);
        basTools::SetzeOption(21, streamen ? 1 : 0);
        planung::PlayerWelt welt;
        welt.text = [](int n) { return QString::number(n); };
        const planung::Zeitpunkt basis = *planung::LiesZeit("2024-03-10 12:00:00");
        const std::int64_t start = uhr.NowMs();
        // Whole seconds since construction on the given clock; twenty 50 ms ticks make base plus 1
        // s.
        welt.planung.jetzt = [this, basis, start] { return basis + (uhr.NowMs() - start) / 1000; };
        welt.planung.zufall = planung::PlanungsUmgebung::Zufall(3);
        welt.planung.dateiDa = [](const std::string& p) { return planung::WinAMP_Control::DateiExistiert(p); };
        schleife = std::make_unique<planung::PlayerSchleife>(DB().TitelDB, planung::Winamp(), film, std::move(welt));
        if (starten)
            Starte();
    }
    void Starte()
    {
        schleife->Initialisiere();
        schleife->ErsteAktivierung();
    }
    ~Umgebung()
    {
        // The loop goes first, while the player it was given and the database are still there.
        schleife.reset();
        planung::SetzeWinampSpieler(nullptr, nullptr);
        GibDBFrei();
    }
};


} // namespace playerbench
