// What the user waits for after "Scannen": gathering and scan of 10,000 synthesised MP3 files
// (ID3v2.3 tag with ratings frame, about 6 KB each, 100 sub-folders) into an empty encrypted main
// database on disk, driven through the scan dialog; then the same folder again, unchanged; then
// 50,000 files. The peer is the bare tag reader `tagread` over the same 10,000 files, a process
// of its own, measured in the same run.
// With SCAN_VERLAUF set it also prints the time at every 10,000 files, to see whether the rate
// holds as the database grows. Argument --ohne-50000 leaves out the 50,000 files.
// Goals: first scan >= 2,000 files/s, unchanged rescan >= 10,000 files/s, 50,000 files at most 6
// times the time of 10,000.
#include "core/DataEnvironment.h"
#include "core/LoeschPasswort.h"
#include "core/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/frmMsgBox.h"
#include "import/clsExplorerBaum.h"
#include "import/frmMusikDatenSuchen.h"
#include "jet/Keying.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace {

const std::string kSchluessel = "bench-key";
const fs::path kOrdner = fs::path(QUILVAREN_BINARY_DIR) / "bench-data" / "scan";

using Bytes = std::string;

Bytes Be32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// An ID3v2.3 text frame, ISO-8859-1.
Bytes Rahmen(const char* id, const std::string& text)
{
    return std::string(id, 4) + Be32(static_cast<std::uint32_t>(text.size() + 1)) + Bytes(2, '\0') + '\0' + text;
}

Bytes Tag(int i)
{
    Bytes f = Rahmen("TIT2", "Titel " + std::to_string(i)) + Rahmen("TPE1", "Interpret " + std::to_string(i % 2000)) +
              Rahmen("TALB", "Album " + std::to_string(i % 4000)) + Rahmen("TCOM", "Komponist " + std::to_string(i % 500)) +
              Rahmen("TYER", std::to_string(1960 + i % 60)) +
              Rahmen("TCON", i % 3 == 0 ? "(17)" : i % 3 == 1 ? "Rock" : "Stil " + std::to_string(i % 40)) +
              Rahmen("XZQX", "3.1~Vorrang;A;7\tDef2;B;3\tDef3;C;4\tDef4;D;5\tDef5;E;10");
    const Bytes comm = std::string("COMM") + Be32(static_cast<std::uint32_t>(5 + 9)) + Bytes(2, '\0') + '\0' + "deu" +
                       '\0' + "Kommentar";
    f += comm;
    f += Bytes(512, '\0');   // padding, as tag writers leave
    const auto n = static_cast<std::uint32_t>(f.size());
    Bytes kopf = "ID3";
    kopf += '\x03';
    kopf += '\0';
    kopf += '\0';
    for (int shift = 21; shift >= 0; shift -= 7)
        kopf += static_cast<char>(n >> shift & 0x7F);
    return kopf + f;
}

// MPEG-1 Layer III frames, 128 kbit/s, 44.1 kHz, 417 bytes each, silent.
Bytes Frames(int anzahl)
{
    Bytes frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x64';
    Bytes b;
    for (int i = 0; i < anzahl; ++i)
        b += frame;
    return b;
}

// The folder of n files in 100 sub-folders, made once and reused.
fs::path Fixture(int n)
{
    const fs::path ordner = kOrdner / ("dateien-" + std::to_string(n));
    if (fs::exists(ordner / ".fertig"))
        return ordner;
    fs::remove_all(ordner);
    const Bytes audio = Frames(12);
    for (int i = 0; i < n; ++i) {
        const fs::path unter = ordner / ("Ordner " + std::to_string(i % 100));
        if (i < 100)
            fs::create_directories(unter);
        std::ofstream(unter / ("Titel " + std::to_string(i) + ".mp3"), std::ios::binary) << Tag(i) << audio;
    }
    std::ofstream(ordner / ".fertig") << n;
    return ordner;
}

std::string Schema()
{
    std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A new empty encrypted main database with the standard genres, opened as the data environment's.
void NeueDatenbank()
{
    GibDBFrei();
    const std::string pfad = (kOrdner / "ZQ.mdb").string();
    fs::remove(pfad);
    sqlite3* h = jet::OpenDatabaseFile(pfad, kSchluessel, jet::OpenMode::Create);
    std::string sql = Schema() + "BEGIN;";
    std::ifstream genres(std::string(QUILVAREN_SOURCE_DIR) + "/data/ZQ/tblID3Genres.tsv");
    for (std::string z; std::getline(genres, z);)
        if (!z.empty() && std::isdigit(static_cast<unsigned char>(z[0])))
            sql += "INSERT INTO tblID3Genres VALUES (" + z.substr(0, z.find('\t')) + ", '" + z.substr(z.find('\t') + 1) + "');";
    sql += "INSERT INTO tblInterpreten (Interpret) VALUES (''); INSERT INTO tblKomponisten (Komponist) VALUES ('');"
           "INSERT INTO tblAlben (AlbumName) VALUES (''); COMMIT;";
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "schema: %s\n", sqlite3_errmsg(h));
    sqlite3_close_v2(h);
    DB().TitelDB.Open("Data Source=" + pfad + ";Jet OLEDB:Database Password=" + kSchluessel);
    basTools::SetzeOption(26, QStringLiteral("1;1;1;1;1;1;1"));
    LoeschPasswort::Setze(QStringLiteral("geheim1"), QStringLiteral("Frage"), QStringLiteral("Antwort"));
}

