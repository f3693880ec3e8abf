// Tags written again and again: a file with frames the scan left unread is scanned, then the user
// changes titles through the roads that end in "Song-Tags schreiben" (a rating change, a bulk
// interpreter change, a change in the title editor, a search and replace) and the tags are written
// after each, with a rescan between the writes. After every write mutagen reads, for every field
// the user did not change, the text the file held before the first write, and for every field the
// user changed, the user's value; a scan of the written file stores what the title's row holds.
// The files are built by hand (kept_tags.py) and checked by mutagen before and after.
#include "import/clsScannen.h"
#include "import/clsTagAktionen.h"

#include "DateiAktionenFixture.h"
#include "grids/Bewertungsaenderung.h"
#include "grids/LookupService.h"

#include <QDate>
#include <QLocale>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

using namespace einlesen;
using testsupport::DateiAktionen;
namespace fs = std::filesystem;

namespace {

using Felder = std::map<std::string, std::string>;
using Art = grids::LookupService::Art;

const std::string kSkript = std::string(QUILVAREN_SOURCE_DIR) + "/tests/app/import/kept_tags.py";

std::string Lauf(const std::string& befehl)
{
    std::string out;
    FILE* p = ::popen(befehl.c_str(), "r");
    char puffer[4096];
    while (p && std::fgets(puffer, sizeof puffer, p))
        out += puffer;
    EXPECT_TRUE(p && ::pclose(p) == 0) << befehl << " (the files need python3-mutagen)";
    return out;
}

// The ID3v1 block's texts of the files that have one: each fills its 30 bytes.
const std::string kV1Titel = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
const std::string kV1Interpret = "ZYXWVUTSRQPONMLKJIHGFEDCBA9876";
const std::string kV1Album = "abcdefghijklmnopqrstuvwxyz4567";
const std::string kV1Kommentar = "Comment that is thirty chars!!";

} // namespace

class TagFolge : public DateiAktionen {
protected:
    std::string Datei(const std::string& art, const std::string& name)
    {
        const std::string pfad = (dir.path / "musik" / name).string();
        Lauf("/usr/bin/python3 '" + kSkript + "' make " + art + " '" + pfad + "'");
        return pfad;
    }

    // What mutagen reads: TIT2, TPE1, TALB, TDRC, COMM and the version.
    static Felder Mutagen(const std::string& pfad)
    {
        Felder f;
        std::istringstream in(Lauf("/usr/bin/python3 '" + kSkript + "' read '" + pfad + "'"));
        for (std::string zeile; std::getline(in, zeile);) {
            const std::size_t blank = zeile.find(' ');
            f[zeile.substr(0, blank)] = blank == std::string::npos ? std::string() : zeile.substr(blank + 1);
        }
        return f;
    }

    qint64 Scanne(const std::string& pfad)
    {
        clsScannen scan(DB().TitelDB);
        scan.SongsInDatenbankEintragen({QString::fromStdString(pfad)}, true);
        const jet::Recordset rs =
            DB().TitelDB.OpenRecordset("SELECT TitelID FROM tblTitel WHERE VollerPfad = ?", {jet::Value(pfad)});
        return rs.Eof() ? 0 : rs.GetValue("TitelID").AsInt();
    }

    // The fields a scan stores, of the title's row.
    Felder Zeile(qint64 id)
    {
        const jet::Recordset rs = DB().TitelDB.OpenRecordset(
            "SELECT TagTitel, Interpret, AlbumName, TagJahr, TagKommentar FROM tblTitel "
            "LEFT JOIN tblInterpreten ON tblInterpreten.InterpretID = tblTitel.InterpretID "
            "LEFT JOIN tblAlben ON tblAlben.AlbumID = tblTitel.AlbumID WHERE TitelID = ?",
            {static_cast<long long>(id)});
        Felder f;
        for (const char* feld : {"TagTitel", "Interpret", "AlbumName", "TagJahr", "TagKommentar"}) {
            const jet::Value v = rs.GetValue(feld);
            f[feld] = v.IsNull() ? std::string() : v.AsText();
        }
        return f;
    }

