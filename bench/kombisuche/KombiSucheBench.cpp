// What the user waits for in the combined search, over an encrypted database of 50,000 titles on
// disk (the program's cipher settings), made once per seed in the build folder and reused:
//   live count   from committing a typed value until the caption shows the new count, p95 over
//                the typed changes; peer: the same COUNT(*) statement run bare on the connection
//   dialog load  from Ctrl+K's routine (saved searches, clone of all titles, texts, last state)
//                until the dialog with 10 restored rows shows its first count
// Goals: live count p95 under 100 ms; the dialog with 10 rows under 300 ms.
#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include "core/DataEnvironment.h"
#include "core/Datenbankdatei.h"
#include "core/Fensterregister.h"
#include "core/KombiSuche.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/frmMain.h"
#include "jet/Condition.h"
#include "jet/Keying.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QElapsedTimer>
#include <QLineEdit>

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string kSchluessel = "bench-key";
constexpr int kTitel = 50000;
constexpr unsigned kSeed = 1;

std::string Datei()
{
    return std::string(QUILVAREN_BINARY_DIR) + "/bench-data/kombisuche-" + std::to_string(kTitel) + "-" +
           std::to_string(kSeed) + ".mdb";
}

// The fixture: lookups, titles with varied texts, numbers and dates, and saved searches.
void ErzeugeDatenbank(const std::string& datei)
{
    std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    const std::string neu = datei + ".neu";
    std::filesystem::remove(neu);
    {
        Datenbankdatei::Handle h(jet::OpenDatabaseFile(neu, kSchluessel, jet::OpenMode::Create));
        Datenbankdatei::Fuehre(h.get(), schema.str());
        const std::string n = std::to_string(kTitel);
        Datenbankdatei::Fuehre(
            h.get(),
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
            " INSERT INTO tblInterpreten (InterpretID, Interpret, LetztesAbspiel) SELECT i, 'Interpret ' || i,"
            " datetime('2025-01-01', '-' || (i % 400) || ' days') FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
            " INSERT INTO tblKomponisten (KomponistID, Komponist) SELECT i, 'Komponist ' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)"
            " INSERT INTO tblAlben (AlbumID, AlbumName, Label, LCNR) SELECT i, 'Album ' || i, 'Label ' || (i % 90), i % 9000"
            " FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 147)"
            " INSERT OR IGNORE INTO tblID3Genres (GenreID, Genre) SELECT i, 'Genre ' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + ")"
            " INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, SFTyp, Größe, TagTitel, TagJahr, TagKommentar,"
            " InterpretID, KomponistID, AlbumID, GenreID, Vorrang, Def2, Def3, Def4, Def5, BPM, DauerInSeks,"
            " LetzteAenderung, LetztesAbspiel, EingelesenAm)"
            " SELECT i, 'titel' || i || '.mp3', '/musik/ordner' || (i % 500) || '/titel' || i || '.mp3', 'mp3',"
            " 2000000 + (i * 7919) % 8000000,"
            " CASE i % 5 WHEN 0 THEN 'Love Song ' || i WHEN 1 THEN 'Titel ' || i WHEN 2 THEN 'Nacht ' || i"
            " WHEN 3 THEN 'Rock ' || i ELSE 'Blue ' || i END, 1960 + i % 60, 'Kommentar ' || (i % 37),"
            " i % 2000 + 1, i % 500 + 1, i % 4000 + 1, i % 148, i % 11, i % 7, i % 5, i % 3, i % 9, 70 + i % 110,"
            " 90 + i % 420, datetime('2024-01-01', '+' || (i % 700) || ' days'),"
            " datetime('2025-01-01', '-' || (i % 365) || ' days', '+' || (i % 1440) || ' minutes'),"
            " '2025-01-01 10:00:00' FROM n;"
            "INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) SELECT 'Suche ' || i,"
            " '5' || char(9) || '0' || char(13) || '1' || char(9) || 'Rock*' || char(9) || '0' || char(13) || '0' ||"
            " char(9) || char(9) || '0' || char(13) || '0' || char(9) || char(9) || '0' || char(13) || char(10) ||"
            " 'WHERE  TagTitel LIKE ''Rock%'' ', 1"
            " FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) SELECT i FROM n);"
            "COMMIT;");
    }
    std::filesystem::rename(neu, datei);
}

bool PlatzFrei(const std::string& ordner, unsigned long long bytes)
{
    struct statvfs s {};
    if (statvfs(ordner.c_str(), &s) != 0)
        return false;
    return static_cast<unsigned long long>(s.f_bavail) * s.f_frsize > bytes;
}

double P95(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<std::size_t>(0.95 * (ms.size() - 1) + 0.5)];
}

void Ziel(const char* mass, const char* ziel, double gemessen, double peer, double grenze)
{
    std::printf("%s | goal %s | measured %.1f ms | peer %.1f ms | ratio %.2f | %s\n", mass, ziel, gemessen, peer,
                peer > 0 ? gemessen / peer : 0.0, gemessen < grenze ? "met" : "not met");
}

