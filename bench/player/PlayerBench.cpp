// One tick of the player's loop on the fake player: idle (no source, the loop only watches the
// player) and while a saved search streams (the clock moves 50 ms a tick, so title changes and
// planning ahead are part of the average). Goal: under 0.2 ms a tick.
#include "core/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "planning/PlayerSchleife.h"
#include "planning/WinampDienst.h"

#include "jet/Keying.h"
#include "winamp/FakePlayer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

struct StillerFilm : planung::IPlayerFilm {
    void Info(const QString&, int, bool) override {}
    void Playliste(const QVector<movie::PlayerTitel>&, bool) override {}
    void Status(movie::PlayerStatus) override {}
    void SongPos(int, int) override {}
    void Daten(const QString&) override {}
    void Anhalten(bool) override {}
};

struct Umgebung {
    QTemporaryDir ordner;
    winamp::FakeClock uhr;
    winamp::FakePlayer player{uhr};
    StillerFilm film;
    std::unique_ptr<planung::PlayerSchleife> schleife;

    explicit Umgebung(bool streamen)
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
        sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        DB().TitelDB.Open("Data Source=" + pfad);
        DB().TitelDB.Execute("PRAGMA synchronous=OFF");
        for (long long id = 1; id <= 200; ++id) {
            const std::string datei = ordner.filePath(QStringLiteral("T%1.mp3").arg(id)).toStdString();
            std::ofstream(datei) << "x";
            DB().TitelDB.Execute("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (?, ?)", {id, "I" + std::to_string(id % 60)});
            DB().TitelDB.Execute("INSERT INTO tblTitel (TitelID, TagTitel, VollerPfad, Vorrang, Def2, Def3, Def4, Def5, "
                                 "InterpretID, BPM, DauerInSeks) VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, 120, 180)",
                                 {id, "T" + std::to_string(id), datei, id % 10 + 1, id});
        }
        DB().TitelDB.Execute("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) "
                             "VALUES (1, '<all songs with soundfile>', ?, 1)",
                             {std::string("s\r\nWHERE tblTitel.TitelID > 0")});
        player.Launch();
        planung::SetzeWinampSpieler(&player, &uhr);
        basTools::SetzeOption(21, streamen ? 1 : 0);
        planung::PlayerWelt welt;
        welt.text = [](int n) { return QString::number(n); };
        const planung::Zeitpunkt basis = *planung::LiesZeit("2024-03-10 12:00:00");
        welt.planung.jetzt = [this, basis] { return basis + (uhr.NowMs() - 1'000'000) / 1000; };
        welt.planung.zufall = planung::PlanungsUmgebung::Zufall(3);
        welt.planung.dateiDa = [](const std::string& p) { return planung::WinAMP_Control::DateiExistiert(p); };
        schleife = std::make_unique<planung::PlayerSchleife>(DB().TitelDB, planung::Winamp(), film, std::move(welt));
        schleife->Initialisiere();
        schleife->ErsteAktivierung();
    }
    ~Umgebung()
    {
        schleife.reset();
        planung::SetzeWinampSpieler(nullptr, nullptr);
        GibDBFrei();
    }
};

void Tick(benchmark::State& state, bool streamen)
{
    Umgebung u(streamen);
    for (auto _ : state) {
        u.uhr.Advance(50);
        u.schleife->Tick();
        u.schleife->WarteTick();
    }
    state.counters["titles_logged"] = std::stod(
        [] {
            jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblTitelLog", {}, jet::LockType::ReadOnly);
            return rs[0].GetValue().AsText();
        }());
}

void BM_PlayerTickIdle(benchmark::State& state) { Tick(state, false); }
void BM_PlayerTickStreaming(benchmark::State& state) { Tick(state, true); }

} // namespace

BENCHMARK(BM_PlayerTickIdle)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_PlayerTickStreaming)->Unit(benchmark::kMicrosecond)->Iterations(20000);

BENCHMARK_MAIN();