// Seconds from "Scannen" to the scan's final event, with the folder `ordner` ticked.
double Scan(const fs::path& ordner, qint64& neu, int& status)
{
    qputenv("HOME", QByteArray::fromStdString(ordner.string()));
    frmMusikDatenSuchen d;
    d.show();
    QTreeWidgetItem* heim = d.tvwDir()->topLevelItem(0)->child(0);
    heim->setCheckState(0, Qt::Checked);
    d.Timer1_Timer();
    const auto start = std::chrono::steady_clock::now();
    QTimer verlauf;
    int naechste = 10000;
    QObject::connect(&verlauf, &QTimer::timeout, [&] {
        if (getenv("SCAN_VERLAUF") && d.pbScan()->value() >= naechste) {
            std::fprintf(stderr, "  %d files after %.2f s\n", d.pbScan()->value(),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            naechste += 10000;
        }
    });
    verlauf.start(0);
    d.cmdScan_Click();
    const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    neu = d.ScanIt() ? d.ScanIt()->ScanZaehler()[2] : -1;
    status = d.ScanIt() ? d.ScanIt()->Ergebnis() : -1;
    return sekunden;
}

double Tagread(const fs::path& ordner, int n)
{
    const fs::path liste = kOrdner / "liste.txt";
    {
        std::ofstream out(liste);
        for (const auto& e : fs::recursive_directory_iterator(ordner))
            if (e.path().extension() == ".mp3")
                out << e.path().string() << '\n';
    }
    const std::string befehl =
        "'" + std::string(QUILVAREN_BINARY_DIR) + "/bin/tagread' < '" + liste.string() + "' > /dev/null";
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(befehl.c_str());
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == 0 ? n / s : 0;
}

// One line per goal, in the form the benchmarks share:
//   goal | <measure> | <goal> | measured <value> <unit> | peer <value> <unit> (<name>) | ratio <r> | met
bool Zeile(const std::string& mass, const std::string& ziel, double gemessen, const char* einheit, double peer,
           const char* peerEinheit, const char* peerName, bool erfuellt)
{
    if (peer > 0)
        std::printf("goal | %s | %s | measured %.0f %s | peer %.0f %s (%s) | ratio %.2f | %s\n", mass.c_str(),
                    ziel.c_str(), gemessen, einheit, peer, peerEinheit, peerName, gemessen / peer,
                    erfuellt ? "met" : "not met");
    else
        std::printf("goal | %s | %s | measured %.2f %s | peer - | ratio - | %s\n", mass.c_str(), ziel.c_str(), gemessen,
                    einheit, erfuellt ? "met" : "not met");
    std::fflush(stdout);
    return erfuellt;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    basTools::SetzeMsgBoxZiel([](const QString&, const QString&, int, const std::optional<QStringList>&, int) { return 1; });
    Systemmeldung::SetzeZiel([](const QString& text, QMessageBox::Icon) { std::fprintf(stderr, "%s\n", qPrintable(text)); });

    fs::create_directories(kOrdner);
    struct statvfs sv {};
    const bool gross = argc < 2 || std::string(argv[1]) != "--ohne-50000";
    const double noetig = (gross ? 60000.0 : 10000.0) * 8 * 1024 + 200e6;
    if (statvfs(kOrdner.c_str(), &sv) != 0 || static_cast<double>(sv.f_bavail) * sv.f_frsize < noetig) {
        std::printf("goal | scan of 10,000 new files | >= 2000 files/s | not met: no space\n");
        return 0;
    }

    const fs::path zehn = Fixture(10000);
    const double peer = Tagread(zehn, 10000);

    NeueDatenbank();
    qint64 neu = 0;
    int status = 0;
    const double erst = Scan(zehn, neu, status);
    if (neu != 10000 || status != 1)
        std::fprintf(stderr, "first scan entered %lld titles, status %d\n", static_cast<long long>(neu), status);
    Zeile("first scan of 10,000 files, gathering included", ">= 2000 files/s", 10000 / erst, "files/s", peer, "files/s",
          "bare tagread", 10000 / erst >= 2000);

    const double wieder = Scan(zehn, neu, status);
    if (neu != 0 || status != 1)
        std::fprintf(stderr, "rescan entered %lld titles, status %d\n", static_cast<long long>(neu), status);
    Zeile("unchanged rescan of 10,000 files, gathering included", ">= 10000 files/s", 10000 / wieder, "files/s", peer,
          "files/s", "bare tagread", 10000 / wieder >= 10000);

    if (gross) {
        const fs::path fuenfzig = Fixture(50000);
        NeueDatenbank();
        const double gross50 = Scan(fuenfzig, neu, status);
        if (neu != 50000 || status != 1)
            std::fprintf(stderr, "50,000 scan entered %lld titles, status %d\n", static_cast<long long>(neu), status);
        std::printf("(first scan of 50,000 files: %.1f s, of 10,000 files: %.1f s)\n", gross50, erst);
        Zeile("first scan time of 50,000 / of 10,000 files", "<= 6", gross50 / erst, "x", 0, "", "", gross50 / erst <= 6);
    }
    GibDBFrei();
    return 0;
}
