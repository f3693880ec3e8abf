// The generated library holds the rows that the program's scan makes of the fixture's files: a
// small fixture is made, its files are scanned into the generated database emptied of its titles
// (so the lookups are the same), and every column the scan takes from a file is compared with the
// generated row of the same path. Sizes, playing times, dates, ratings and tempo are the library's
// own; of those only the kind of value (number, text) is compared.
#include "Benchdaten.h"

#include "import/clsScannen.h"
#include "jet/Connection.h"
#include "jet/Recordset.h"
#include "support/TempDir.h"

#include <QStringList>

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Per path: each compared column as SQL's quote() of it, so NULL, '' and numbers stay apart.
using Zeilen = std::map<std::string, std::map<std::string, std::string>>;

const std::vector<std::string> kWerte = {"Dateiname", "SFTyp", "TagTitel", "TagInterpret", "TagAlbum", "TagJahr",
                                         "TagKomponist", "TagKommentar", "i.Interpret", "a.AlbumName", "k.Komponist",
                                         "g.Genre"};
const std::vector<std::string> kArten = {"\"Größe\"", "ErzeugtDatum", "LetztesAbspiel", "EingelesenAm", "Vorrang",
                                         "Def2", "Def3", "Def4", "Def5", "BPM", "DauerInSeks"};

Zeilen Lies(jet::Connection& db)
{
    std::string sql = "SELECT t.VollerPfad";
    for (const std::string& s : kWerte)
        sql += ", quote(" + s + ")";
    for (const std::string& s : kArten)
        sql += ", typeof(t." + s + ")";
    sql += " FROM tblTitel t LEFT JOIN tblInterpreten i ON i.InterpretID = t.InterpretID LEFT JOIN tblAlben a ON "
           "a.AlbumID = t.AlbumID LEFT JOIN tblKomponisten k ON k.KomponistID = t.KomponistID LEFT JOIN tblID3Genres g "
           "ON g.GenreID = t.GenreID";
    Zeilen z;
    jet::Recordset rs = db.OpenRecordset(sql);
    for (; !rs.Eof(); rs.MoveNext()) {
        auto& zeile = z[rs.Fields(0).GetValue().AsText()];
        for (std::size_t i = 0; i < kWerte.size(); ++i)
            zeile[kWerte[i]] = rs.Fields(static_cast<int>(i + 1)).GetValue().AsText();
        for (std::size_t i = 0; i < kArten.size(); ++i)
            zeile["typeof " + kArten[i]] = rs.Fields(static_cast<int>(kWerte.size() + i + 1)).GetValue().AsText();
    }
    return z;
}

TEST(BestandScan, GenerierteZeilenSindDieDesScans)
{
    testsupport::TempDir dir("bestandscan");
    setenv("QUILVAREN_BENCH_DATA", dir.path.c_str(), 1);
    // 24 titles hold every kind of file the fixture makes (checked below).
    const benchdaten::Bestand b{1, 24, 50};
    const fs::path generiert = benchdaten::Hauptdatenbank(b);
    benchdaten::TitelDateien(b);

    std::set<std::string> arten;
    QStringList dateien;
    for (long long id = 1; id <= b.titel; ++id) {
        const benchdaten::TitelTags t = benchdaten::TagsVon(b, id);
        static const char* const bild[] = {"ohne Bild", "Bild vorn", "Bild hinten", "Bild allein"};
        if (t.ogg) {
            arten.insert(std::string("Ogg ") + bild[static_cast<int>(t.bild)] +
                         (t.bild == benchdaten::Bild::Keins ? "" : t.gepackt ? " ohne =" : " mit =="));
        } else {
            const std::string v = "ID3v2." + std::to_string(t.id3Version);
            arten.insert(v);
            arten.insert(std::string("MP3 ") + bild[static_cast<int>(t.bild)]);
            if (t.utf16)
                arten.insert(v + " UTF-16");
            if (t.gepackt)
                arten.insert(v + " gepackt");
        }
        dateien.append(QString::fromStdString(benchdaten::TitelPfad(b, id).string()));
    }
    EXPECT_EQ(arten, (std::set<std::string>{"ID3v2.3", "ID3v2.4", "ID3v2.3 UTF-16", "ID3v2.4 UTF-16", "ID3v2.3 gepackt",
                                            "ID3v2.4 gepackt", "MP3 ohne Bild", "MP3 Bild vorn", "MP3 Bild hinten",
                                            "MP3 Bild allein", "Ogg ohne Bild", "Ogg Bild hinten mit ==",
                                            "Ogg Bild hinten ohne ="}));

    const fs::path kopie = dir.path / "scan.mdb";
    benchdaten::KopiereDatenbank(b, kopie);
    jet::Connection db;
    db.Open("Data Source=" + kopie.string() + ";Jet OLEDB:Database Password=" + benchdaten::Schluessel());
    const Zeilen erwartet = Lies(db);
    ASSERT_EQ(erwartet.size(), static_cast<std::size_t>(b.titel));
    db.Execute("DELETE FROM tblTitel");

    einlesen::clsScannen scan(db);
    scan.SongsInDatenbankEintragen(dateien, false);
    ASSERT_EQ(scan.Ergebnis(), einlesen::clsScannen::Alle) << scan.Grund().toStdString();
    for (const auto& f : scan.Fehlschlaege())
        ADD_FAILURE() << f.pfad.toStdString() << ": " << f.grund.toStdString();
    const Zeilen gescannt = Lies(db);
    ASSERT_EQ(gescannt.size(), erwartet.size());
    for (const auto& [pfad, zeile] : erwartet) {
        ASSERT_TRUE(gescannt.count(pfad)) << pfad;
        for (const auto& [spalte, wert] : zeile) {
            // A long text (a picture as text) is cut in the message.
            const std::string gelesen = gescannt.at(pfad).at(spalte);
            if (gelesen != wert)
                ADD_FAILURE() << fs::path(pfad).filename().string() << ", " << spalte << ": scanned "
                              << gelesen.substr(0, 120) << " (" << gelesen.size() << " chars), generated "
                              << wert.substr(0, 120) << " (" << wert.size() << " chars)";
        }
    }
}

} // namespace
