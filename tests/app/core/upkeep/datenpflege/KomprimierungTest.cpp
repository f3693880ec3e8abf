#include "Pflegeumgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/upkeep/Komprimierung.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"

#include "jet/Error.h"
#include "jet/FileSwap.h"

#include "support/VolleTemporaerdateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

using pflege::PflegeTest;

// Builds a timestamp `tage` days before today, e.g. Vor(3) gives the date three days back followed
// by " 12:00:00"; Vor(0, "00:00:01") is today one second past midnight.
QString Vor(int tage, const char* zeit = "12:00:00")
{
    return QDate::currentDate().addDays(-tage).toString(QStringLiteral("yyyy-MM-dd ")) + QString::fromUtf8(zeit);
}

TEST_F(PflegeTest, CompactionFailingAtEachStepLeavesTheDatabaseAsItWas)
{
    FuelleBeispiel();
    const auto vorher = Bestand();
    // Each of the five swap steps fails once in turn; option 1 is set back and meldungen cleared
    // every round, so each round checks only its own outcome.
    for (jet::SwapStep schritt : {jet::SwapStep::CreateTemp, jet::SwapStep::Write, jet::SwapStep::Verify,
                                  jet::SwapStep::SyncFile, jet::SwapStep::Rename}) {
        Option(1, QStringLiteral("2020-01-01 00:00:00"));
        meldungen.clear();
        {
            jet::ScopedSwapFault fehler(schritt, EIO);
            // A refused compaction must keep the connection open, the rows and option 1 unchanged,
            // and show exactly one critical message.
            EXPECT_FALSE(Komprimierung::KomprimiereDB(true)) << static_cast<int>(schritt);
        }
        ASSERT_TRUE(DB().TitelDB.IsOpen());
        EXPECT_EQ(Bestand(), vorher);
        EXPECT_EQ(Option(1), QStringLiteral("2020-01-01 00:00:00"));
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].art, QMessageBox::Critical);
        // Among the folder's files only ZQ.mdb may contain "ZQ", so no temporary or old copy is
        // left behind.
        EXPECT_EQ(QDir(ordner_.path()).entryList(QDir::Files).filter(QStringLiteral("ZQ")).join(','), QStringLiteral("ZQ.mdb"));
    }
    // Another connection holding the file: refused, nothing lost.
    jet::Connection andere;
    // This second open connection holds the file, so the compaction is refused.
    andere.Open("Data Source=" + Hauptdatei().toStdString());
    EXPECT_FALSE(Komprimierung::KomprimiereDB(false));
    andere.Close();
    EXPECT_EQ(Bestand(), vorher);
    // Once the other connection is closed the compaction succeeds, and option 1 is renewed away
    // from the 2020 value.
    EXPECT_TRUE(Komprimierung::KomprimiereDB(false));
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_NE(Option(1), QStringLiteral("2020-01-01 00:00:00"));
}

// The compaction never makes a ZQ_old.mdb, so one that lies there is a library of the user's
// (an earlier one kept at a start, or the newer one beside a backup put in place by hand): it is
// never deleted.
TEST_F(PflegeTest, LeftoverOldFileIsPutBackButNeverDropped)
{
    FuelleBeispiel();
    const auto vorher = Bestand();
    const QString alt = Pfad(QStringLiteral("ZQ_old.mdb"));

    // Only the old name holds the database: it comes back under its own name.
    DB().TitelDB.Close();
    // With the main file renamed away, only ZQ_old.mdb holds the data; the compaction must rename
    // it back and succeed with the rows intact.
    ASSERT_TRUE(QFile::rename(Hauptdatei(), alt));
    EXPECT_TRUE(Komprimierung::KomprimiereDB(false));
    EXPECT_FALSE(QFileInfo::exists(alt));
    EXPECT_EQ(Bestand(), vorher);

    // Beside a good database it stays as it was, after a failed and after a sound compaction.
    Sql("UPDATE tblTitel SET TagTitel = 'nur im alten'");
    DB().TitelDB.Close();
    ASSERT_TRUE(QFile::copy(Hauptdatei(), alt));
    DB().TitelDB.Open();
    Sql("UPDATE tblTitel SET TagTitel = 'neu'");
    QFile f(alt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    f.close();
    {
        // First a compaction that fails at Verify, then a sound one; after both, ZQ_old.mdb must
        // still hold exactly the bytes read before.
        jet::ScopedSwapFault fehler(jet::SwapStep::Verify, EIO);
        EXPECT_FALSE(Komprimierung::KomprimiereDB(false));
    }
    EXPECT_TRUE(Komprimierung::KomprimiereDB(false));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), inhalt);
}

