/*
 * Tests the backup. Sicherung::Faellig decides from a mode text and the date of the last backup.
 * Backupordner builds the target folder and, if asked, adds a weekday folder. MachBackup runs at
 * start and logs to tblLogs. It keeps the last backup's time in option 2 and its file in option
 * 11. Other tests cover a copy made while another connection holds a write transaction, numbered
 * safety copies, restore and the menu backup. jet::ScopedSwapFault makes a chosen file step fail
 * with a chosen errno.
 */
#include "Pflegeumgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Datenbankdatei.h"
#include "core/upkeep/Sicherung.h"
#include "core/texts/Sprachtexte.h"
#include "common/FuelleParameter.h"
#include "jet/Error.h"
#include "jet/FileSwap.h"
#include "core/basGlobal.h"

#include "jet/Keying.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>

namespace {

using pflege::PflegeTest;

TEST(SicherungFaellig, ModeAgainstAgeOfTheLastBackup)
{
    // The mode has four fields. Traced: "0;1;0;1" is due after 1 day but not after 0. "0;1;1;0" is
    // not due after 6 days but due after 7. "0;1;0;0" is due after 0 days. "1;0;0;1" is never due,
    // even after 1000. With no backup yet, "0;1;1;1" is due and "1;0;0;0" is not.
    const QDate heute(2026, 6, 10);
    struct Fall {
        const char* modus;
        int tageAlt;   // -1: no backup yet
        bool faellig;
    } const faelle[] = {
        {"0;1;0;1", 1, true},   {"0;1;0;1", 0, false},  {"0;1;1;0", 6, false}, {"0;1;1;0", 7, true},
        {"0;1;0;0", 0, true},   {"1;0;0;1", 1000, false}, {"0;1;1;1", -1, true}, {"1;0;0;0", -1, false},
    };
    for (const Fall& f : faelle) {
        // The last backup lies at 23:59, minutes before the next day, yet it counts as a whole day
        // old, so age is counted in calendar days.
        const std::optional<QDateTime> letzte =
            f.tageAlt < 0 ? std::nullopt : std::optional<QDateTime>(QDateTime(heute.addDays(-f.tageAlt), QTime(23, 59)));
        EXPECT_EQ(Sicherung::Faellig(QString::fromUtf8(f.modus), letzte, heute), f.faellig) << f.modus << " " << f.tageAlt;
    }
    // A mode with fewer than four fields throws instead of guessing.
    EXPECT_THROW(Sicherung::Faellig(QStringLiteral("0;1"), std::nullopt, heute), std::invalid_argument);
}

TEST_F(PflegeTest, BackupFolderIsJoinedWithASeparator)
{
    const QDate tag(2026, 6, 10);
    const QString wochentag = QLocale::system().toString(tag, QStringLiteral("ddd"));
    EXPECT_EQ(Sicherung::Backupordner(QStringLiteral("/x/y"), false, tag), QStringLiteral("/x/y"));
    EXPECT_EQ(Sicherung::Backupordner(QStringLiteral("/x/y/"), false, tag), QStringLiteral("/x/y"));
    // The weekday name comes from the system locale's "ddd" format, so the test builds the same
    // text.
    EXPECT_EQ(Sicherung::Backupordner(QStringLiteral("/x/y"), true, tag), QStringLiteral("/x/y/") + wochentag);
    // An empty base gives the cleaned path of ordner_, without a trailing slash.
    EXPECT_EQ(Sicherung::Backupordner(QString(), false, tag), QDir::cleanPath(ordner_.path()));
}

TEST_F(PflegeTest, StartBackupCopiesOncePerDayIntoTheWeekdayFolder)
{
    FuelleBeispiel();
    Option(9, QStringLiteral("0;1;0;1"));
    Option(3, ordner_.path() + QLatin1Char('/'));
    // Option 3 ends with a slash on purpose, and option 2 puts the last backup one day back.
    Option(2, QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    Sicherung::MachBackup();
    const QString ziel = QDir(Sicherung::Backupordner(ordner_.path(), true, QDate::currentDate())).filePath(Sicherung::kDateiname);
    ASSERT_TRUE(QFileInfo::exists(ziel));
    // Option 11 holds the path of the file just written.
    EXPECT_EQ(Option(11), ziel);
    EXPECT_NO_THROW(Datenbankdatei::Pruefe(ziel.toStdString(), ""));
    EXPECT_EQ(Text("SELECT LogDaten FROM tblLogs WHERE Ort = 'Start'"), "Backup erfolgreich");

    QFile::remove(ziel);
    // The first run wrote today's time to option 2, so the deleted copy is not written again.
    Sicherung::MachBackup();   // same day: no copy
    EXPECT_FALSE(QFileInfo::exists(ziel));
}

TEST_F(PflegeTest, StartBackupIntoAFolderWithoutParentIsReportedAndTheStartGoesOn)
{
    Option(9, QStringLiteral("0;1;0;0"));
    // The parent of "fehlt/auch" does not exist, so the copy cannot be made.
    Option(3, Pfad(QStringLiteral("fehlt/auch")));
    Option(2, QStringLiteral("2020-01-01 00:00:00"));
    Option(11, QStringLiteral("vorher"));
    // With an empty Quilvaren.vbg lying there, MachBackup is expected to switch on
    // EntwicklerModus.
    QFile(Pfad(QStringLiteral("Quilvaren.vbg"))).open(QIODevice::WriteOnly);
    Sicherung::MachBackup();
    EXPECT_TRUE(basGlobal::EntwicklerModus);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].art, QMessageBox::Critical);
    EXPECT_EQ(Text("SELECT LogDaten FROM tblLogs WHERE Ort = 'Start'"), "Backup gescheitert!");
    // A failed backup changes neither option.
    EXPECT_EQ(Option(2), QStringLiteral("2020-01-01 00:00:00"));
    EXPECT_EQ(Option(11), QStringLiteral("vorher"));
}

