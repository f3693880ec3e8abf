// The main window's timer tick, compaction, backup and migration, on a database of 50,000 titles
// and 1,000,000 play-log rows generated at start. Goals: tick under 1 ms, migration under 10 s.
// The start itself is measured as the user waits for it by bench/start (the real program).
#include "core/DataEnvironment.h"
#include "core/Datenbankdatei.h"
#include "core/Datenpflege.h"
#include "core/Komprimierung.h"
#include "core/Migration.h"
#include "core/Sicherung.h"
#include "core/Startablauf.h"
#include "core/Startpflege.h"
#include "core/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basStart.h"
#include "core/basTools.h"
#include "core/frmMain.h"

#include "jet/Keying.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

const std::string kSchluessel = "bench-key";
QTemporaryDir* g_benutzer = nullptr;
QTemporaryDir* g_liefer = nullptr;

std::string Schema()
{
    std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QString Benutzer(const QString& name) { return QDir(g_benutzer->path()).filePath(name); }
QString Vorlage() { return Benutzer(QStringLiteral("vorlage.db")); }
QString Haupt() { return Benutzer(QStringLiteral("ZQ.mdb")); }

void ErzeugeVorlage()
{
    Datenbankdatei::Handle h(jet::OpenDatabaseFile(Vorlage().toStdString(), kSchluessel, jet::OpenMode::Create));
    Datenbankdatei::Fuehre(h.get(), Schema());
    Datenbankdatei::Fuehre(
        h.get(),
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
        " INSERT INTO tblInterpreten (InterpretID, Interpret) SELECT i, 'Interpret ' || i FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)"
        " INSERT INTO tblAlben (AlbumID, AlbumName) SELECT i, 'Album ' || i FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)"
        " INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, SFTyp, Größe, TagTitel, TagInterpret, TagAlbum,"
        " InterpretID, AlbumID, GenreID, Vorrang, Def2, Def3, Def4, Def5, BPM, DauerInSeks, EingelesenAm)"
        " SELECT i, 'titel' || i || '.mp3', '/musik/ordner' || (i % 500) || '/titel' || i || '.mp3', 'mp3', 4000000 + i,"
        " CASE WHEN i % 100 = 0 THEN '' ELSE 'Titel ' || i END, 'Interpret ' || (i % 2000 + 1), 'Album ' || (i % 4000 + 1),"
        " i % 2000 + 1, i % 4000 + 1, i % 150, i % 11, i % 7, i % 5, i % 3, i % 9, 80 + i % 100, 120 + i % 300,"
        " '2025-01-01 10:00:00' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
        " INSERT INTO tblTitelLog (TitelID, Einsatz) SELECT i % 50000 + 1,"
        " datetime('now', 'localtime', '-' || (i % 50) || ' days', '-' || (i % 1440) || ' minutes') FROM n;"
        "INSERT INTO tblListen (ListenID, ListenTitel) VALUES (1, 'Liste');"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
        " INSERT INTO tblListenTitel (ListenID, TitelID) SELECT 1, i * 7 FROM n;"
        "COMMIT;");
}

void NeueHauptdatenbank()
{
    GibDBFrei();
    QFile::remove(Haupt());
    QFile::remove(Benutzer(QStringLiteral("_ZQ_old.mdb")));
    QFile::copy(Vorlage(), Haupt());
    DB().TitelDB.Open("Data Source=" + Haupt().toStdString() + ";Jet OLEDB:Database Password=" + kSchluessel);
    basTools::SetzeOption(9, QStringLiteral("1;0;0;0"));        // backup: manual
    basTools::SetzeOption(13, QStringLiteral("1;1;1"));
    basTools::SetzeOption(1, basGlobal::JetztAlsText());         // compacted today
}

void Timertick(benchmark::State& state)
{
    NeueHauptdatenbank();
    Startablauf::FuehreStartpflegeAus();
    Datenpflege::Registriere();
    frmMain haupt;
    basGlobal::HauptfensterGeladen = true;
    for (auto _ : state)
        haupt.Timer1_Timer();
    basGlobal::HauptfensterGeladen = false;
}
BENCHMARK(Timertick)->Unit(benchmark::kMicrosecond);

void Kompaktierung(benchmark::State& state)
{
    NeueHauptdatenbank();
    for (auto _ : state)
        benchmark::DoNotOptimize(Komprimierung::KomprimiereDB(false));
}
BENCHMARK(Kompaktierung)->Unit(benchmark::kMillisecond)->Iterations(2);

void Sicherung(benchmark::State& state)
{
    NeueHauptdatenbank();
    for (auto _ : state)
        Sicherung::SichereNach(Benutzer(QStringLiteral("_ZQBkup.mdb")));
}
BENCHMARK(Sicherung)->Unit(benchmark::kMillisecond)->Iterations(2);

void Migration(benchmark::State& state)
{
    {
        const std::string pfad = QDir(g_liefer->path()).filePath(QStringLiteral("_ZQUpdt.mdb")).toStdString();
        Datenbankdatei::Handle h(jet::OpenDatabaseFile(pfad, kSchluessel, jet::OpenMode::Create));
        Datenbankdatei::Fuehre(h.get(), Schema() + "; ALTER TABLE tblTitel ADD COLUMN Neu INTEGER; PRAGMA user_version = 2;");
    }
    for (auto _ : state) {
        state.PauseTiming();
        NeueHauptdatenbank();
        state.ResumeTiming();
        const Migration::Ergebnis e = Migration::Updaten();
        if (!e.erfolg) {
            state.SkipWithError(e.fehler.toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(Migration)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    QTemporaryDir benutzer, liefer;
    g_benutzer = &benutzer;
    g_liefer = &liefer;
    qputenv("QUILVAREN_HOME", benutzer.path().toUtf8());
    qputenv("QUILVAREN_SHARE_DIR", liefer.path().toUtf8());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    basGlobal::DBPasswort = QString::fromStdString(kSchluessel);
    Systemmeldung::SetzeZiel([](const QString& text, QMessageBox::Icon) { qWarning("%s", qPrintable(text)); });
    ErzeugeVorlage();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GibDBFrei();
    return 0;
}