    // What a scan makes of the file now: a copy under the same name in another folder is scanned
    // as a new title, and that title is removed again.
    Felder FrischerScan(const std::string& pfad)
    {
        const fs::path kopie = dir.path / "nochmal" / fs::path(pfad).filename();
        fs::create_directories(kopie.parent_path());
        fs::copy_file(pfad, kopie, fs::copy_options::overwrite_existing);
        const qint64 id = Scanne(kopie.string());
        Felder f = Zeile(id);
        DB().TitelDB.Execute("DELETE FROM tblTitel WHERE TitelID = ?", {static_cast<long long>(id)});
        return f;
    }

    void Schreibe(qint64 id)
    {
        clsTagAktionen schreiber;
        schreiber.TagDGSels({id});
        EXPECT_EQ(schreiber.Ergebnis().geschrieben, 1) << schreiber.Ergebnis().gruende.join('\n').toStdString();
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join('\n').toStdString();
        fehler.clear();
    }

    // The roads, each as it changes the row.
    void Bewertung(qint64 id, int wert)
    {
        grids::Bewertungswerte w;
        w.wert[0] = wert;
        grids::SchreibeBewertungen(DB().TitelDB, {id}, w, basGlobal::JetztAlsText(), basGlobal::DBBenutzer);
    }
    void Setze(qint64 id, const std::string& spalte, const jet::Value& wert)
    {
        DB().TitelDB.Execute("UPDATE tblTitel SET " + spalte + " = ?, \"GeändertAm\" = ?, \"GeändertVon\" = ? "
                             "WHERE TitelID = ?",
                             {wert, basGlobal::JetztAlsText().toStdString(), basGlobal::DBBenutzer.toStdString(),
                              static_cast<long long>(id)});
    }
    // The bulk change and the editor's boxes of a lookup field: the entry found or added.
    void Nachschlag(qint64 id, Art art, const std::string& text)
    {
        grids::LookupService dienst(DB().TitelDB);
        Setze(id, grids::LookupService::TabelleVon(art).schluessel,
              jet::Value(static_cast<long long>(dienst.FindeOderLege(art, text))));
    }
    // Search and replace in a lookup column: the title's text with the part replaced.
    void Ersetze(qint64 id, Art art, const std::string& alt, const std::string& neu)
    {
        const char* feld = art == Art::Interpret ? "Interpret" : "AlbumName";
        std::string text = Zeile(id)[feld];
        const std::size_t an = text.find(alt);
        ASSERT_NE(an, std::string::npos) << text;
        Nachschlag(id, art, text.replace(an, alt.size(), neu));
    }

    static std::string Zusatz()
    {
        return (QStringLiteral(" [") + basGlobal::DBBenutzer + QStringLiteral(", ") +
                QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + QStringLiteral("]"))
            .toStdString();
    }

    // Mutagen reads what is expected (a comment may carry the writer's own suffix), the rescan
    // finds the file unchanged, and a scan of it stores what the row holds.
    void Pruefe(const std::string& pfad, qint64 id, const Felder& erwartet, const std::string& schritt)
    {
        const Felder gelesen = Mutagen(pfad);
        EXPECT_EQ(gelesen.at("version"), "2.3") << schritt;
        for (const auto& [feld, text] : erwartet) {
            const std::string ist = gelesen.at(feld);
            if (feld == "COMM")
                EXPECT_TRUE(ist == text || ist == text + Zusatz()) << schritt << ": COMM " << ist.substr(0, 80);
            else
                EXPECT_EQ(ist.substr(0, 80), text.substr(0, 80)) << schritt << ": " << feld;
        }
        clsScannen scan(DB().TitelDB);
        scan.SongsInDatenbankEintragen({QString::fromStdString(pfad)}, true);
        EXPECT_EQ(scan.ScanZaehler()[3], 0) << schritt << ": the rescan finds the file changed";
        const Felder zeile = Zeile(id);
        const Felder scan2 = FrischerScan(pfad);
        for (const char* feld : {"TagTitel", "Interpret", "AlbumName", "TagJahr"})
            EXPECT_EQ(scan2.at(feld).substr(0, 80), zeile.at(feld).substr(0, 80))
                << schritt << ": a scan of the file stores another " << feld;
        const std::string k = scan2.at("TagKommentar");
        EXPECT_TRUE(k == zeile.at("TagKommentar") || k == zeile.at("TagKommentar") + Zusatz())
            << schritt << ": a scan of the file stores the comment " << k.substr(0, 80);
    }