// A failure's cause is told in the user's language: the texts the database platform makes come
// from the language table by their number; only the engine's own text is quoted as it stands,
// after a sentence in that language.
TEST_F(PflegeTest, FailureCausesAreToldInTheUsersLanguage)
{
    FuelleBeispiel();
    const int sprache = basGlobal::SprachID;
    // Language 1031 is set for the checks below; the previous id is restored at the end.
    basGlobal::SprachID = 1031;
    const QString jet = QStringLiteral("jet");
    struct Fall {
        jet::SwapStep schritt;
        int fehler;
        int nummer;
    } const faelle[] = {{jet::SwapStep::Write, ENOSPC, jet::errDiskFull},
                        {jet::SwapStep::CreateTemp, EROFS, jet::errReadOnly},
                        {jet::SwapStep::SyncFile, EIO, jet::errIo}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.fehler);
        meldungen.clear();
        {
            jet::ScopedSwapFault fehler(f.schritt, f.fehler);
            EXPECT_FALSE(Komprimierung::KomprimiereDB(true));
        }
        ASSERT_EQ(meldungen.size(), 1u);
        const QString satz = Sprachtexte::Text(jet, f.nummer);
        EXPECT_FALSE(satz.isEmpty());
        EXPECT_EQ(meldungen[0].text.toStdString(),
                  (Sprachtexte::Text(QStringLiteral("basDB_Ops"), 3) + QLatin1Char('\r') + satz).toStdString());
    }

    try {
        // The misspelled keyword makes the engine raise a syntax error; its description must begin
        // with the language text for errSyntax and end with the engine's own English words.
        DB().TitelDB.Execute("SELEC 1");
        ADD_FAILURE() << "no error";
    } catch (...) {
        const QString satz = Sprachtexte::Text(jet, jet::errSyntax);
        EXPECT_FALSE(satz.isEmpty());
        const QString beschreibung = Systemmeldung::AktuelleFehlerbeschreibung();
        EXPECT_TRUE(beschreibung.startsWith(satz)) << beschreibung.toStdString();
        EXPECT_TRUE(beschreibung.endsWith(QStringLiteral("near \"SELEC\": syntax error"))) << beschreibung.toStdString();
    }
    basGlobal::SprachID = sprache;
}

// A disk that fills during the menu compaction is told as a full disk, in German and English,
// when the engine runs out of room in the middle of its copy (its own words for that are English
// and say no more than the sentence); the library stays as it was and no temporary file remains.
TEST_F(PflegeTest, FullDiskDuringTheMenuCompactionIsToldAsSuch)
{
    FuelleBeispiel();
    // Adds 3000 log rows of 1000 hex characters each (randomblob of 500 bytes), so the compaction
    // copies enough data to reach a refused temporary write.
    Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO tblLogs (UserName, LogZeit, Ort, LogDaten) SELECT 'x', '2026-01-01 00:00:00', 'Test', "
        "hex(randomblob(500)) FROM n");
    const auto vorher = Bestand();
    const int sprache = basGlobal::SprachID;
    for (const int id : {1031, 1033}) {
        SCOPED_TRACE(id);
        basGlobal::SprachID = id;
        meldungen.clear();
        // The refusal counter is reset so the check below counts only this language's run.
        testsupport::VolleTemporaerdateien::Abgewiesen() = 0;
        {
            testsupport::VolleTemporaerdateien voll;
            Komprimierung::mnuDBaufraeumen({});
            DB().TitelDB.Close();   // its file layer ends with `voll`
        }
        DB().TitelDB.Open();
        EXPECT_GT(testsupport::VolleTemporaerdateien::Abgewiesen(), 0);
        const QString satz = Sprachtexte::Text(QStringLiteral("jet"), jet::errDiskFull);
        // Only with id 1031 does the disk-full text contain "kein Platz", so the message really
        // changes with the language.
        EXPECT_EQ(satz.contains(QStringLiteral("kein Platz")), id == 1031) << satz.toStdString();
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text.toStdString(),
                  (Sprachtexte::Text(QStringLiteral("basDB_Ops"), 3) + QLatin1Char('\r') + satz).toStdString());
        EXPECT_EQ(Bestand(), vorher);
        // No file whose name holds jet::kTempMarker may remain after the failed copy.
        EXPECT_EQ(QDir(ordner_.path()).entryList(QDir::Files).filter(QString::fromLatin1(jet::kTempMarker)), QStringList());
    }
    basGlobal::SprachID = sprache;
}

