// What a user waits for in a title grid over 50,000 titles with their lookup texts, on an
// encrypted database on disk: the first painted rows, a sort by a text column, a wheel step and
// a cell commit with its edit stamp, the last against a bare UPDATE and commit on the same file.
// One line per goal: measure, goal, measured, peer, ratio, met or not.
#include "Titelbestand.h"

#include "core/DataEnvironment.h"
#include "core/basGlobal.h"
#include "grids/DatenGitter.h"
#include "grids/TitelDaten.h"
#include "grids/clsDataGrids.h"

#include "jet/Keying.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QStorageInfo>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

const std::string kSchluessel = "47361k";   // the program's database key setting

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Zeile(const char* mass, const char* ziel, double gemessen, double peer, double quote, bool erfuellt)
{
    if (peer > 0)
        std::printf("%s, %s, %.2f ms, peer %.2f ms, ratio %.2f, %s\n", mass, ziel, gemessen, peer, quote,
                    erfuellt ? "met" : "not met");
    else
        std::printf("%s, %s, %.2f ms, -, -, %s\n", mass, ziel, gemessen, erfuellt ? "met" : "not met");
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString ordner = QStringLiteral(QUILVAREN_BINARY_DIR "/bench-grids");
    QDir().mkpath(ordner);
    if (QStorageInfo(ordner).bytesAvailable() < 200LL * 1024 * 1024) {
        std::printf("grids, all goals, not met: no space\n");
        return 0;
    }
    const std::string pfad = (ordner + QStringLiteral("/ZQ-50000.mdb")).toStdString();
    if (!QFile::exists(QString::fromStdString(pfad))) {
        std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
        std::stringstream schema;
        schema << in.rdbuf();
        sqlite3* db = jet::OpenDatabaseFile(pfad, kSchluessel, jet::OpenMode::Create);
        const bool gut = sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                         FuelleTitelbestand(db, 50000);
        sqlite3_close_v2(db);
        if (!gut) {
            QFile::remove(QString::fromStdString(pfad));
            std::fprintf(stderr, "the fixture database could not be made\n");
            return 1;
        }
    }
    DB().TitelDB.Open("Data Source=" + pfad + ";Jet OLEDB:Database Password=" + kSchluessel);
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    clsDataGrids::SetzePiep([] {});

    // First painted rows: open the title query, attach the controller, paint the window.
    std::vector<double> erste;
    for (int lauf = 0; lauf < 5; ++lauf) {
        QElapsedTimer t;
        t.start();
        QWidget fenster;
        fenster.setObjectName(QStringLiteral("frmBench"));
        fenster.resize(1400, 800);
        auto* g = new grids::DatenGitter(&fenster);
        g->resize(1400, 800);
        g->Modell()->SetzeRecordset(grids::OeffneTitelDaten("AlleTitelDaten"), QStringLiteral("TitelID"));
        clsDataGrids dg;
        dg.init(&fenster, g, -1);
        fenster.show();
        const QPixmap bild = fenster.grab();
        erste.push_back(t.nsecsElapsed() / 1e6);
    }
    const double ersteMs = Median(erste);
    Zeile("grid over 50,000 titles: first painted rows", "goal < 300 ms", ersteMs, 0, 0, ersteMs < 300);

    QWidget fenster;
    fenster.setObjectName(QStringLiteral("frmBench"));
    fenster.resize(1400, 800);
    auto* g = new grids::DatenGitter(&fenster);
    g->resize(1400, 800);
    g->Modell()->SetzeRecordset(grids::OeffneTitelDaten("AlleTitelDaten"), QStringLiteral("TitelID"));
    clsDataGrids dg;
    dg.init(&fenster, g, -1);
    fenster.show();
    fenster.grab();
    int interpret = -1, vorrang = -1;
    for (int i = 0; i < g->Modell()->columnCount(); ++i) {
        if (g->Modell()->Spalten()[i].dataField == QLatin1String("Interpret"))
            interpret = i;
        if (g->Modell()->Spalten()[i].dataField == QLatin1String("Vorrang"))
            vorrang = i;
    }

    // Sort by a text column (heading click, with the view read anew and painted).
    std::vector<double> sortieren;
    for (int lauf = 0; lauf < 6; ++lauf) {
        QElapsedTimer t;
        t.start();
        dg.DGSortieren(interpret, false);
        fenster.grab();
        sortieren.push_back(t.nsecsElapsed() / 1e6);
    }
    const double sortMs = Median(sortieren);
    Zeile("sort 50,000 titles by interpreter", "goal < 200 ms", sortMs, 0, 0, sortMs < 200);

    // A wheel step, with the grid following the current row and painting.
    g->Modell()->Recordset().SetAbsolutePosition(20000);
    std::vector<double> rad;
    for (int lauf = 0; lauf < 50; ++lauf) {
        QElapsedTimer t;
        t.start();
        dg.Rad(lauf % 2 ? 120 : -120, Qt::NoModifier, Qt::NoButton);
        g->viewport()->grab();   // the rows area painted as the step shows it
        rad.push_back(t.nsecsElapsed() / 1e6);
    }
    const double radMs = Median(rad);
    Zeile("wheel step", "goal < 5 ms", radMs, 0, 0, radMs < 5);

    // A cell commit with its stamp against a bare UPDATE and commit of the same row on the same file.
    std::vector<double> zelle, bar;
    for (int lauf = 0; lauf < 30; ++lauf) {
        const int zeile = 100 + lauf;
        g->setCurrentIndex(g->Modell()->index(zeile, vorrang));
        QElapsedTimer t;
        t.start();
        dg.BeforeColUpdate(vorrang, QString::number(lauf % 10), QString());
        zelle.push_back(t.nsecsElapsed() / 1e6);
        const qint64 titel = g->Modell()->Schluessel(zeile);
        t.restart();
        DB().TitelDB.Execute("UPDATE tblTitel SET Vorrang = ? WHERE TitelID = ?",
                             {jet::Value(lauf % 10), jet::Value(static_cast<long long>(titel))});
        bar.push_back(t.nsecsElapsed() / 1e6);
    }
    const double zelleMs = Median(zelle), barMs = Median(bar);
    Zeile("cell commit with stamp", "goal ratio <= 1.5", zelleMs, barMs, zelleMs / barMs, zelleMs / barMs <= 1.5);
    return 0;
}