    // The four roads with a write after each; `zuerst` (the user's own change of a field, and
    // what mutagen then reads) goes with the first.
    void Folge(const std::string& pfad, const std::function<void(qint64, Felder&)>& zuerst = {})
    {
        Felder erwartet;
        for (const auto& [feld, text] : Mutagen(pfad))
            if (feld != "version" && !text.empty())
                erwartet[feld] = text;
        const qint64 id = Scanne(pfad);
        ASSERT_NE(id, 0);

        if (zuerst)
            zuerst(id, erwartet);
        Bewertung(id, 9);
        Schreibe(id);
        Pruefe(pfad, id, erwartet, "after a rating change");

        Nachschlag(id, Art::Interpret, "Neue Band");
        erwartet["TPE1"] = "Neue Band";
        Schreibe(id);
        Pruefe(pfad, id, erwartet, "after a bulk interpreter change");

        Setze(id, "TagJahr", jet::Value(std::string("2001")));
        erwartet["TDRC"] = "2001";
        Schreibe(id);
        Pruefe(pfad, id, erwartet, "after the title editor's year");

        Ersetze(id, Art::Interpret, "Band", "Gruppe");
        erwartet["TPE1"] = "Neue Gruppe";
        Schreibe(id);
        Pruefe(pfad, id, erwartet, "after a search and replace");
    }
};

// Version 2.4 frames the scan leaves out: a title and a comment compressed without their data
// length, a title of 1.5 MB with frame unsynchronisation, a title whose data length is wrong.
// The first write makes them readable; no later write replaces them with the scan's stand-in.
TEST_F(TagFolge, FramesTheScanLeftOutKeepTheirTextsThroughEveryLaterWrite)
{
    for (const char* art : {"nodli", "unsync", "wrongdli"}) {
        SCOPED_TRACE(art);
        Folge(Datei(art, std::string("v24_") + art + "_title.mp3"));
    }
}

// Version 2.2 holds no compressed frames: a title of 1.5 MB under the tag's unsynchronisation,
// with an ID3v1 block of full fields, goes through the same writes.
TEST_F(TagFolge, Version22FramesKeepTheirTextsThroughEveryLaterWrite)
{
    Folge(Datei("v22", "v22.mp3"));
}

// Title, interpreter, album and comment left unread (compressed past the bound) stand in the
// database as the ID3v1 block gives them, 30 characters each. The user's value that begins with
// such a text reaches the file, and stays there through the later writes.
TEST_F(TagFolge, AnEditThatBeginsWithTheId3v1TextReachesTheFile)
{
    const std::string live = " (Live)";
    struct Fall {
        const char* name;
        std::function<void(qint64)> aendere;
        const char* feld;
        std::string wert;
    };
    const std::vector<Fall> faelle = {
        {"title in the title editor",
         [&](qint64 id) { Setze(id, "TagTitel", jet::Value(kV1Titel + live)); }, "TIT2",
         kV1Titel + live},
        {"interpreter in the bulk change",
         [&](qint64 id) { Nachschlag(id, Art::Interpret, kV1Interpret + live); }, "TPE1",
         kV1Interpret + live},
        {"album in search and replace",
         [&](qint64 id) { Ersetze(id, Art::Album, kV1Album, kV1Album + live); }, "TALB",
         kV1Album + live},
        {"comment in the title editor",
         [&](qint64 id) { Setze(id, "TagKommentar", jet::Value(kV1Kommentar + live)); }, "COMM",
         kV1Kommentar + live},
    };
    int n = 0;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const std::string pfad = Datei("v1long", "v1long" + std::to_string(++n) + ".mp3");
        Folge(pfad, [&](qint64 id, Felder& erwartet) {
            fall.aendere(id);
            erwartet[fall.feld] = fall.wert;
        });
    }
}

