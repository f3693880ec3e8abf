/*
 * Builds what the crossquery tests share: one QApplication made on demand, the field table and
 * texts the dialog is given, helpers that pick combo entries the way a user does, scripted answers
 * for the dialog's questions, and a temporary titles database. Datenbank makes the file and runs
 * the schema through the bare engine, then opens it through jet::Connection to add the rows. Its
 * counts go through that connection, or, in RohAnzahl, through a read-only sqlite handle of their
 * own. A global test environment makes the application before any fixture, because fixtures can
 * hold widgets as members.
 */
#include "CrossqueryFixture.h"

#include "jet/Keying.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cctype>

#include <fstream>
#include <sstream>

namespace cqtest {

void SorgeFuerApplication()
{
    // QApplication keeps references to argc and argv, so they are static and outlive it; the
    // application is made once, on the first call, and never deleted.
    static int argc = 1;
    static char name[] = "test_crossquery";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

crossquery::SuchFelder Felder()
{
    return {{"Größe", "Größe", 3},
            {"TagTitel", "Titel", 202},
            {"LetzteAenderung", "Letzte Änderung", 7},
            {"Vorrang", "~Vorrang", 2},
            {"Interpret", "interpret", 202}};
}

crossquery::CQTexte Texte()
{
    crossquery::CQTexte t;
    // All 18 texts start as their own index, so a test can tell which one was shown, such as T9 as
    // the tool tip of an accepted value; those with @1 or @2 keep the markers for the dialog to
    // fill.
    for (int i = 0; i < 18; ++i)
        t[i] = QStringLiteral("T%1").arg(i);
    t[0] = QStringLiteral("Suche");
    t[11] = QStringLiteral("T11 reload @1?");
    t[14] = QStringLiteral("T14 rename@1to @2?");
    t[15] = QStringLiteral("T15 overwrite @1?");
    t[17] = QStringLiteral("T17 delete @1?@2");
    return t;
}

void Waehle(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, the signal the widgets treat as a user's
    // pick, so it is emitted by hand.
    emit box->activated(index);
}

void WaehleText(QComboBox* box, const QString& text)
{
    // findText gives -1 when no entry matches; the test is marked as failed, but the pick still
    // goes through with -1.
    const int index = box->findText(text);
    EXPECT_GE(index, 0) << text.toStdString();
    Waehle(box, index);
}

crossquery::Rueckfragen Antworten::Rueckfragen()
{
    crossquery::Rueckfragen r;
    r.frage = [this](QWidget*, QMessageBox::Icon, const QString&, const QString& text, QMessageBox::StandardButtons,
                     QMessageBox::StandardButton) {
        gefragt << text;
        return knoepfe.isEmpty() ? QMessageBox::Yes : knoepfe.takeFirst();
    };
    r.name = [this](QWidget*, const QString&, const QString&, const QString&) -> std::optional<QString> {
        ++eingaben;
        gefragt << QStringLiteral("name?");
        // An empty queue and an empty name at its front both cancel. With namen = {""} the first
        // question cancels and takes the entry, and every later one cancels on the empty queue.
        if (namen.isEmpty() || namen.first().isEmpty()) {
            if (!namen.isEmpty())
                namen.removeFirst();
            return std::nullopt;
        }
        return namen.takeFirst();
    };
    return r;
}

Datenbank::Datenbank()
{
    ordner_ = std::make_unique<testsupport::TempDir>("crossquery");
    datei_ = ordner_->File("ZQ.mdb");
    const std::string& datei = datei_;
    std::ifstream in(std::string(QUILVAREN_SOURCE_DIR) + "/data/schema/ZQ.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    // The schema script runs once through the bare engine on a new file, which is closed before
    // the connection opens it.
    sqlite3* db = jet::OpenDatabaseFile(datei, "", jet::OpenMode::Create);
    EXPECT_EQ(sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(db);
    verbindung.Open("Data Source=" + datei);
    verbindung.Execute("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (1, 'Abba'), (2, 'Queen')");
    // 12 titles: "Rock 1".."Rock 6" (sizes 100..600, Abba), "Pop 1".."Pop 6" (sizes 1000..6000,
    // Queen); LetzteAenderung 2003-12-31 for the odd ids, 2004-06-01 for the even ones.
    verbindung.BeginTrans();
    // For example, i = 8 is Pop 2: size 2000, date 2004-06-01 as an even id, and interpreter 2,
    // Queen.
    for (int i = 1; i <= 12; ++i) {
        const bool rock = i <= 6;
        const int n = rock ? i : i - 6;
        verbindung.Execute("INSERT INTO tblTitel (TitelID, TagTitel, Größe, LetzteAenderung, InterpretID) VALUES (?, ?, ?, ?, ?)",
                           {i, (rock ? "Rock " : "Pop ") + std::to_string(n), (rock ? 100 : 1000) * n,
                            i % 2 ? "2003-12-31 10:00:00" : "2004-06-01 00:00:00", rock ? 1 : 2});
    }
    verbindung.CommitTrans();
    basis = "SELECT tblTitel.*, tblInterpreten.Interpret FROM tblTitel LEFT JOIN tblInterpreten ON "
            "tblInterpreten.InterpretID = tblTitel.InterpretID";
}

jet::Recordset Datenbank::Suchen()
{
    return verbindung.OpenRecordset("SELECT * FROM tblCrossquery WHERE SuchKategorie=1", {}, jet::LockType::Optimistic);
}

jet::Recordset Datenbank::Titel() { return verbindung.OpenRecordset(basis); }

long long Datenbank::Anzahl(const std::string& where)
{
    jet::Recordset rs = verbindung.OpenRecordset("SELECT COUNT(*) FROM tblTitel LEFT JOIN tblInterpreten ON "
                                                 "tblInterpreten.InterpretID = tblTitel.InterpretID " + where);
    return rs.Fields(0).GetValue().AsInt();
}

long long Datenbank::RohAnzahl(const std::string& where)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(datei_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Text columns are declared with the program's collation; ASCII case folding stands in for it.
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
        const auto* x = static_cast<const unsigned char*>(a);
        const auto* y = static_cast<const unsigned char*>(b);
        for (int i = 0; i < n1 && i < n2; ++i) {
            const int d = std::tolower(x[i]) - std::tolower(y[i]);
            if (d != 0)
                return d;
        }
        return n1 - n2;
    });
    const std::string sql = "SELECT COUNT(*) FROM tblTitel LEFT JOIN tblInterpreten ON "
                            "tblInterpreten.InterpretID = tblTitel.InterpretID " + where;
    sqlite3_stmt* st = nullptr;
    // The count stays -1 when prepare or step fails; the failure is recorded without stopping the
    // test.
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    else
        ADD_FAILURE() << sqlite3_errmsg(db) << ": " << sql;
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return n;
}

} // namespace cqtest

namespace {

// Widgets that are members of a fixture are made before SetUp runs.
class MitApplication : public ::testing::Environment {
public:
    void SetUp() override { cqtest::SorgeFuerApplication(); }
};
// The registration at namespace scope runs before main, so the environment is in place before
// googletest starts any test; googletest owns the object.
const auto* const kUmgebung = ::testing::AddGlobalTestEnvironment(new MitApplication);

} // namespace