TEST_F(PflegeTest, BackupDuringAnOpenWriteTransactionOfAnotherConnectionIsConsistent)
{
    // A keyed database, as the program's is.
    GibDBFrei();
    const std::string pfad = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
    QFile::remove(QString::fromStdString(pfad));
    {
        Datenbankdatei::Handle h(jet::OpenDatabaseFile(pfad, "k1", jet::OpenMode::Create));
        Datenbankdatei::Fuehre(h.get(), testumgebung::Schema());
        Datenbankdatei::Fuehre(h.get(), "INSERT INTO tblTitel (Dateiname, VollerPfad) VALUES ('a', '/a')");
    }
    basGlobal::DBPasswort = QStringLiteral("k1");
    DB().TitelDB.Open("Data Source=" + pfad + ";Jet OLEDB:Database Password=k1");

    Datenbankdatei::Handle schreiber = Datenbankdatei::Oeffne(pfad, "k1", false);
    // BEGIN IMMEDIATE holds a write lock. Its insert and update are still uncommitted while the
    // backup copies.
    Datenbankdatei::Fuehre(schreiber.get(), "BEGIN IMMEDIATE; INSERT INTO tblTitel (Dateiname, VollerPfad) VALUES ('b', '/b');"
                                            "UPDATE tblTitel SET TagTitel = 'halb' WHERE Dateiname = 'a'");
    const std::string ziel = Pfad(QStringLiteral("sicher.mdb")).toStdString();
    ASSERT_NO_THROW(Sicherung::SichereNach(QString::fromStdString(ziel)));
    Datenbankdatei::Fuehre(schreiber.get(), "COMMIT");

    EXPECT_NO_THROW(Datenbankdatei::Pruefe(ziel, "k1"));
    Datenbankdatei::Handle kopie = Datenbankdatei::Oeffne(ziel, "k1", true);
    // The copy holds only the committed state: one title, whose TagTitel is still NULL.
    EXPECT_EQ(Datenbankdatei::Zahl(kopie.get(), "SELECT count(*) FROM tblTitel"), 1);
    EXPECT_EQ(Datenbankdatei::Zahl(kopie.get(), "SELECT count(*) FROM tblTitel WHERE TagTitel IS NULL"), 1);
    EXPECT_THROW(Datenbankdatei::Oeffne(ziel, "", true), std::exception);   // the copy keeps the key
}

TEST_F(PflegeTest, SafetyCopyTakesTheFirstFreeNumber)
{
    EXPECT_EQ(QFileInfo(Sicherung::SicherheitskopieName(ordner_.path())).fileName(), QStringLiteral("zq_cpy000.mdb"));
    QFile(Pfad(QStringLiteral("zq_cpy000.mdb"))).open(QIODevice::WriteOnly);
    QFile(Pfad(QStringLiteral("zq_cpy001.mdb"))).open(QIODevice::WriteOnly);
    QFile(Pfad(QStringLiteral("zq_cpy003.mdb"))).open(QIODevice::WriteOnly);
    // Numbers 000, 001 and 003 are taken, so the first gap, 002, is used.
    EXPECT_EQ(QFileInfo(Sicherung::SicherheitskopieName(ordner_.path())).fileName(), QStringLiteral("zq_cpy002.mdb"));
}

TEST_F(PflegeTest, RestoreSwapsInTheBackupAndKeepsTheCurrentDatabase)
{
    FuelleBeispiel();
    const QString sicherung = Pfad(QStringLiteral("b.mdb"));
    Sicherung::SichereNach(sicherung);
    Sql("INSERT INTO tblTitel (Dateiname, VollerPfad) VALUES ('neu', '/neu')");
    // zq_cpy000 is taken, so the current database must be kept as zq_cpy001.
    QFile(Pfad(QStringLiteral("zq_cpy000.mdb"))).open(QIODevice::WriteOnly);

    std::vector<bool> timer;
    antworten = {0};
    Sicherung::mnuDBRestore([&](bool an) { timer.push_back(an); });
    // The callback stops the timer before the swap and starts it again after.
    EXPECT_EQ(timer, (std::vector<bool>{false, true}));
    ASSERT_TRUE(DB().TitelDB.IsOpen());
    // The backup had 3 titles. The kept copy has the 4th one added after it.
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), 3);
    ASSERT_FALSE(meldungen.empty());
    EXPECT_TRUE(meldungen.front().text.contains(QStringLiteral("zq_cpy001.mdb")));
    EXPECT_EQ(meldungen.back().art, 101);
    Datenbankdatei::Handle kopie = Datenbankdatei::Oeffne(Pfad(QStringLiteral("zq_cpy001.mdb")).toStdString(), "", true);
    EXPECT_EQ(Datenbankdatei::Zahl(kopie.get(), "SELECT count(*) FROM tblTitel"), 4);
}