TEST_F(PflegeTest, DailyCleanUpCompactsOnceADayAndLogsItsRealOutcome)
{
    // Last compaction today: nothing happens and no log row is written; yesterday: it compacts and
    // logs success; yesterday with Rename failing: option 1 stays and the failure is logged.
    struct Fall {
        int zuletztVorTagen;
        bool fehler;
        bool kompaktiert;   // option line 1 renewed
        const char* log;
    } const faelle[] = {{0, false, false, "<none>"},
                        {1, false, true, "Automatisch erfolgreich komprimiert"},
                        {1, true, false, "Automatisch komprimieren gescheitert!"}};
    for (const Fall& f : faelle) {
        Sql("DELETE FROM tblLogs");
        Option(13, QStringLiteral("1;0;0"));
        Option(1, Vor(f.zuletztVorTagen, "00:00:01"));
        {
            std::optional<jet::ScopedSwapFault> fehler;
            if (f.fehler)
                fehler.emplace(jet::SwapStep::Rename, EIO);
            Komprimierung::CleanUp();
        }
        // A compaction is detected by option 1 no longer matching the value set just before.
        EXPECT_EQ(Option(1) != Vor(f.zuletztVorTagen, "00:00:01"), f.kompaktiert) << f.zuletztVorTagen << f.fehler;
        EXPECT_EQ(Text("SELECT LogDaten FROM tblLogs"), f.log);
        EXPECT_TRUE(DB().TitelDB.IsOpen());
    }
}

TEST_F(PflegeTest, CleanUpDropsLogRowsBeforeTheDaySixtyDaysBack)
{
    // Title log rows 1 (60 days back at midnight), 2 (61 days back at 23:59:59) and 3 (today); log
    // rows 'alt' (61 days back) and 'grenze' (60 days back).
    Sql(("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (1, '" + Vor(60, "00:00:00") + "'), (2, '" +
         Vor(61, "23:59:59") + "'), (3, '" + Vor(0) + "');"
         "INSERT INTO tblLogs (UserName, LogZeit, Ort, LogDaten) VALUES ('Quilvaren', '" + Vor(61, "23:59:59") +
         "', 'x', 'alt'), ('Quilvaren', '" + Vor(60, "00:00:00") + "', 'x', 'grenze')")
            .toStdString());
    Option(13, QStringLiteral("0;1;1"));
    Komprimierung::CleanUp();
    // Row 2 lies before the day 60 days back and goes, so "1,3" remains; 'alt' goes likewise.
    EXPECT_EQ(Text("SELECT group_concat(TitelID) FROM (SELECT TitelID FROM tblTitelLog ORDER BY TitelID)"), "1,3");
    // The clean-up appends its two own log rows after the kept 'grenze', in this order.
    EXPECT_EQ(Text("SELECT group_concat(LogDaten, '|') FROM (SELECT LogDaten FROM tblLogs ORDER BY rowid)"),
              "grenze|Automatisch Titel-Logs aufgeräumt!|Automatisch Logs aufgeräumt!");
}