// Version 2.4 frames the writer keeps unread, each file written twice with a rescan between. A
// kept frame whose field version 2.3 has under another ID (the date, the original year, the
// people) is converted as a readable one is, where it can be read within the bounds; one that
// cannot stays as stored, and no frame of its field stands beside it unless the user set that
// field. Every field has one frame; kept texts have encoding 0 or 1; the row takes a kept value
// only where the user left the field as the scan stored it, and never the kept ratings.
TEST_F(TagFolge, KeptVersion24FramesBecomeVersion23FramesWithoutHidingTheUsersValue)
{
    const char* const kLangerName = "a title that cannot be read under a long name";
    struct Fall {
        const char* art;
        std::string jahr;                      // the user's year, or none
        bool titelAlsDateiname = false;        // the user types the file's name as the title
        std::vector<std::string> zeilen;       // mutagen's frame lines that must be there
        std::vector<std::string> verboten;     // IDs no frame may have (an unreadable one: "? - ID")
        Felder zeile;                          // the row after each write
        const char* dateiname = nullptr;       // the file's base name, where it matters
    };
    const std::vector<Fall> faelle = {
        {"year_nodli", "", false, {"TYER 0 1977"}, {"TDRC"}, {{"TagJahr", "1977"}}},
        {"year_nodli", "1980", false, {"TYER 0 1980"}, {"TDRC"}, {{"TagJahr", "1980"}}},
        {"year_wrongdli", "", false, {"TYER 0 1966"}, {"TDRC"}, {{"TagJahr", "1966"}}},
        {"year_encrypted", "", false, {"? - TDRC"}, {"TYER", "TDRC"}, {{"TagJahr", ""}}},
        {"year_encrypted", "1980", false, {"TYER 0 1980"}, {"TDRC", "? - TDRC"}, {{"TagJahr", "1980"}}},
        {"year_big", "", false, {"TDRC 0 1977"}, {"TYER"}, {{"TagJahr", ""}}},
        {"year_big", "1980", false, {"TYER 0 1980"}, {"TDRC"}, {{"TagJahr", "1980"}}},
        {"tdor", "", false, {"TORY 0 1970"}, {"TDOR"}, {}},
        {"people", "", false, {"IPLS 0 producer:Anna/guitar:B\u00f6b"}, {"TIPL", "TMCL"}, {}},
        // Read, converted and compressed again.
        {"people_dli", "", false, {"IPLS 0 producer:Anna/guitar:B\u00f6b"}, {"TIPL", "TMCL"}, {}},
        {"texts", "", false, {"TIT2 0 Gr\u00fc\u00dfe aus K\u00f6ln", "TALB 1 \u041f\u0440\u0438\u0432\u0435\u0442 \u20ac",
                              "TPE1 1 \u0416\u0438\u0437\u043d\u044c \u0416\u0438\u0437\u043d\u044c \u0416\u0438\u0437\u043d\u044c \u0416\u0438\u0437\u043d\u044c \u0416\u0438\u0437\u043d\u044c \u0416\u0438\u0437\u043d\u044c \u0416\u0438\u0437\u043d"},
         {}, {{"TagTitel", "Gr\u00fc\u00dfe aus K\u00f6ln"}, {"AlbumName", "\u041f\u0440\u0438\u0432\u0435\u0442 \u20ac"}}},
        {"ratings", "", false, {}, {}, {}},
        {"nodli_v1", "", true, {"TIT2 0 x_nodli_v1"}, {}, {{"TagTitel", "x_nodli_v1"}}},
        // The scan's stand-in, the file's name, goes into the ID3v1 block cut to 30 bytes.
        {"title_encrypted", "", false, {"? - TIT2"}, {"TIT2"}, {{"TagTitel", kLangerName}}, kLangerName},
    };
    int n = 0;
    for (const Fall& fall : faelle) {
        const std::string name = fall.titelAlsDateiname ? std::string("x_") + fall.art
                                 : fall.dateiname       ? std::string(fall.dateiname)
                                                        : fall.art + std::to_string(++n);
        SCOPED_TRACE(name + (fall.jahr.empty() ? "" : ", the user's year " + fall.jahr));
        const std::string pfad = Datei(fall.art, name + ".mp3");
        // The scan as the user's "Nein, Standardwerte" leaves it: the default ratings.
        clsScannen erst(DB().TitelDB);
        erst.SongsInDatenbankEintragen({QString::fromStdString(pfad)}, false);
        const qint64 id = Scanne(pfad);
        ASSERT_NE(id, 0);
        const auto bewertungen = [&] {
            const jet::Recordset rs = DB().TitelDB.OpenRecordset(
                "SELECT Vorrang, Def2, Def3, Def4, Def5 FROM tblTitel WHERE TitelID = ?", {static_cast<long long>(id)});
            std::string s;
            for (const char* f : {"Vorrang", "Def2", "Def3", "Def4", "Def5"})
                s += rs.GetValue(f).AsText() + ",";
            return s;
        };
        const std::string bewertet = bewertungen();
        if (!fall.jahr.empty())
            Setze(id, "TagJahr", jet::Value(fall.jahr));
        if (fall.titelAlsDateiname)
            Setze(id, "TagTitel", jet::Value(name));

        for (int mal = 1; mal <= 2; ++mal) {
            SCOPED_TRACE("write " + std::to_string(mal));
            Schreibe(id);
            std::vector<std::string> zeilen;
            std::istringstream in(Lauf("/usr/bin/python3 '" + kSkript + "' frames '" + pfad + "'"));
            for (std::string z; std::getline(in, z);)
                zeilen.push_back(z);
            std::string alle;
            for (const std::string& z : zeilen)
                alle += z.substr(0, 60) + "\n";
            for (const std::string& z : fall.zeilen)
                EXPECT_NE(std::find(zeilen.begin(), zeilen.end(), z), zeilen.end()) << z << " missing in\n" << alle;
            std::map<std::string, int> felder;
            for (const std::string& z : zeilen) {
                const std::string kennung = z.rfind("? - ", 0) == 0 ? z : z.substr(0, 4);
                for (const std::string& v : fall.verboten)
                    EXPECT_NE(kennung, v) << alle;
                // One frame for each field, read or not: the date is TYER, or a TDRC kept unread.
                const std::string id = z.substr(z.rfind("? - ", 0) == 0 ? 4 : 0, 4);
                ++felder[id == "TDRC" ? std::string("TYER") : id];
                if (z[4] == ' ' && z[5] != '-') {
                    EXPECT_TRUE(z[5] == '0' || z[5] == '1') << "a text frame of encoding " << z[5] << "\n" << alle;
                }
            }
            for (const auto& [kennung, anzahl] : felder)
                EXPECT_EQ(anzahl, 1) << kennung << " in\n" << alle;
            const Felder zeile = Zeile(id);
            for (const auto& [feld, wert] : fall.zeile)
                EXPECT_EQ(zeile.at(feld), wert) << feld;
            EXPECT_EQ(bewertungen(), bewertet) << "the row's ratings";
            // The program's reader stores what the row holds (a new scan of the long name's file
            // takes the ID3v1 block's 30 bytes of it).
            const Felder scan = FrischerScan(pfad);
            for (const auto& [feld, wert] : fall.zeile)
                EXPECT_EQ(scan.at(feld), fall.dateiname ? wert.substr(0, 30) : wert)
                    << "a scan of the file stores another " << feld;
            clsScannen neu(DB().TitelDB);
            neu.SongsInDatenbankEintragen({QString::fromStdString(pfad)}, false);
        }
    }
}