TEST_F(PflegeTest, RestoreRefusesABadBackupAndRestartsTheTimer)
{
    FuelleBeispiel();
    const QString keineDB = Pfad(QStringLiteral("kaputt.mdb"));
    {
        QFile f(keineDB);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'x'));
    }
    const QString fremd = Pfad(QStringLiteral("fremd.mdb"));
    Datenbankdatei::Fuehre(Datenbankdatei::Handle(jet::OpenDatabaseFile(fremd.toStdString(), "", jet::OpenMode::Create)).get(),
                           "CREATE TABLE x (y INTEGER)");
    struct Fall {
        QString datei;
        int meldungsart;
    } const faelle[] = {{keineDB, 103}, {fremd, 103}, {Pfad(QStringLiteral("weg.mdb")), 101}};
    for (const Fall& f : faelle) {
        meldungen.clear();
        Option(11, f.datei);
        std::vector<bool> timer;
        antworten = {0};
        Sicherung::mnuDBRestore([&](bool an) { timer.push_back(an); });
        ASSERT_TRUE(DB().TitelDB.IsOpen()) << f.datei.toStdString();
        EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel"), 3);
        // The timer was either never stopped or started again at the end.
        EXPECT_EQ(timer.empty() || timer.back(), true);
        ASSERT_FALSE(meldungen.empty());
        EXPECT_EQ(meldungen.back().art, f.meldungsart) << f.datei.toStdString();
        // A refused restore leaves no safety copy.
        EXPECT_FALSE(QFileInfo::exists(Pfad(QStringLiteral("zq_cpy000.mdb"))));
    }
}

TEST_F(PflegeTest, MenuBackupReportsItsOutcome)
{
    Option(2, QStringLiteral("2020-01-01 00:00:00"));
    Option(11, QStringLiteral("vorher"));
    EXPECT_FALSE(Sicherung::mnuDBSave([] { return QString(); }));
    // An empty choice ends the save, and so does the main file itself. Only the second gives a
    // Critical message, and neither changes option 11 or 2.
    EXPECT_FALSE(Sicherung::mnuDBSave([this] { return Hauptdatei(); }));   // not over itself
    EXPECT_EQ(Option(11), QStringLiteral("vorher"));
    EXPECT_EQ(Option(2), QStringLiteral("2020-01-01 00:00:00"));
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[0].art, QMessageBox::Critical);

    const QString ziel = Pfad(QStringLiteral("gewaehlt.mdb"));
    EXPECT_TRUE(Sicherung::mnuDBSave([&] { return ziel; }));
    EXPECT_EQ(Option(11), ziel);
    // A good save records the target in option 11 and renews option 2.
    EXPECT_NE(Option(2), QStringLiteral("2020-01-01 00:00:00"));
}

} // namespace

namespace {

// A failed menu backup says why, in the user's language: no space, a folder it may not write, or
// the platform's sentence for the error's number.
TEST_F(PflegeTest, AFailedMenuBackupNamesTheCause)
{
    // The target folder exists, so only the injected error can make the save fail.
    const QString ziel = Pfad(QStringLiteral("ziel/gewaehlt.mdb"));
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    const auto text = [](int n) { return Sprachtexte::Text(QStringLiteral("basDB_Ops"), n, QString()); };
    struct Fall {
        const char* name;
        jet::SwapStep schritt;
        int fehler;
        QString ursache;
    } const faelle[] = {
        {"full disk", jet::SwapStep::Write, ENOSPC, FuelleParameter(text(23), QStringList{ziel})},
        {"read-only folder", jet::SwapStep::CreateTemp, EROFS,
         FuelleParameter(text(27), QStringList{ziel, QString(), QFileInfo(ziel).absolutePath()})},
        {"input/output error", jet::SwapStep::Verify, EIO, Sprachtexte::Text(QStringLiteral("jet"), jet::errIo, QString())},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.ursache.isEmpty());
        meldungen.clear();
        {
            // The fault lasts only for this scope, so later steps and tests are not affected.
            jet::ScopedSwapFault stoerung(f.schritt, f.fehler);
            EXPECT_FALSE(Sicherung::mnuDBSave([&] { return ziel; }));
        }
        ASSERT_EQ(meldungen.size(), 1u);
        const QString& m = meldungen[0].text;
        EXPECT_TRUE(m.startsWith(Sprachtexte::Text(QStringLiteral("frmMain"), 55, QString()))) << m.toStdString();
        EXPECT_TRUE(m.contains(f.ursache)) << m.toStdString();
        // A failed save leaves no partial file at the target.
        EXPECT_FALSE(QFileInfo::exists(ziel));
    }
}

} // namespace
