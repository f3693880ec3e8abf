/*
 * Tests the update from a shipped database. Lieferung points QUILVAREN_SHARE_DIR at its own
 * temporary folder for each test and writes _ZQUpdt.mdb there. The fixture fills the main database
 * with sample rows plus data the new schema cannot hold, and sets a delete password.
 * Migration::PruefeUpdate decides whether an update is waiting. Migration::Updaten carries the
 * rows over and returns an Ergebnis with the outcome and the losses per table. SetzeSchrittFehler
 * and Rueckmeldung let the tests fail or cancel a run partway.
 */
#include "Lieferung.h"
#include "Pflegeumgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/upkeep/Migration.h"
#include "core/dialogs/frmUpdate.h"
#include "core/texts/Sprachtexte.h"

#include "jet/Error.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <fstream>

namespace {

using pflege::Lieferung;
using pflege::PflegeTest;

class MigrationTest : public PflegeTest {
protected:
    void SetUp() override
    {
        PflegeTest::SetUp();
        FuelleBeispiel();
        // The list row is one loss and LCNR = 5 is another. The frmTitelliste row is not carried
        // over (see the tblUserFormDaten check below). tblTitelLog is emptied so the test can show
        // that the shipped row is removed even when the old table had none.
        Sql("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (2, 'Liste');"   // refused by the new unique index
            "UPDATE tblAlben SET LCNR = 5;"
            "INSERT INTO tblUserFormDaten (UserName, Formular, SonstigeWerte) VALUES ('Quilvaren', 'frmTitelliste', 'x');"
            "DELETE FROM tblTitelLog;");
        LoeschPasswort::Setze(QStringLiteral("Geheim-1"), QStringLiteral("F?"), QStringLiteral("A"));
    }
    Lieferung lieferung;
};

TEST_F(MigrationTest, WaitsOnlyForAHigherSchemaVersion)
{
    EXPECT_FALSE(Migration::PruefeUpdate());
    lieferung.Lege(1);
    EXPECT_FALSE(Migration::PruefeUpdate());
    // The first file is removed so Lege(2) builds a new file rather than reusing it.
    std::remove(lieferung.Pfad().c_str());
    lieferung.Lege(2);
    EXPECT_TRUE(Migration::PruefeUpdate());
    // A damaged shipped file waits for nothing; the start goes on.
    std::ofstream(lieferung.Pfad(), std::ios::trunc) << std::string(4096, 'x');
    EXPECT_FALSE(Migration::PruefeUpdate());
}

TEST_F(MigrationTest, CarriesEveryCommonTableAndReportsWhatItCouldNotTake)
{
    lieferung.Lege();
    const Migration::Ergebnis e = Migration::Updaten();
    ASSERT_TRUE(e.erfolg) << e.fehler.toStdString();
    ASSERT_TRUE(DB().TitelDB.IsOpen());

    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE Neu = 7"), 3);   // the new column at its default
    EXPECT_EQ(Text("SELECT group_concat(TagTitel) FROM (SELECT TagTitel FROM tblTitel ORDER BY TitelID)"), "A,B,C");
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblListenTitel WHERE ListenID = 1"), 2);   // keys kept
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblListen"), 1);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitelLog"), 0);   // emptied, though the old table was empty
    EXPECT_EQ(Text("SELECT \"1031_TipTexte\" FROM tblTips"), "Neuer Tipp");
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblNeu"), 1);
    EXPECT_EQ(Text("SELECT group_concat(Formular) FROM (SELECT Formular FROM tblUserFormDaten ORDER BY Formular)"),
              "frmLöschPW,frmMain");
    EXPECT_TRUE(LoeschPasswort::PasswortStimmt(QStringLiteral("Geheim-1")));
    EXPECT_FALSE(Option(0).isEmpty());
    EXPECT_EQ(Option(9), QStringLiteral("1;0;0;0"));

    // One row is lost, the duplicate 'Liste', and one column is lost, LCNR in tblAlben.
    EXPECT_EQ(e.NichtUebernommeneZeilen(), 1);
    EXPECT_EQ(e.NichtUebernommeneSpalten(), 1);
    const auto alben = std::find_if(e.tabellen.begin(), e.tabellen.end(), [](const auto& t) { return t.tabelle == "tblAlben"; });
    ASSERT_NE(alben, e.tabellen.end());
    EXPECT_EQ(alben->fehlendeSpalten, std::vector<std::string>{"LCNR"});
    // tblTips gets no report entry, even though the shipped tip text is what is read back.
    EXPECT_TRUE(std::none_of(e.tabellen.begin(), e.tabellen.end(), [](const auto& t) { return t.tabelle == "tblTips"; }));

    // The previous database stays beside it, whole.
    Datenbankdatei::Handle alt = Datenbankdatei::Oeffne(Pfad(QStringLiteral("_ZQ_old.mdb")).toStdString(), "", true);
    EXPECT_EQ(Datenbankdatei::Zahl(alt.get(), "SELECT count(*) FROM tblListen"), 2);
    EXPECT_EQ(Datenbankdatei::Zahl(alt.get(), "SELECT sum(LCNR) FROM tblAlben"), 5);
    EXPECT_FALSE(QFileInfo::exists(Pfad(QStringLiteral("_ZQUpdt.mdb"))));
    EXPECT_FALSE(Migration::PruefeUpdate());   // done once, not at every start
}

