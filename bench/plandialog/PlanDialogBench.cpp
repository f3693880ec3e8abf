// How long the planning dialog takes from the release of a rating slider until its pool figures
// are shown again (pool query, pool table, file check, statistics, labels), over a saved search
// of all titles of a synthetic database. Goal: under 300 ms with 50,000 titles.
//   SliderLoslassen/N   the rebuild after a drag of the Vorrang slider, pool of about N titles
#include "SynthDB.h"

#include "core/DataEnvironment.h"
#include "core/basGlobal.h"
#include "planning/Bereichsregler.h"
#include "planning/frmAuswahlAuto.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Ziehen.h"

namespace {

void SliderLoslassen(benchmark::State& state)
{
    const long long titel = state.range(0);
    QTemporaryDir ordner;
    qputenv("QUILVAREN_HOME", ordner.path().toUtf8());
    const std::string datei = planbench::ArbeitsOrdner() + "/bench_plandialog_" + std::to_string(titel) + ".db";
    planbench::SynthOptionen o;
    o.titel = titel;
    o.seed = 5;
    planbench::ErzeugeSynthDB(datei, std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql", o);
    DB().TitelDB.Open("Data Source=" + datei);

    frmAuswahlAuto::Welt welt;
    welt.planung.dateiDa = [](const std::string&) { return true; };
    auto dialog = std::make_unique<frmAuswahlAuto>(nullptr, welt);
    dialog->resize(760, 620);
    dialog->show();
    dialog->WaehleQuelle(QStringLiteral("1Such"));
    bool schmal = false;
    for (auto _ : state) {
        // Alternates 1..10 and 2..10, so that every release changes the pool.
        schmal = !schmal;
        Ziehe(dialog->sldFeature(0), schmal ? 2 : 1, 10);
        dialog->FuehreAusstehendenAufbauAus();
        benchmark::DoNotOptimize(dialog->PoolGroesse());
    }
    state.counters["pool"] = static_cast<double>(dialog->PoolGroesse());
    dialog.reset();
    GibDBFrei();
    std::filesystem::remove(datei);
}
BENCHMARK(SliderLoslassen)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QUILVAREN_SHARE_DIR"))
        qputenv("QUILVAREN_SHARE_DIR", QUILVAREN_SHARE_DIR);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