TEST_F(PflegeTest, EmptyingNeedsThePasswordAndItsBackup)
{
    FuelleBeispiel();
    Sql("INSERT INTO tblUserFormDaten (UserName, Formular, SonstigeWerte) VALUES ('Quilvaren', 'frmTitelliste', 'x'),"
        " ('Anderer', 'frmMain', 'fremd')");
    // The frmMain options read here must come back unchanged after emptying.
    const QString optionen = basTools::HoleFormWert(QStringLiteral("frmMain"), -1, QStringLiteral("\r\n"));
    const auto vorher = Bestand();
    struct Fall {
        const char* name;
        bool passwortDa;
        bool setzDialogOk;
        std::optional<QString> eingabe;
        int knopf;
        bool sicherungOk;
        bool geleert;
    } const faelle[] = {
        {"falschesPasswort", true, true, QStringLiteral("geheim-1"), 1, true, false},
        {"keinPasswortAbbruch", false, false, std::nullopt, 1, true, false},
        {"promptAbbruch", true, true, std::nullopt, 1, true, false},
        {"frageAbbruch", true, true, QStringLiteral("Geheim-1"), 2, true, false},
        {"sicherungAbbruch", true, true, QStringLiteral("Geheim-1"), 0, false, false},
        {"mitSicherung", true, true, QStringLiteral("Geheim-1"), 0, true, true},
    };
    for (const Fall& f : faelle) {
        Sql("DELETE FROM tblUserFormDaten WHERE Formular = 'frmLöschPW'");
        if (f.passwortDa)
            LoeschPasswort::Setze(QStringLiteral("Geheim-1"), QStringLiteral("F?"), QStringLiteral("A"));
        // The dialogs capture f by reference, so each round's stubs answer with that round's case.
        LoeschPasswort::SetzeDialoge({[&](QWidget*) { return f.setzDialogOk; }, [&](QWidget*) { return f.eingabe; }});
        int gesichert = 0;
        meldungen.clear();
        Komprimierung::mnuDBLeeren({[&] { return f.knopf; }, [&] { ++gesichert; return f.sicherungOk; }});
        // The guard says when the typed password was wrong; emptying asks nothing further then.
        const bool falsch = f.passwortDa && f.eingabe && *f.eingabe != QStringLiteral("Geheim-1");
        EXPECT_EQ(!meldungen.empty() && meldungen.front().art == 103 &&
                      meldungen.front().text == Sprachtexte::Text(QStringLiteral("frmPWEingabe"), 5),
                  falsch)
            << f.name;
        // The backup runs once only with button 0 and the right password typed: in
        // sicherungAbbruch and mitSicherung.
        EXPECT_EQ(gesichert, f.knopf == 0 && f.eingabe == QStringLiteral("Geheim-1") ? 1 : 0) << f.name;
        if (!f.geleert) {
            EXPECT_EQ(Bestand(), vorher) << f.name;
            continue;
        }
        // After emptying, these eight tables are empty while tblID3Genres keeps 2 rows and tblTips
        // 1 row.
        for (const char* t : {"tblTitel", "tblInterpreten", "tblAlben", "tblListen", "tblListenTitel", "tblCrossquery",
                              "tblTitelLog", "tblLogs"})
            EXPECT_EQ(Zahl(std::string("SELECT count(*) FROM ") + t), 0) << t;
        EXPECT_EQ(Zahl("SELECT count(*) FROM tblID3Genres"), 2);
        EXPECT_EQ(Zahl("SELECT count(*) FROM tblTips"), 1);
        // Only Quilvaren's frmMain row remains: the other user's row, frmTitelliste and the
        // delete-password row are gone, so the password is no longer set.
        EXPECT_EQ(Text("SELECT group_concat(UserName || ':' || Formular) FROM tblUserFormDaten"), "Quilvaren:frmMain");
        EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmMain"), -1, QStringLiteral("\r\n")), optionen);
        EXPECT_FALSE(LoeschPasswort::IstGesetzt());
        EXPECT_EQ(meldungen.back().art, 101);
    }
}

TEST_F(PflegeTest, DeletingLogsAndUserSettingsKeepsWhatTheyMust)
{
    FuelleBeispiel();
    LoeschPasswort::Setze(QStringLiteral("Geheim-1"), QStringLiteral("F?"), QStringLiteral("A"));
    Sql("INSERT INTO tblUserFormDaten (UserName, Formular, SonstigeWerte) VALUES ('Quilvaren', 'frmTitelliste', 'x'),"
        " ('Anderer', 'frmEdit', 'y')");
    // Deleting the title log empties tblTitelLog and ends with a message of type 101.
    Komprimierung::mnuDBLogListeLoeschen();
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitelLog"), 0);
    EXPECT_EQ(meldungen.back().art, 101);
    Sql("CREATE TABLE PlaylistLog (TitLogID INTEGER PRIMARY KEY, TitelID INTEGER, Einsatz TEXT);"
        "INSERT INTO PlaylistLog (TitelID) VALUES (1)");
    // A PlaylistLog table, once created, is emptied by the same menu call.
    Komprimierung::mnuDBLogListeLoeschen();
    EXPECT_EQ(Zahl("SELECT count(*) FROM PlaylistLog"), 0);

    // Deleting user data keeps the frmLöschPW and frmMain rows and drops the frmTitelliste and
    // frmEdit rows.
    Komprimierung::mnuDBUserdatenLoeschen();
    EXPECT_EQ(Text("SELECT group_concat(Formular) FROM (SELECT Formular FROM tblUserFormDaten ORDER BY Formular)"),
              "frmLöschPW,frmMain");
}

} // namespace