void Waehle(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The state of 10 rows: each a text field with three conditions, linked AND and OR in turn.
QString ZehnZeilen()
{
    const QStringList felder = {"5", "18", "14", "20", "13", "1", "2", "6", "7", "16"};
    QStringList zeilen;
    for (int i = 0; i < 10; ++i) {
        const QString link = i == 9 ? "0" : (i % 2 ? "2" : "1");
        zeilen << felder[i] + "\t" + link + "\r1\t*" + QString::number(i) + "*\t2\r2\tx" + QString::number(i) + "\t1\r1\t*\t0";
    }
    return zeilen.join('\n') + QStringLiteral("\r\n|~|-1");
}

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

    const std::string ordner = std::string(QUILVAREN_BINARY_DIR) + "/bench-data";
    std::filesystem::create_directories(ordner);
    if (!std::filesystem::exists(Datei())) {
        if (!PlatzFrei(ordner, 200ull << 20)) {
            std::printf("live count p95 | goal < 100 ms | not met: no space\n");
            std::printf("dialog with 10 rows loads | goal < 300 ms | not met: no space\n");
            return 0;
        }
        QElapsedTimer t;
        t.start();
        ErzeugeDatenbank(Datei());
        std::printf("fixture %s made in %.1f s\n", Datei().c_str(), t.elapsed() / 1000.0);
    }
    DB().TitelDB.Open("Data Source=" + Datei() + ";Jet OLEDB:Database Password=" + kSchluessel);

    Fensterregister::LeereRegister();
    KombiSuche::Registriere();
    frmMain haupt;
    KombiSuche* kombi = KombiSuche::Von(&haupt);

    // The first Ctrl+K of a session also reads all titles once (other windows share them).
    QElapsedTimer erst;
    erst.start();
    DB().AlleTitelDaten();
    const double alleTitelMs = erst.nsecsElapsed() / 1e6;

    // ---- dialog load: the routine to the first count, 10 rows restored --------------------
    std::vector<double> laden;
    std::vector<double> liveMs, peerMs;
    QElapsedTimer uhr;
    crossquery::Rueckfragen r;
    bool messeLive = false;
    r.zeige = [&](QDialog* dialog) {
        auto* d = static_cast<crossquery::frmSuchForm*>(dialog);
        d->show();
        laden.push_back(uhr.nsecsElapsed() / 1e6);
        if (messeLive) {
            // Typed changes: field Titel, "=", values that change the count each time.
            auto* z = d->Zeile(0);
            const int titel = z->FWSp()->cmbFeldWahl()->findData(5);
            const int interpret = z->FWSp()->cmbFeldWahl()->findData(18);
            for (int runde = 0; runde < 40; ++runde) {
                Waehle(z->FWSp()->cmbFeldWahl(), runde % 2 ? interpret : titel);
                Waehle(z->SQLTB(0)->cmbOp(), 1);
                const QString wert = runde % 2 ? QStringLiteral("Interpret %1*").arg(runde)
                                               : QStringLiteral("*%1*").arg(runde * 37 % 1000);
                z->SQLTB(0)->setText(wert);
                QFocusEvent weg(QEvent::FocusOut);
                QElapsedTimer t;
                t.start();
                QApplication::sendEvent(z->SQLTB(0)->txtWert(), &weg);
                liveMs.push_back(t.nsecsElapsed() / 1e6);
                // The peer: the same statement, run bare.
                const std::string base = DB().rsAlleTitelDaten.Source();
                const std::string sql = "SELECT COUNT(*)" + base.substr(base.find(" FROM ")) + " WHERE " +
                                        jet::TranslateCondition(d->Bedingung().toStdString());
                QElapsedTimer p;
                p.start();
                jet::Recordset rs = DB().TitelDB.OpenRecordset(sql);
                const long long n = rs.Fields(0).GetValue().AsInt();
                peerMs.push_back(p.nsecsElapsed() / 1e6);
                if (n != d->Anzahl())
                    std::printf("warning: count %lld, dialog %lld\n", n, static_cast<long long>(d->Anzahl()));
            }
        }
        d->Abbrechen();
    };
    kombi->SetzeRueckfragen(r);

    for (int i = 0; i < 7; ++i) {
        basTools::SetzeFormWert(QStringLiteral("Crossquery"), ZehnZeilen());
        uhr.start();
        kombi->mnuSucheKombi_Click();
    }
    // The last state now holds the closing state of the dialog: restore the ten rows each time.
    std::vector<double> gemessen(laden.begin() + 2, laden.end());   // the first runs warm the caches
    std::sort(gemessen.begin(), gemessen.end());
    const double median = gemessen[gemessen.size() / 2];

    messeLive = true;
    basTools::SetzeFormWert(QStringLiteral("Crossquery"), QStringLiteral("|~|-1"));
    uhr.start();
    kombi->mnuSucheKombi_Click();

    std::vector<double> liveWarm(liveMs.begin() + 2, liveMs.end());
    std::vector<double> peerWarm(peerMs.begin() + 2, peerMs.end());
    std::printf("all titles read once per session (AlleTitelDaten, %d titles): %.1f ms\n", kTitel, alleTitelMs);
    Ziel("live count p95 over 38 typed changes, 50,000 titles", "< 100 ms", P95(liveWarm), P95(peerWarm), 100.0);
    Ziel("dialog with 10 rows loads (median of 5)", "< 300 ms", median, 0.0, 300.0);
    GibDBFrei();
    return 0;
}
