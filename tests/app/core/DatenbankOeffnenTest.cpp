/*
 * Tests how basDB_Ops::OeffneDB opens the main and language databases, rekeys the shipped main
 * database on the first start, and reports each failure in a single Systemmeldung message. The
 * fixture collects messages in a list and wraps the standard rekeying function so it counts its
 * calls. Each case can then check the result, the number of rekeys and the message together. The
 * case table prepares one situation before the call. The other tests check which key opens the
 * database after rekeying, the credentials file's permissions, schema lookups and the
 * developer-mode copy of the language database.
 */
#include "TestUmgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/db/Zugangsdaten.h"
#include "core/db/basDB_Ops.h"
#include "core/basGlobal.h"
#include "core/basToolsTexte.h"

#include "QuilvarenCredentials.h"

#include "jet/Error.h"
#include "jet/Keying.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <functional>
#include <sys/stat.h>

namespace {

using testumgebung::MitBenutzerordner;

// The fixture adds message capture, a rekey counter and restoration of QUILVAREN_SHARE_DIR on top
// of the user folder set up by MitBenutzerordner.
class DatenbankOeffnen : public MitBenutzerordner {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the user folder exists before files are placed in it.
        MitBenutzerordner::SetUp();
        // The value is saved here because one case points the variable at an empty folder, and
        // TearDown puts it back.
        share_ = qgetenv("QUILVAREN_SHARE_DIR");
        // After this the user folder holds ZQ.mdb, velmor.mdw and credentials.ini, as
        // FirstStartFilesAndPrivateCredentials checks.
        Ordner::RichteBenutzerordnerEin();
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen_ << text; });
        // The wrapper only counts and then delegates, so rekeying behaves as in the program. A
        // case that installs its own rekeyer replaces this wrapper, which is why those cases
        // expect zero rekeys.
        basDB_Ops::SetzeVerschluesseler([this](jet::Connection& c, const std::string& k) {
            ++verschluesselungen_;
            return basDB_Ops::StandardVerschluesseler(c, k);
        });
    }
    void TearDown() override
    {
        // The foreign handle is closed first so its exclusive transaction ends before the base
        // class tears the folder down.
        if (fremd)
            sqlite3_close_v2(fremd);
        qputenv("QUILVAREN_SHARE_DIR", share_);
        MitBenutzerordner::TearDown();
    }
    // True when the main database opens with `key`.
    bool OeffnetMit(const char* key)
    {
        // Opens and closes at once. Any exception from the open, such as a wrong key, counts as
        // false.
        try {
            sqlite3_close_v2(jet::OpenDatabaseFile(Pfad(QStringLiteral("ZQ.mdb")).toStdString(), key,
                                                   jet::OpenMode::ReadWrite));
            return true;
        } catch (...) {
            return false;
        }
    }

public:
    // It is public because the case lambdas receive only a DatenbankOeffnen& and must set it.
    // TearDown closes it.
    sqlite3* fremd = nullptr;  // another program's handle on the main database
    // These public accessors let the free case lambdas and VorigerStart reach the protected path
    // helper and state.
    QString PfadIn(const QString& name) const { return Pfad(name); }
    QStringList& Meldungen() { return meldungen_; }
    int& Verschluesselungen() { return verschluesselungen_; }

protected:
    QByteArray share_;
    QStringList meldungen_;
    int verschluesselungen_ = 0;
};