TEST_F(MigrationTest, ARerunAfterAFailureDuplicatesNothing)
{
    lieferung.Lege();
    const auto vorher = Bestand();
    // The hook gets each step's name. Throwing at the tblTitelLog step fails the run after earlier
    // tables were done, yet every counted row stays as before and the update still waits.
    Migration::SetzeSchrittFehler([](const std::string& s) {
        if (s == "Tabelle tblTitelLog")
            throw std::runtime_error("abgestuerzt");
    });
    Migration::Ergebnis e = Migration::Updaten();
    EXPECT_FALSE(e.erfolg);
    EXPECT_EQ(e.fehler, QStringLiteral("abgestuerzt"));
    ASSERT_TRUE(DB().TitelDB.IsOpen());
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_TRUE(Migration::PruefeUpdate());

    // Another connection on the database: refused, nothing touched. The start has the language
    // database open by then.
    DB().ZQSprachen.Open("Data Source=" QUILVAREN_BINARY_DIR "/share/quilvaren/_ZQSprachen.mdb;Mode=Read");
    Migration::SetzeSchrittFehler({});
    {
        // The other connection closes at the end of this block, so the third run can succeed. Its
        // counts equal the earlier ones, so no failed run left duplicates.
        jet::Connection andere;
        andere.Open("Data Source=" + Hauptdatei().toStdString());
        e = Migration::Updaten();
        EXPECT_FALSE(e.erfolg);
    }
    // Told by the language table's sentence for the cause.
    ASSERT_FALSE(Sprachtexte::Text(QStringLiteral("jet"), jet::errDatabaseInUse).isEmpty());
    EXPECT_TRUE(e.fehler.startsWith(Sprachtexte::Text(QStringLiteral("jet"), jet::errDatabaseInUse))) << e.fehler.toStdString();
    EXPECT_EQ(Bestand(), vorher);

    e = Migration::Updaten();
    ASSERT_TRUE(e.erfolg) << e.fehler.toStdString();
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), vorher.at("tblTitel"));
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblListenTitel"), vorher.at("tblListenTitel"));
}

TEST_F(MigrationTest, WindowRunsItShowsTheLossAndCanBeCancelled)
{
    lieferung.Lege();
    {
        frmUpdate fenster;
        // Stopping Timer1 stops the window from starting on its own; Updaten is called directly
        // instead.
        fenster.Timer1()->stop();
        fenster.Updaten();
        EXPECT_TRUE(fenster.Ergebnis().erfolg);
        EXPECT_EQ(fenster.result(), QDialog::Accepted);
        EXPECT_EQ(fenster.lblGefunden()->text().toInt(), static_cast<int>(fenster.Ergebnis().tabellen.size()));
        ASSERT_FALSE(meldungen.empty());
        // Systemmeldung stores the QMessageBox icon, so a warning means some data was lost.
        EXPECT_EQ(meldungen.back().art, QMessageBox::Warning);
    }
    // Cancelled while copying: the old database stays in use.
    GibDBFrei();
    std::remove(Pfad(QStringLiteral("ZQ.mdb")).toStdString().c_str());
    // The old database is put back as ZQ.mdb after GibDBFrei released the file.
    std::rename(Pfad(QStringLiteral("_ZQ_old.mdb")).toStdString().c_str(), Pfad(QStringLiteral("ZQ.mdb")).toStdString().c_str());
    DB().TitelDB.Open("Data Source=" + Hauptdatei().toStdString());
    // A recursive CTE adds 20000 titles, so 3 + 20000 = 20003 rows must remain after the cancel.
    Sql("INSERT INTO tblTitel (Dateiname, VollerPfad) SELECT 'x' || value, '/x/' || value FROM "
        "(WITH RECURSIVE n(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM n WHERE value < 20000) SELECT value FROM n)");
    Migration::Rueckmeldung rueck;
    // abbrechen always answers true, so the run ends with abgebrochen set and the old database
    // still open.
    rueck.abbrechen = [] { return true; };
    const Migration::Ergebnis e = Migration::Updaten(rueck);
    EXPECT_FALSE(e.erfolg);
    EXPECT_TRUE(e.abgebrochen);
    EXPECT_TRUE(DB().TitelDB.IsOpen());
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), 20003);
}

} // namespace
