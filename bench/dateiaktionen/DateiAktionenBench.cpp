// What the user waits for after pressing the actions dialog's button (the dialog shown, with its
// progress bar and info line, as the user sees it):
//  - tag writing (ID3v1 block, ID3v2.3 tag with the ratings frame, the row's update) over 1,000
//    synthesised MP3 files of 0.3 to 4 MB (a quarter with a cover picture), their titles in an
//    encrypted main database on disk; peer: a bare copy of the same bytes into a temporary file,
//    fsync and rename, per file, the folder flushed at the end;
//  - copying titles of 200 MB into the copy folder; peer: `cp` of the same files, then `sync`.
// Disk figures wander with whatever else the machine writes, so ours and the peers take turns:
// tag writing over eight slices of 125 files (the sums count), copying in five rounds each (the
// medians count).
// Goals: tag writing at most 1.3 times its peer, copying at most 1.5 times its peer.
#include "Benchdaten.h"

#include "core/db/DataEnvironment.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/upkeep/Laufjournal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"
#include "import/clsSoundFileCopy.h"
#include "import/clsTagAktionen.h"
#include "import/frmAktionenAnzeigen.h"

#include "grids/ITitelAuswahl.h"

#include <QApplication>

#include <algorithm>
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

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The grid's selection as the actions dialog sees it.
class Auswahl : public QObject, public ITitelAuswahl {
    Q_OBJECT
    Q_INTERFACES(ITitelAuswahl)
public:
    QVector<qint64> titel;
    jet::Recordset rs;
    QVector<qint64> AusgewaehlteTitel() const override { return titel; }
    jet::Recordset& TitelRecordset() override { return rs; }
    void AktualisiereGitter() override {}
};

// Opens the actions dialog on the selection, presses its button and waits for the run's end.
// Returns the seconds from the press to the dialog's final state.
double LaufImDialog(Auswahl& auswahl, int aktion, bool& fertig)
{
    frmAktionenAnzeigen dialog;
    dialog.setProperty("Auswahl", QVariant::fromValue<QObject*>(&auswahl));
    dialog.setProperty("Aktion", aktion);
    dialog.show();
    // The user sees the dialog drawn before pressing its button: its first paint is not part of the run.
    for (const auto bis = Uhr::now() + std::chrono::milliseconds(100); Uhr::now() < bis;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto t0 = Uhr::now();
    dialog.cmdAktion_Click();
    if (aktion == 1)
        ::sync();   // as the peer's: what the copy left in the cache is on disk
    const double s = Sekunden(t0);
    fertig = dialog.AktuellerZustand() == frmAktionenAnzeigen::Zustand::Fertig;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
        // A user folder of its own: the runs record their temporary files on its run journal, as
        // in the program.
        fs::create_directories(arbeit / "heim");
        qputenv("QUILVAREN_HOME", QByteArray::fromStdString((arbeit / "heim").string()));
        Laufjournal::Aktiviere();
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

        // Tag writing through the dialog. The disk's speed wanders with whatever else the machine
        // writes, so ours and the peer take turns over eight slices of 125 files (peer first, then
        // ours first, and so on) and each side's sum counts.
        Auswahl auswahl;
        bool fertig = false;
        double unsere = 0, peer = 0;
        constexpr int kScheiben = 8;
        for (int k = 0; k < kScheiben; ++k) {
            const int von = static_cast<int>(quellen.size()) * k / kScheiben;
            const int bis = static_cast<int>(quellen.size()) * (k + 1) / kScheiben;
            const auto peerlauf = [&] {
                ::sync();
                const auto t = Uhr::now();
                for (int i = von; i < bis; ++i)
                    KopiereSyncBenenne(arbeit / "peer" / quellen[static_cast<std::size_t>(i)].filename());
                SyncOrdner(arbeit / "peer");
                return Sekunden(t);
            };
            const auto unserlauf = [&] {
                ::sync();
                auswahl.titel = titel.mid(von, bis - von);
                const double s = LaufImDialog(auswahl, 0, fertig);
                if (!fertig)
                    std::fprintf(stderr, "tag writing did not finish\n");
                return s;
            };
            double p = 0, u = 0;
            if (k % 2 == 0) {
                p = peerlauf();
                u = unserlauf();
            } else {
                u = unserlauf();
                p = peerlauf();
            }
            std::printf("tag writing, files %d to %d: %.3f s; peer %.3f s\n", von + 1, bis, u, p);
            unsere += u;
            peer += p;
        }
        benchdaten::Ziel z(tagMessung, "s", unsere, peer, "copy, fsync and rename per file");
        z.hoechstensMalPeer = 1.3;
        alle &= benchdaten::DruckeZiel(z);

        // Copying: titles of 200 MB, in the order of the selection.
        QVector<qint64> kopieAuswahl;
        QStringList dateien;
        std::uintmax_t bytes = 0;
        for (std::size_t i = 0; i < quellen.size() && bytes < 200'000'000ULL; ++i) {
            kopieAuswahl << titel[static_cast<int>(i)];
            dateien << QString::fromStdString((arbeit / "tags" / quellen[i].filename()).string());
            bytes += fs::file_size(arbeit / "tags" / quellen[i].filename());
        }
        auswahl.titel = kopieAuswahl;
        basTools::SetzeOption(19, QString::fromStdString((arbeit / "kopien").string()));
        std::vector<double> kopien, cps;
        for (int runde = 0; runde < 5; ++runde) {
            fs::remove_all(arbeit / "cp");
            fs::create_directories(arbeit / "cp");
            std::string befehl = "cp";
            for (const QString& d : dateien)
                befehl += " '" + d.toStdString() + "'";
            befehl += " '" + (arbeit / "cp").string() + "/' && sync";
            ::sync();
            auto t0 = Uhr::now();
            if (std::system(befehl.c_str()) != 0)
                std::fprintf(stderr, "cp failed\n");
            cps.push_back(Sekunden(t0));

            fs::remove_all(arbeit / "kopien");
            ::sync();
            kopien.push_back(LaufImDialog(auswahl, 1, fertig));
            if (!fertig)
                std::fprintf(stderr, "the copy did not finish\n");
            std::printf("copy round %d: %.3f s; cp and sync %.3f s\n", runde + 1, kopien.back(), cps.back());
        }
        benchdaten::Ziel k(kopieMessung + " (" + std::to_string(kopieAuswahl.size()) + " files, " +
                               std::to_string(bytes / 1000000) + " MB)",
                           "s", Median(kopien), Median(cps), "cp, then sync");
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

#include "DateiAktionenBench.moc"
