/*
 * Sets up the shared fixture for the upkeep tests. SetUp resets global state and catches both
 * message paths in meldungen. System messages are stored with their QMessageBox icon. The
 * program's own message box is stored as 100 + type and answered from antworten. TearDown clears
 * every hook the tests may have set. The helpers fill sample data, read single values, count rows
 * that must never be lost, and run the startup upkeep again.
 */
#include "Pflegeumgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/upkeep/Komprimierung.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/upkeep/Migration.h"
#include "core/start/Startablauf.h"
#include "core/upkeep/Startpflege.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"

#include "jet/FileSwap.h"

namespace pflege {

void PflegeTest::SetUp()
{
    MitHauptdatenbank::SetUp();
    basGlobal::DBPasswort.clear();
    basGlobal::EntwicklerModus = false;
    basGlobal::HauptfensterGeladen = false;
    meldungen.clear();
    antworten.clear();
    // art holds the QMessageBox::Icon value, so a test can check for Warning or Critical.
    Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon symbol) {
        meldungen.push_back({text, static_cast<int>(symbol)});
    });
    // Adding 100 keeps these apart from icon values, so type 3 is stored as 103. Answers are taken
    // from the front in turn, and 0 is returned once the list is empty.
    basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int typ, const std::optional<QStringList>&, int) {
        meldungen.push_back({text, 100 + typ});
        if (antworten.empty())
            return 0;
        const int a = antworten.front();
        antworten.erase(antworten.begin());
        return a;
    });
}

void PflegeTest::TearDown()
{
    // The hooks are reset before the base teardown so that none leaks into the next test.
    basTools::SetzeMsgBoxZiel({});
    LoeschPasswort::SetzeDialoge({});
    Komprimierung::SetzeLeerenFehler({});
    Migration::SetzeSchrittFehler({});
    Startpflege::SetzeMixerKnopf({});
    jet::SetSwapFaultHook({});
    MitHauptdatenbank::TearDown();
}

void PflegeTest::FuelleBeispiel()
{
    // Three titles by one artist on one album, list 1 holding titles 1 and 3, a saved search, play
    // logs from one and two days ago, event logs 'alt1' and 'alt2', two genres and a tip in two
    // languages.
    Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (1, 'Band');"
        "INSERT INTO tblAlben (AlbumID, AlbumName) VALUES (1, 'Platte');"
        "INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, InterpretID, AlbumID) VALUES "
        " (1, 'a.mp3', '/m/a.mp3', 'A', 1, 1), (2, 'b.mp3', '/m/b.mp3', 'B', 1, 1), (3, 'c.mp3', '/m/c.mp3', 'C', 1, 1);"
        "INSERT INTO tblListen (ListenID, ListenTitel) VALUES (1, 'Liste');"
        "INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (1, 1), (1, 3);"
        "INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES ('Suche', 'x\r\nWHERE Vorrang>3', 2);"
        "INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (1, datetime('now','localtime','-1 day')),"
        " (2, datetime('now','localtime','-2 days'));"
        "INSERT INTO tblLogs (UserName, LogZeit, Ort, LogDaten) VALUES ('Quilvaren', datetime('now','localtime'), 'Test', 'alt1'),"
        " ('Quilvaren', datetime('now','localtime'), 'Test', 'alt2');"
        "INSERT INTO tblID3Genres (GenreID, Genre) VALUES (0, 'Blues'), (1, 'Classic Rock');"
        "INSERT INTO tblTips (\"1031_TipTexte\", \"1033_TipTexte\") VALUES ('Tipp', 'Tip');");
    // Option 9 is one value the migration test expects to survive.
    Option(9, QStringLiteral("1;0;0;0"));
    Option(13, QStringLiteral("0;0;0"));
}

long long PflegeTest::Zahl(const std::string& sql)
{
    // This reads the first field of the first row with no Eof check, so it expects queries that
    // always return a row, such as count(*).
    return DB().TitelDB.OpenRecordset(sql, {}, jet::LockType::ReadOnly).Fields(0).GetValue().AsInt();
}

std::string PflegeTest::Text(const std::string& sql)
{
    jet::Recordset rs = DB().TitelDB.OpenRecordset(sql, {}, jet::LockType::ReadOnly);
    return rs.Eof() ? std::string("<none>") : rs.Fields(0).GetValue().AsText();
}

std::map<std::string, long long> PflegeTest::Bestand()
{
    // tblCrossquery counts only 'Suche' and tblLogs only the 'alt' rows. Rows that the code under
    // test adds or removes there therefore do not change the counts.
    return {{"tblTitel", Zahl("SELECT count(*) FROM tblTitel")},
            {"tblListen", Zahl("SELECT count(*) FROM tblListen")},
            {"tblListenTitel", Zahl("SELECT count(*) FROM tblListenTitel")},
            {"tblCrossquery", Zahl("SELECT count(*) FROM tblCrossquery WHERE SuchName = 'Suche'")},
            {"tblTitelLog", Zahl("SELECT count(*) FROM tblTitelLog")},
            {"tblLogs", Zahl("SELECT count(*) FROM tblLogs WHERE LogDaten LIKE 'alt%'")}};
}

void PflegeTest::Neustart()
{
    // The file is released and opened again before the start upkeep runs, as a real start would do
    // on the same file.
    GibDBFrei();
    DB().TitelDB.Open("Data Source=" + Hauptdatei().toStdString());
    Startablauf::FuehreStartpflegeAus();
    ASSERT_TRUE(DB().TitelDB.IsOpen());
}

QString PflegeTest::Option(int n) { return basTools::HoleOption(n); }
void PflegeTest::Option(int n, const QString& wert) { basTools::SetzeOption(n, wert); }

} // namespace pflege
