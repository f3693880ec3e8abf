// What the user waits for after pressing the actions dialog's button:
//  - tag writing (ID3v1 block, ID3v2.3 tag with the ratings frame, the row's update) over 1,000
//    synthesised MP3 files of 0.3 to 4 MB, their titles in an encrypted main database on disk;
//    peer: a bare copy of the same bytes into a temporary file, fsync and rename, per file;
//  - copying titles of 200 MB into the copy folder; peer: `cp` of the same files, then `sync`.
// Goals: tag writing at most 1.3 times its peer, copying at most 1.5 times its peer.
#include "Benchdaten.h"

#include "core/DataEnvironment.h"
#include "core/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/frmMsgBox.h"
#include "import/clsSoundFileCopy.h"
#include "import/clsTagAktionen.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

namespace {

double Sekunden(Uhr::time_point a) { return std::chrono::duration<double>(Uhr::now() - a).count(); }

void Kopiere(const fs::path& von, const fs::path& nach)
{
    fs::copy_file(von, nach, fs::copy_options::overwrite_existing);
}

// The peer of a tag rewrite: the file's bytes into a temporary file beside it, fsync, rename.
void KopiereSyncBenenne(const fs::path& datei)
{
    const std::string temp = datei.string() + ".tmp";
    const int in = ::open(datei.c_str(), O_RDONLY);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    static char puffer[1 << 16];
    for (ssize_t n; (n = ::read(in, puffer, sizeof puffer)) > 0;)
        if (::write(out, puffer, static_cast<std::size_t>(n)) != n)
            std::abort();
    ::fsync(out);
    ::close(out);
    ::close(in);
    ::rename(temp.c_str(), datei.c_str());
}

void SyncOrdner(const fs::path& ordner)
{
    const int d = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(d);
    ::close(d);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    basTools::SetzeMsgBoxZiel([](const QString&, const QString&, int, const std::optional<QStringList>&, int) { return 0; });
    int fehler = 0;
    Systemmeldung::SetzeZiel([&](const QString& t, QMessageBox::Icon) {
        if (++fehler < 5)
            std::fprintf(stderr, "%s\n", t.toUtf8().constData());
    });
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");

    const std::string tagMessung = "tag writing, 1,000 MP3 files of 0.3 to 4 MB";
    const std::string kopieMessung = "copying 200 MB of titles into the copy folder";
    bool alle = true;
    try {
        const std::vector<fs::path> quellen = benchdaten::Mp3Dateien(1, 1000);
        std::uintmax_t summe = 0;
        for (const fs::path& q : quellen)
            summe += fs::file_size(q);
        const fs::path arbeit = benchdaten::Ordner() / "dateiaktionen";
        fs::remove_all(arbeit);
        fs::create_directories(arbeit / "tags");
        fs::create_directories(arbeit / "peer");
        benchdaten::PruefePlatz(arbeit, summe * 2 + 400'000'000ULL);

        const benchdaten::Bestand bestand;
        benchdaten::KopiereDatenbank(bestand, arbeit / "zq.mdb");
        DB().TitelDB.Open("Data Source=" + (arbeit / "zq.mdb").string() + ";Jet OLEDB:Database Password=" +
                          benchdaten::Schluessel());

        // Our files and the peer's: separate copies of the same bytes.
        QVector<qint64> titel;
        DB().TitelDB.BeginTrans();
        for (std::size_t i = 0; i < quellen.size(); ++i) {
            const fs::path ziel = arbeit / "tags" / quellen[i].filename();
            Kopiere(quellen[i], ziel);
            Kopiere(quellen[i], arbeit / "peer" / quellen[i].filename());
            DB().TitelDB.Execute("INSERT INTO tblTitel (Dateiname, VollerPfad, SFTyp, TagTitel, TagJahr, Vorrang, Def2, "
                                 "Def3, Def4, Def5, InterpretID, AlbumID, GenreID) VALUES (?, ?, 'mp3', ?, '2001', 7, 3, 5, "
                                 "9, 1, (SELECT MIN(InterpretID) FROM tblInterpreten), (SELECT MIN(AlbumID) FROM tblAlben), 17)",
                                 {quellen[i].stem().string(), ziel.string(), "Titel " + std::to_string(i)});
            titel << DB().TitelDB.LastInsertId();
        }
        DB().TitelDB.CommitTrans();
        ::sync();

        auto t0 = Uhr::now();
        einlesen::clsTagAktionen schreiber;
        schreiber.TagDGSels(titel);
        const double unsere = Sekunden(t0);
        if (schreiber.Ergebnis().geschrieben != static_cast<int>(titel.size()))
            std::fprintf(stderr, "only %d of %d written\n", schreiber.Ergebnis().geschrieben,
                         static_cast<int>(titel.size()));
        ::sync();

        t0 = Uhr::now();
        for (const fs::path& q : quellen)
            KopiereSyncBenenne(arbeit / "peer" / q.filename());
        SyncOrdner(arbeit / "peer");
        const double peer = Sekunden(t0);
        benchdaten::Ziel z(tagMessung, "s", unsere, peer, "copy, fsync and rename per file");
        z.hoechstensMalPeer = 1.3;
        alle &= benchdaten::DruckeZiel(z);

        // Copying: titles of 200 MB, in the order of the selection.
        QVector<qint64> auswahl;
        QStringList dateien;
        std::uintmax_t bytes = 0;
        for (std::size_t i = 0; i < quellen.size() && bytes < 200'000'000ULL; ++i) {
            auswahl << titel[static_cast<int>(i)];
            dateien << QString::fromStdString((arbeit / "tags" / quellen[i].filename()).string());
            bytes += fs::file_size(arbeit / "tags" / quellen[i].filename());
        }
        basTools::SetzeOption(19, QString::fromStdString((arbeit / "kopien").string()));
        ::sync();
        t0 = Uhr::now();
        einlesen::clsSoundFileCopy kopierer;
        int ende = -1;
        QObject::connect(&kopierer, &einlesen::clsSoundFileCopy::Meldung, [&](int was, const QString&) {
            if (was == 1 || was == 2)
                ende = was;
        });
        kopierer.SongsCopy(auswahl);
        ::sync();
        const double kopie = Sekunden(t0);
        if (ende != 2)
            std::fprintf(stderr, "the copy did not finish\n");

        fs::create_directories(arbeit / "cp");
        std::string befehl = "cp";
        for (const QString& d : dateien)
            befehl += " '" + d.toStdString() + "'";
        befehl += " '" + (arbeit / "cp").string() + "/' && sync";
        t0 = Uhr::now();
        if (std::system(befehl.c_str()) != 0)
            std::fprintf(stderr, "cp failed\n");
        const double cp = Sekunden(t0);
        benchdaten::Ziel k(kopieMessung + " (" + std::to_string(auswahl.size()) + " files)", "s", kopie, cp, "cp, then sync");
        k.hoechstensMalPeer = 1.5;
        alle &= benchdaten::DruckeZiel(k);

        DB().TitelDB.Close();
        fs::remove_all(arbeit);
    } catch (const benchdaten::KeinPlatz&) {
        benchdaten::DruckeKeinPlatz(tagMessung, "<= 1.3 x peer");
        benchdaten::DruckeKeinPlatz(kopieMessung, "<= 1.5 x peer");
        return 0;
    }
    return alle ? 0 : 1;
}