struct Fall {
    const char* name;
    std::function<void(DatenbankOeffnen&)> vorbereiten;
    bool offen;
    // Expected count of calls to the counting rekeyer during the OeffneDB call under test.
    int verschluesselungen;
    const char* meldung;  // a part of the one message expected, or nullptr for none
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class DatenbankOeffnenFaelle : public DatenbankOeffnen, public ::testing::WithParamInterface<Fall> {};

TEST_P(DatenbankOeffnenFaelle, NamesTheCauseOfEveryFailure)
{
    const Fall& f = GetParam();
    // Preparation runs before OeffneDB, so each case changes the files, environment or rekeyer
    // that the open then meets.
    f.vorbereiten(*this);
    EXPECT_EQ(basDB_Ops::OeffneDB(), f.offen);
    EXPECT_EQ(verschluesselungen_, f.verschluesselungen);
    if (f.meldung) {
        // ASSERT rather than EXPECT, so front() is never read from an empty list.
        ASSERT_EQ(meldungen_.size(), 1);
        EXPECT_TRUE(meldungen_.front().contains(QString::fromUtf8(f.meldung))) << meldungen_.front().toStdString();
    } else {
        EXPECT_TRUE(meldungen_.isEmpty()) << meldungen_.join('\n').toStdString();
    }
}

// Runs a whole start and releases the database again, as the next start finds it.
void VorigerStart(DatenbankOeffnen& t)
{
    // Because ASSERT sits in a void helper, a failure only returns from the helper, and the
    // calling case then goes on.
    ASSERT_TRUE(basDB_Ops::OeffneDB());
    GibDBFrei();
    // Resets the counter so the case counts only the rekeys of its own start, not those of this
    // preparatory one.
    t.Verschluesselungen() = 0;
}

// FirstStart rekeys once and NextStart finds the key already changed, so it rekeys zero times.
// LanguageDatabaseMissing still counts one rekey, because the main database is rekeyed before the
// missing language database is reported.
INSTANTIATE_TEST_SUITE_P(
    Starts, DatenbankOeffnenFaelle,
    ::testing::Values(
        Fall{"FirstStartRekeysShippedDatabaseOnce", [](auto&) {}, true, 1, nullptr},
        Fall{"NextStartOnlyTestOpens", [](auto& t) { VorigerStart(t); }, true, 0, nullptr},
        Fall{"NeitherKeyOpens",
             [](auto& t) {
                 // Both the old and the new key are wrong, so neither opens the main database and
                 // no rekey is attempted.
                 Zugangsdaten z = Zugangsdaten::Standard();
                 z.DBPasswortAlt = QStringLiteral("falsch1");
                 z.DBPasswort = QStringLiteral("falsch2");
                 Zugangsdaten::Schreibe(t.PfadIn(QStringLiteral("credentials.ini")), z);
             },
             false, 0, "wrong password or not a database"},
        Fall{"MainDatabaseMissing", [](auto& t) { QFile::remove(t.PfadIn(QStringLiteral("ZQ.mdb"))); }, false, 0,
             "ZQ.mdb is missing"},
        Fall{"LanguageDatabaseMissing",
             [](auto& t) { qputenv("QUILVAREN_SHARE_DIR", t.PfadIn(QStringLiteral("leer")).toUtf8()); }, false, 1,
             "_ZQSprachen.mdb is missing"},
        Fall{"RekeyFails",
             [](auto&) {
                 // Replaces the counting wrapper, so the expected count is 0 even though a rekey
                 // is attempted.
                 basDB_Ops::SetzeVerschluesseler([](jet::Connection&, const std::string&) { return false; });
             },
             false, 0, "new key"},
        Fall{"NoSpaceWhileRekeying",
             [](auto&) {
                 basDB_Ops::SetzeVerschluesseler([](jet::Connection&, const std::string&) -> bool {
                     // The disk-full error must surface as its own "no space left" message, not as
                     // a generic failure.
                     throw jet::JetError(jet::errDiskFull, "database or disk is full");
                 });
             },
             false, 0, "no space left"},
        Fall{"DatabaseInUse",
             [](auto& t) {
                 VorigerStart(t);
                 // Opened with the current key because VorigerStart has already rekeyed the file.
                 t.fremd = jet::OpenDatabaseFile(t.PfadIn(QStringLiteral("ZQ.mdb")).toStdString(),
                                                 quilvaren::credentials::kDBPasswort, jet::OpenMode::ReadWrite);
                 // The exclusive transaction holds the lock until TearDown closes fremd, so
                 // OeffneDB meets a database in use.
                 sqlite3_exec(t.fremd, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
             },
             false, 0, "in use"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatenbankOeffnen, RekeyedDatabaseOpensOnlyWithTheCurrentKey)
{
    // Before the first start only the old key opens the shipped file. After OeffneDB only the new
    // key does.
    EXPECT_TRUE(OeffnetMit(quilvaren::credentials::kDBPasswortAlt));
    ASSERT_TRUE(basDB_Ops::OeffneDB());
    GibDBFrei();
    EXPECT_FALSE(OeffnetMit(quilvaren::credentials::kDBPasswortAlt));
    EXPECT_TRUE(OeffnetMit(quilvaren::credentials::kDBPasswort));
}

TEST_F(DatenbankOeffnen, FailedRekeyLeavesTheShippedDatabaseAsItWas)
{
    // The rekeyer reports failure without throwing, and the file must still open with the old key
    // afterwards.
    basDB_Ops::SetzeVerschluesseler([](jet::Connection&, const std::string&) { return false; });
    EXPECT_FALSE(basDB_Ops::OeffneDB());
    EXPECT_TRUE(OeffnetMit(quilvaren::credentials::kDBPasswortAlt));
}

TEST_F(DatenbankOeffnen, FirstStartFilesAndPrivateCredentials)
{
    for (const char* name : {"ZQ.mdb", "velmor.mdw", "credentials.ini"})
        EXPECT_TRUE(QFileInfo::exists(Pfad(QString::fromLatin1(name)))) << name;
    const QByteArray ini = QFile::encodeName(Pfad(QStringLiteral("credentials.ini")));
    struct stat st {};
    ASSERT_EQ(::stat(ini.constData(), &st), 0);
    // Masking with 0777 keeps only the permission bits, so file-type bits do not affect the
    // comparison.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A file others may read is made private again; its values are kept.
    Zugangsdaten z = Zugangsdaten::Standard();
    // The semicolon and umlaut check that the value survives the round trip through the file
    // unchanged.
    z.DBPasswort = QStringLiteral("eigener;Schlüssel");
    Zugangsdaten::Schreibe(Pfad(QStringLiteral("credentials.ini")), z);
    ::chmod(ini.constData(), 0644);
    EXPECT_EQ(Zugangsdaten::LadeOderErzeuge(Pfad(QStringLiteral("credentials.ini"))).DBPasswort, z.DBPasswort);
    ASSERT_EQ(::stat(ini.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DatenbankOeffnen, SchemaQuestions)
{
    ASSERT_TRUE(basDB_Ops::OeffneDB());
    // A lowercase name is found, so table lookup ignores case. SQLite's internal sqlite_sequence
    // table is expected not to be reported.
    EXPECT_TRUE(basDB_Ops::TabelleExistiert(QStringLiteral("tbltitel")));
    EXPECT_FALSE(basDB_Ops::TabelleExistiert(QStringLiteral("TempLog")));
    EXPECT_FALSE(basDB_Ops::TabelleExistiert(QStringLiteral("sqlite_sequence")));
    EXPECT_TRUE(basDB_Ops::SpalteExistiert(QStringLiteral("tblTitel"), QStringLiteral("SFTyp")));
    EXPECT_FALSE(basDB_Ops::SpalteExistiert(QStringLiteral("tblTitel"), QStringLiteral("Fehlt")));
    // A name containing quotes and SQL must simply not match. The next line confirms tblTitel
    // still exists afterwards.
    EXPECT_FALSE(basDB_Ops::SpalteExistiert(QStringLiteral("Fehlt\"; DROP TABLE tblTitel; --"), QStringLiteral("x")));
    EXPECT_TRUE(basDB_Ops::TabelleExistiert(QStringLiteral("tblTitel")));
}

} // namespace

namespace {

// Counts the language rows of one form. The form name is bound as a parameter, not pasted into the
// SQL.
long long ZeilenVon(jet::Connection& c, const char* formular)
{
    jet::Recordset rs = c.OpenRecordset("SELECT COUNT(*) FROM tblSprachen WHERE Formular = ?", {std::string(formular)},
                                        jet::LockType::ReadOnly);
    return rs[0].GetValue().AsInt();
}

TEST_F(DatenbankOeffnen, DeveloperModeHarvestsIntoItsOwnCopyOfTheLanguageDatabase)
{
    // The flag must be set before OeffneDB, because it decides which language database the open
    // uses.
    basGlobal::EntwicklerModus = true;
    ASSERT_TRUE(basDB_Ops::OeffneDB());
    QWidget form;
    form.setObjectName(QStringLiteral("frmErnte"));
    auto* label = new QLabel(QStringLiteral("Neuer Text"), &form);
    label->setObjectName(QStringLiteral("lblNeu"));
    // Harvests the form's texts, including the new label, into the language database that is
    // currently open.
    basTools::ErfasseFormTexte(&form);
    GibDBFrei();

    // The next start in developer mode reads the copy with the harvested rows.
    ASSERT_TRUE(basDB_Ops::OeffneDB());
    // The flag is cleared only after the second open, which must again pick the copy in the user
    // folder.
    basGlobal::EntwicklerModus = false;
    EXPECT_EQ(QString::fromStdString(DB().ZQSprachen.Property("Data Source")), Pfad(QStringLiteral("_ZQSprachen.mdb")));
    EXPECT_GT(ZeilenVon(DB().ZQSprachen, "frmErnte"), 0);
    GibDBFrei();

    // The shipped database is left as it was.
    jet::Connection geliefert;
    // Opened read-only straight from the share folder, to show the harvest never wrote to the
    // shipped file.
    geliefert.SetProperty("Data Source", (QString::fromUtf8(qgetenv("QUILVAREN_SHARE_DIR")) +
                                          QStringLiteral("/_ZQSprachen.mdb")).toStdString());
    geliefert.SetProperty("Mode", "Read");
    geliefert.Open();
    EXPECT_EQ(ZeilenVon(geliefert, "frmErnte"), 0);
}

} // namespace
