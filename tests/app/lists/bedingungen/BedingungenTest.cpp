// Conditions that a user typed or saved, through every road that runs one: the title list (all
// searches end there), a saved search and its copy opened from the explorer, the pool built from
// a saved search, the play-log window's condition, and the combined search's count and result.
// Each refusal ends in its message in the user's language and leaves the database as it was.
#include "TestUmgebung.h"
#include "Titelbestand.h"

#include "frmSuchForm.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/Dateiwahl.h"
#include "core/dialogs/KombiSuche.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/EditorModul.h"
#include "grids/Titeltransfer.h"
#include "grids/Zwischenablage.h"
#include "import/EinleseModul.h"
#include "lists/ListenDaten.h"
#include "lists/ListenModul.h"
#include "lists/frmExplorer.h"
#include "lists/frmTitelliste.h"
#include "planning/clsPlayerInTitelPool.h"
#include "statistics/StatistikModul.h"
#include "statistics/Logdaten.h"
#include "support/Bildschirm.h"
#include "support/Sobald.h"
#include "support/Textquelle.h"

#include "jet/Condition.h"
#include "jet/QtValue.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include <sqlite3.h>

namespace {

class Bedingungen : public testumgebung::MitBenutzerordner {
protected:
    void Oeffne(int titel)
    {
        MitBenutzerordner::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        basGlobal::SprachID = 1031;
        const std::string pfad = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
        ASSERT_TRUE(OeffneTitelbestand(pfad, titel));
        DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                             ";Mode=Read");
        DB().TitelDB.Execute("INSERT INTO tblTitelLog (TitelID, Einsatz) SELECT TitelID, '2026-06-01 10:00:00' FROM tblTitel "
                             "WHERE TitelID <= 50");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        haupt = new frmMain;
        haupt->resize(1400, 900);
        haupt->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        jet::SetReadingClock({});
        jet::SetConditionClock({});
        jet::SetConditionTimeLimit(std::chrono::seconds(5));
        jet::SetConditionStepLimit(std::chrono::seconds(15));
        jet::SetConditionSpillLimit(0);
        basTools::SetzeMsgBoxZiel({});
        delete haupt;
        grids::SetzeZeigeSammelListe({});
        Fensterregister::LeereRegister();
        QLocale::setDefault(QLocale::c());
        basGlobal::SprachID = 1033;
        MitBenutzerordner::TearDown();
    }
    // Waits for what a step brings about, at most thirty seconds.
    template <typename Bedingung>
    static bool Bis(Bedingung b)
    {
        return QTest::qWaitFor(b, 30000);
    }
    // Runs what the steps so far have queued: a call queued now runs after it.
    static bool Abgearbeitet()
    {
        auto da = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(qApp, [da] { *da = true; }, Qt::QueuedConnection);
        return Bis([da] { return *da; });
    }
    // Lets the window manager draw before a picture; nothing is checked on it.
    // A step of reading brings a few rows whatever the machine: the clock of the steps moves 10 ms
    // each time it is read, so a condition's first rows show before a slow row later on.
    static void WenigeZeilenJeSchritt()
    {
        jet::SetReadingClock([] {
            static std::chrono::steady_clock::time_point t{};
            t += std::chrono::milliseconds(10);
            return t;
        });
    }
    // The one list window, once it has loaded.
    frmTitelliste* GeladeneListe() const
    {
        const QList<QMdiSubWindow*> f = Listenfenster();
        auto* liste = f.isEmpty() ? nullptr : qobject_cast<frmTitelliste*>(f.at(0)->widget());
        return liste && liste->Geladen() ? liste : nullptr;
    }
    // Answers the program's own message box in place of the user and keeps its text.
    void FangeMeldungen()
    {
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString& titel, int, const std::optional<QStringList>&, int) {
            meldungen << text;
            kastentitel << titel;
            return 0;
        });
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen << text; });
    }
    QList<QMdiSubWindow*> Listenfenster() const
    {
        QList<QMdiSubWindow*> l;
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == QLatin1String("frmTitelliste"))
                l << s;
        return l;
    }
    qint64 Zahl(const std::string& sql)
    {
        return DB().TitelDB.OpenRecordset(sql).Fields(0).GetValue().AsInt();
    }
    QString Bestand()
    {
        QStringList teile;
        for (const char* t : {"tblTitel", "tblInterpreten", "tblAlben", "tblListen", "tblListenTitel", "tblTitelLog", "sqlite_master"})
            teile << QString::number(Zahl(std::string("SELECT count(*) FROM ") + t));
        return teile.join(QLatin1Char(' '));
    }

    frmMain* haupt = nullptr;
    QStringList meldungen;
    QStringList kastentitel;   // the titles of the program's own message boxes, in order
};

// The German (or English) text `n` of the refusals as the texts source holds it, up to its first
// placeholder.
QString Ablehnung(int n, bool englisch = false)
{
    const QPair<QString, QString> texte = testsupport::Textquelle().value(QStringLiteral("Bedingungen")).value(n);
    const QString text = englisch ? texte.second : texte.first;
    EXPECT_FALSE(text.isEmpty()) << n;
    return text.left(text.indexOf(QLatin1Char('@')) < 0 ? text.size() : text.indexOf(QLatin1Char('@')));
}

// What the engine's own allocations have reached at most since the last call, above what was in
// use then; the first call only starts the count.
qint64 SpeicherZuwachs()
{
    static sqlite3_int64 start = 0;
    sqlite3_int64 jetzt = 0, hoch = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &jetzt, &hoch, 1);
    const qint64 zuwachs = hoch - start;
    start = jetzt;
    return zuwachs;
}

// The limits a case runs under: the program's own, for a refusal that is not the clock's (a short
// time limit would come first where a busy machine is slow); a short time limit, for work that
// has no end; a short limit of the step as a whole, on a clock of the case's own that moves by
// what each row costs, so that no busy machine decides how many rows a step holds; a small bound
// of the temporary files.
enum class Grenzen { Programm, Kurz, Schritt, Zwischenspeicher };

struct Fall {
    const char* bedingung;
    int text;              // the refusal's number in the texts source
    bool sortiert = false; // the engine sorts the cross join: its memory stays within the bound
    Grenzen grenzen = Grenzen::Programm;
};

constexpr std::int64_t kZwischenspeicher = 1024 * 1024;

// The clock of the step's limit and of the reading steps: each row that "zeilenkosten" reads
// moves it by a hundredth of a second, far within the limit of a row and the step's.
std::chrono::steady_clock::time_point zeilenUhr{};

void Zeilenkosten(sqlite3_context* ctx, int, sqlite3_value**)
{
    zeilenUhr += std::chrono::milliseconds(10);
    sqlite3_result_int(ctx, 1);
}

void SetzeGrenzen(Grenzen g)
{
    jet::SetConditionTimeLimit(g == Grenzen::Kurz ? std::chrono::milliseconds(200) : std::chrono::milliseconds(5000));
    jet::SetConditionStepLimit(g == Grenzen::Schritt ? std::chrono::seconds(1) : std::chrono::seconds(15));
    jet::SetConditionSpillLimit(g == Grenzen::Zwischenspeicher ? kZwischenspeicher : 0);
    const jet::ReadingClockFunction uhr = g == Grenzen::Schritt ? jet::ReadingClockFunction([] { return zeilenUhr; })
                                                                 : jet::ReadingClockFunction();
    jet::SetConditionClock(uhr);
    jet::SetReadingClock(uhr);
}

// Cross joins and a join of strings run past the time limit; a recursive form, a comment, a
// second statement and the functions that load code or blow up a value are refused before a row
// is read; the blown-up values are refused by the length limit.
const Fall kFaelle[] = {
    {"(SELECT COUNT(*) FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d) > 0", 15, false, Grenzen::Kurz},
    {"TitelID IN (SELECT a.TitelID FROM tblTitel a, tblTitel b, tblTitel c WHERE a.TagTitel & b.TagTitel & c.TagTitel = 'nie')", 15, false, Grenzen::Kurz},
    {"TitelID IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)", 5},
    {"length(randomblob(900000000)) > 0", 16},
    {"length(zeroblob(900000000)) > 0", 16},
    // Few and large steps: the engine grows a replace's result at every match, and a run under
    // the address sanitizer copies it each time; pieces of 24 MB pass the limit at the third.
    {"length(replace('000', '0', hex(zeroblob(12000000)))) > 0", 16},
    {"length(printf('%.*c', 900000000, 'x')) > 0", 12},
    {"1=1; DROP TABLE tblTitel", 10},
    {"1=1; ATTACH 'angehaengt.db' AS x", 10},
    {"Vorrang > 3 /* ) OR (1=1 */", 4},
    {"Vorrang > 3 -- AND Vorrang < 5", 4},
    {"load_extension('libquilvaren') IS NULL", 12},
    {"TitelID IN (SELECT 1 FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d ORDER BY random())", 15, true, Grenzen::Kurz},
    {"TitelID IN (SELECT a.TitelID FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d ORDER BY a.TagTitel || b.TagTitel || c.TagTitel || d.TagTitel)", 15, true, Grenzen::Kurz},
    {"TitelID IN (SELECT DISTINCT a.TitelID || b.TagTitel || c.TagTitel || d.TagTitel FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d)", 15, true, Grenzen::Kurz},
    {"TitelID IN (SELECT min(a.TitelID) FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d GROUP BY a.TagTitel || b.TagTitel || c.TagTitel || d.TagTitel)", 15, true, Grenzen::Kurz},
    // Every row comes well within its limit, and there are many: a step that reads them all at
    // once is stopped as a whole.
    {"zeilenkosten(TitelID) > 0", 19, false, Grenzen::Schritt},
    // A sort beyond the memory bound, stopped once its temporary files reach their bound.
    {"TitelID IN (SELECT a.TitelID FROM tblTitel a, tblTitel b, tblTitel c ORDER BY a.TagTitel || b.TagTitel || c.TagTitel)", 20,
     true, Grenzen::Zwischenspeicher},
};

// The roads a condition runs by; each is a test of its own, so that one road's cases stay well
// within a test's time on a busy machine.
const char* const kWege[] = {"title list", "saved search from the explorer", "copy of a saved search", "pool from a saved search",
                             "planning dialog's pool from a saved search", "play-log condition", "combined search's count",
                             "combined search's result"};

class JederWeg : public Bedingungen, public ::testing::WithParamInterface<const char*> {};

TEST_P(JederWeg, RefusesEveryCaseWithItsMessage)
{
    Oeffne(300);
    ASSERT_EQ(sqlite3_create_function(DB().TitelDB.Handle(), "zeilenkosten", 1, SQLITE_UTF8, nullptr, Zeilenkosten, nullptr, nullptr),
              SQLITE_OK);
    // Every title played: the play log's rows are as many as the titles.
    DB().TitelDB.Execute("INSERT INTO tblTitelLog (TitelID, Einsatz) SELECT TitelID, '2026-06-02 10:00:00' FROM tblTitel "
                         "WHERE TitelID > 50");
    FangeMeldungen();
    const QString vorher = Bestand();
    const qint64 suchenVorher = Zahl("SELECT count(*) FROM tblCrossquery");
    haupt->Befehl(QStringLiteral("mnuListenExplorer"));
    frmExplorer* explorer = nullptr;
    ASSERT_TRUE(Bis([&] {
        return (explorer = qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")))) != nullptr;
    }));

    // The combined search's dialog over the caller's recordsets, as the main window hands them over.
    jet::Recordset cq = DB().TitelDB.OpenRecordset("SELECT * FROM tblCrossquery WHERE SuchKategorie=1", {}, jet::LockType::Optimistic);
    DB().AlleTitelDaten();
    jet::Recordset titel = DB().rsAlleTitelDaten.Clone();
    crossquery::frmSuchForm suche;
    suche.SetzeCrossqueryTabelle(&cq);
    suche.SetzeSuchTestTabelle(&titel);
    suche.SetzeSuchFldArr(KombiSuche::SuchFelderArr(*haupt));
    suche.SetzeTexte(KombiSuche::Texte(*haupt));
    crossquery::Rueckfragen antworten;
    antworten.frage = [this](QWidget*, QMessageBox::Icon, const QString&, const QString& text, QMessageBox::StandardButtons,
                             QMessageBox::StandardButton) {
        meldungen << text;
        return QMessageBox::Ok;
    };
    antworten.fehlertext = [] { return Systemmeldung::AktuelleFehlerbeschreibung(); };
    suche.SetzeRueckfragen(antworten);
    suche.Laden();

    listen::ListenDaten daten(DB().TitelDB);
    int gespeichert = 0;
    // Each road.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> wege = {
        {"title list", [&](const QString& b) {
             haupt->OeffneKind(QStringLiteral("frmTitelliste"), {{QStringLiteral("Filter"), b}, {QStringLiteral("Ueberschrift"), b}});
         }},
        {"saved search from the explorer", [&](const QString& b) {
             DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, 1)",
                                  {jet::Value("Fall " + std::to_string(++gespeichert)), jet::Value("x\r\nWHERE " + b.toStdString())});
             explorer->Timer1_Timer();
             explorer->Knotenklick(explorer->Knoten(QStringLiteral("Suche~") + QString::number(DB().TitelDB.LastInsertId())));
         }},
        {"copy of a saved search", [&](const QString& b) {
             DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, 1)",
                                  {jet::Value("Fall " + std::to_string(++gespeichert)), jet::Value("x\r\nWHERE " + b.toStdString())});
             const std::optional<qint64> kopie = daten.KopiereSuche(DB().TitelDB.LastInsertId());
             ++gespeichert;
             ASSERT_TRUE(kopie.has_value());
             explorer->Timer1_Timer();
             explorer->Knotenklick(explorer->Knoten(QStringLiteral("Suche~") + QString::number(*kopie)));
         }},
        {"pool from a saved search", [&](const QString& b) {
             DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, 1)",
                                  {jet::Value("Fall " + std::to_string(++gespeichert)), jet::Value("x\r\nWHERE " + b.toStdString())});
             planung::clsPlayerInTitelPool pool(DB().TitelDB, planung::PoolQuellen::Standard(), [](const std::string&) { return true; });
             pool.Fehler = [&](const PlanungsMeldung& m) { meldungen << QString::fromStdString(m.details); };
             EXPECT_FALSE(pool.MachFilterSQL(DB().TitelDB.LastInsertId(), ""));
         }},
        {"planning dialog's pool from a saved search", [&](const QString& b) {
             DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, 1)",
                                  {jet::Value("Fall " + std::to_string(++gespeichert)), jet::Value("x\r\nWHERE " + b.toStdString())});
             planung::clsPlayerInPLTitelPool pool(DB().TitelDB, planung::PoolQuellen::Standard(), [](const std::string&) { return true; });
             pool.Fehler = [&](const PlanungsMeldung& m) { meldungen << QString::fromStdString(m.details); };
             EXPECT_FALSE(pool.MachFilterSQL(DB().TitelDB.LastInsertId(), ""));
         }},
        {"play-log condition", [&](const QString& b) {
             try {
                 Logdaten::LiesAuszug(DB().TitelDB, 0, QDate(2026, 1, 1), QDate(2026, 12, 31), 0, 24, b, 0);
             } catch (...) {
                 meldungen << Systemmeldung::AktuelleFehlerbeschreibung();
             }
         }},
        {"combined search's count", [&](const QString& b) { suche.Zaehle(b); }},
        {"combined search's result", [&](const QString& b) {
             KombiSuche::Von(haupt)->CQ_Fertig(crossquery::SucheAnzeigen, &titel, QStringLiteral("WHERE ") + b, QString(), QString());
         }},
    };
    // Every case in German; the sorts once more in English.
    bool gefunden = false;
    for (const bool englisch : {false, true}) {
        basGlobal::SprachID = englisch ? 1033 : 1031;
        QLocale::setDefault(englisch ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::German, QLocale::Germany));
        for (const auto& [weg, gehe] : wege) {
            if (std::string(weg) != GetParam())
                continue;
            gefunden = true;
            for (const Fall& f : kFaelle) {
                if (englisch && !f.sortiert)
                    continue;
                const QString b = QString::fromUtf8(f.bedingung);
                SCOPED_TRACE(std::string(weg) + (englisch ? " (English): " : ": ") + f.bedingung);
                meldungen.clear();
                SetzeGrenzen(f.grenzen);
                SpeicherZuwachs();
                gehe(b);
                if (f.grenzen == Grenzen::Schritt && !Listenfenster().isEmpty()) {
                    // A title list reads in steps, each bounded by time and bringing at least a
                    // row: rows that each come well within their limit are read whole while the
                    // window answers. The roads that read in one step refuse them.
                    ASSERT_TRUE(QTest::qWaitFor(
                        [&] {
                            const frmTitelliste* l = GeladeneListe();
                            return !meldungen.isEmpty() || (l && !l->Gitter()->Modell()->Liest());
                        },
                        120000));
                    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
                    if (frmTitelliste* l = GeladeneListe()) {
                        EXPECT_EQ(l->Gitter()->Modell()->rowCount(), 300);
                        l->parentWidget()->close();
                    }
                    ASSERT_TRUE(Bis([&] { return Listenfenster().isEmpty(); }));
                    SetzeGrenzen(Grenzen::Programm);
                    continue;
                }
                // The message may come through the event loop; once it is there, nothing else may follow.
                EXPECT_TRUE(Bis([&] { return !meldungen.isEmpty(); }));
                const qint64 zuwachs = SpeicherZuwachs();
                ASSERT_TRUE(Abgearbeitet());
                ASSERT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(meldungen.at(0).contains(Ablehnung(f.text, englisch))) << meldungen.at(0).toStdString();
                EXPECT_TRUE(Listenfenster().isEmpty()) << "a refused condition leaves no list window";
                if (f.sortiert) {
                    EXPECT_LE(zuwachs, jet::ConditionMemoryLimit());
                }
                if (f.grenzen == Grenzen::Zwischenspeicher) {
                    EXPECT_TRUE(meldungen.at(0).contains(QStringLiteral(" 1 MB "))) << meldungen.at(0).toStdString();
                    EXPECT_GT(jet::ConditionSpillPeak(), 0);
                    EXPECT_LE(jet::ConditionSpillPeak(), kZwischenspeicher);
                }
                SetzeGrenzen(Grenzen::Programm);
            }
        }
    }
    ASSERT_TRUE(gefunden) << GetParam();
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblCrossquery"), suchenVorher + gespeichert);
    EXPECT_EQ(DB().TitelDB.OpenRecordset("PRAGMA integrity_check").Fields(0).GetValue().AsText(), "ok");
    EXPECT_FALSE(QFile::exists(Pfad(QStringLiteral("angehaengt.db"))));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("angehaengt.db"))));
}

INSTANTIATE_TEST_SUITE_P(Wege, JederWeg, ::testing::ValuesIn(kWege), [](const ::testing::TestParamInfo<const char*>& info) {
    std::string name;
    for (const char* c = info.param; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
});

// The longest texts the program stores pass the length limit: a full saved combined search, a
// long tag comment and a long path are read through the guarded road.
TEST_F(Bedingungen, TheLongestStoredTextsAreRead)
{
    Oeffne(50);
    FangeMeldungen();
    // Ten rows of three conditions, each on a value as long as a line edit takes.
    QStringList zeilen;
    QStringList bedingung;
    for (int z = 0; z < 10; ++z) {
        const QString wert = QString(32767, QLatin1Char('a' + z));
        zeilen << QStringLiteral("5~~0~") + wert + QStringLiteral("~1~0~") + wert + QStringLiteral("~1~0~") + wert;
        bedingung << QStringLiteral("(TagTitel <> '%1' AND TagTitel <> '%1' AND TagTitel <> '%1')").arg(wert);
    }
    const QString suchDaten = zeilen.join(QLatin1Char('\n')) + QStringLiteral("\r\nWHERE ") + bedingung.join(QStringLiteral(" AND "));
    DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES ('lang', ?, 1)",
                         {jet::Value(suchDaten.toStdString())});
    const qint64 suche = DB().TitelDB.LastInsertId();
    const std::string kommentar = std::string(8 << 20, 'k') + "Ende";
    DB().TitelDB.Execute("UPDATE tblTitel SET TagKommentar = ?, VollerPfad = ? WHERE TitelID = 7",
                         {jet::Value(kommentar), jet::Value("/" + std::string(4090, 'p'))});

    jet::Recordset gespeichert = jet::OpenReadOnly(DB().TitelDB, "SELECT * FROM tblCrossquery WHERE length(SuchDaten) > 0");
    EXPECT_EQ(gespeichert.RecordCount(), Zahl("SELECT count(*) FROM tblCrossquery"));

    haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                      {{QStringLiteral("Filter"), QStringLiteral("TagKommentar LIKE '*Ende' AND len(VollerPfad) > 4000")},
                       {QStringLiteral("Ueberschrift"), QStringLiteral("lang")}});
    ASSERT_TRUE(Bis([&] { return GeladeneListe() != nullptr; })) << meldungen.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Listenfenster().size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(qobject_cast<frmTitelliste*>(Listenfenster().at(0)->widget())->Anzahl(), 1);

    // The saved search itself runs as the explorer and the pool run it.
    planung::clsPlayerInTitelPool pool(DB().TitelDB, planung::PoolQuellen::Standard(), [](const std::string&) { return true; });
    pool.Fehler = [&](const PlanungsMeldung& m) { meldungen << QString::fromStdString(m.details); };
    EXPECT_TRUE(pool.MachFilterSQL(suche, ""));
    EXPECT_EQ(pool.TitelAnzahl(), 50);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
}

// A library of 200,000 titles: the guarded road delivers every row, however long that takes. The
// time limit bounds the wait for the next row, which here is far below it, and not the whole
// reading, which takes longer. The guard's clock moves by 10 microseconds each time it is read,
// at least once a row: the reading outlasts the limit however fast the machine, and no busy
// machine stretches the wait between two rows.
TEST_F(Bedingungen, AllTitlesOfALargeLibraryAreNeverStopped)
{
    Oeffne(200000);
    FangeMeldungen();
    constexpr std::chrono::milliseconds kOhneZeile(1000);
    jet::SetConditionTimeLimit(kOhneZeile);
    static std::chrono::steady_clock::time_point uhr{};
    jet::SetConditionClock([] { return uhr += std::chrono::microseconds(10); });
    const auto start = uhr;
    haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                      {{QStringLiteral("Filter"), QStringLiteral("Vorrang >= 0")}, {QStringLiteral("Ueberschrift"), QStringLiteral("Alle")}});
    ASSERT_TRUE(Bis([&] { return GeladeneListe() != nullptr; })) << meldungen.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Listenfenster().size(), 1);
    frmTitelliste* liste = GeladeneListe();
    // The rows after the first ones come in while the window shows, each step under the guard.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !liste->Gitter()->Modell()->Liest(); }, 120000));
    const auto dauer = uhr - start;
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(liste->Anzahl(), 200000);
    EXPECT_GT(dauer, kOhneZeile) << "the library no longer outlasts the limit";
}

namespace {

// The clock of the guard and of the reading steps in the next test: it moves only by what the
// condition's rows cost on it.
std::chrono::steady_clock::time_point langsamUhr{};
qint64 langsamVon = 0, langsamBis = -1;
std::chrono::steady_clock::duration langsamKosten{};

} // namespace

// A condition slow on some of its rows: where those rows lie decides nothing. The first step of
// reading is bounded by time as the later ones are, so the window shows after it with the rows
// read so far and the event loop runs between two steps (a timer of no interval set before the
// opening fires while rows are still to come); the condition is read whole, or refused by the
// limit it breaks, the same for slow rows at its start as for slow rows further on.
TEST_F(Bedingungen, WhereTheSlowRowsLieDecidesNothing)
{
    Oeffne(400);
    FangeMeldungen();
    const auto kosten = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        const qint64 id = sqlite3_value_int64(argv[0]);
        if (id >= langsamVon && id <= langsamBis)
            langsamUhr += langsamKosten;
        sqlite3_result_int(ctx, 1);
    };
    ASSERT_EQ(sqlite3_create_function(DB().TitelDB.Handle(), "kosten", 1, SQLITE_UTF8, nullptr, kosten, nullptr, nullptr),
              SQLITE_OK);
    langsamUhr = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    jet::SetReadingClock([] { return langsamUhr; });
    jet::SetConditionClock([] { return langsamUhr; });
    struct Uhrende {
        ~Uhrende()
        {
            jet::SetConditionClock({});
            jet::SetReadingClock({});
        }
    } uhrende;

    struct Fall {
        const char* name;
        qint64 von;
        std::chrono::milliseconds kosten;   // of each of 128 rows from `von` on
        const char* bedingung = "kosten(TitelID) > 0";
    };
    // 128 rows of 0.18 s take 23 s, more than a step's 15 s as a whole, each row far within its
    // 5 s; rows of 6 s each break the limit of a row. Last, a short list of rows of 0.1 s each,
    // 10 s in all: a step of that length as a whole would hold the window that long.
    const Fall faelle[] = {
        {"0.18 s a row on titles 1-128", 1, std::chrono::milliseconds(180)},
        {"0.18 s a row on titles 201-328", 201, std::chrono::milliseconds(180)},
        {"6 s a row on titles 1-128", 1, std::chrono::seconds(6)},
        {"6 s a row on titles 201-328", 201, std::chrono::seconds(6)},
        {"0.1 s a row on a list of 100 titles", 1, std::chrono::milliseconds(100), "TitelID <= 100 AND kosten(TitelID) > 0"},
    };
    std::vector<std::string> ausgaenge;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        meldungen.clear();
        langsamVon = f.von;
        langsamBis = f.von + 127;
        langsamKosten = f.kosten;
        // Set before the opening: it fires once the event loop runs again.
        bool gefeuert = false, nochZeilen = false, gezeigt = false;
        QTimer takt;
        takt.setSingleShot(true);
        takt.setInterval(0);
        QObject::connect(&takt, &QTimer::timeout, [&] {
            gefeuert = true;
            if (frmTitelliste* l = GeladeneListe()) {
                nochZeilen = l->Gitter()->Modell()->Liest();
                gezeigt = l->isVisible() && l->Gitter()->Modell()->rowCount() > 0;
            }
        });
        takt.start();
        haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                          {{QStringLiteral("Filter"), QString::fromUtf8(f.bedingung)},
                           {QStringLiteral("Ueberschrift"), QStringLiteral("Langsam")}});
        ASSERT_TRUE(Bis([&] {
            const frmTitelliste* l = GeladeneListe();
            return (!meldungen.isEmpty() && Listenfenster().isEmpty()) || (l && !l->Gitter()->Modell()->Liest() && meldungen.isEmpty());
        })) << meldungen.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(Abgearbeitet());
        EXPECT_TRUE(gefeuert);
        QString ausgang;
        if (frmTitelliste* l = GeladeneListe()) {
            ausgang = QStringLiteral("whole: ") + QString::number(l->Gitter()->Modell()->rowCount()) + QStringLiteral(" rows");
            EXPECT_TRUE(nochZeilen) << "the reading ended before the event loop ran";
            EXPECT_TRUE(gezeigt) << "the window did not show its first rows";
            l->parentWidget()->close();
            ASSERT_TRUE(Bis([&] { return Listenfenster().isEmpty(); }));
        } else {
            ausgang = QStringLiteral("refused: ") + meldungen.join(QLatin1Char('|'));
        }
        ausgaenge.push_back(ausgang.toStdString());
    }
    EXPECT_EQ(ausgaenge.at(0), ausgaenge.at(1)) << "where slow rows within their limit lie decided";
    EXPECT_EQ(ausgaenge.at(0), "whole: 400 rows");
    EXPECT_EQ(ausgaenge.at(2), ausgaenge.at(3)) << "where rows over their limit lie decided";
    EXPECT_EQ(ausgaenge.at(2).rfind("refused: ", 0), 0u) << ausgaenge.at(2);
    EXPECT_NE(ausgaenge.at(2).find(Ablehnung(15).toStdString()), std::string::npos) << ausgaenge.at(2);
    EXPECT_EQ(ausgaenge.at(4), "whole: 100 rows");
}

// What a German user sees: the refusal in German over the main window, with no empty list frame
// behind it; Esc closes it and no frame is left.
TEST_F(Bedingungen, AGermanUserSeesTheRefusalAndClosesItWithEsc)
{
    Oeffne(300);
    SetzeGrenzen(Grenzen::Kurz);
    QString text;
    bool rahmenDahinter = true;
    bool textFokussiert = true;
    bool offen = false;
    bool escSchloss = false;
    // The box, once it has the keyboard focus.
    const auto box = [] {
        auto* b = qobject_cast<frmMsgBox*>(QApplication::activeModalWidget());
        return b && QApplication::focusWidget() && b->isAncestorOf(QApplication::focusWidget()) ? b : nullptr;
    };
    testhilfe::Sobald([&] { return box() != nullptr; }, [&] {
        frmMsgBox* b = box();
        offen = true;
        text = b->Meldung()->text();
        rahmenDahinter = false;
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            rahmenDahinter = rahmenDahinter || s->isVisible();
        textFokussiert = QApplication::focusWidget() == b->Meldung();
        testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("lists"), QStringLiteral("bedingung-abgelehnt-de"));
        textFokussiert = textFokussiert || QApplication::focusWidget() == b->Meldung();
        QPointer<frmMsgBox> zeiger(b);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b, Qt::Key_Escape);
        escSchloss = !zeiger || !zeiger->isVisible();
        // Still open: ended here, so the test reports instead of hanging.
        if (zeiger && zeiger->isVisible())
            zeiger->done(-1);
    }, "the refusal's message box");
    // A box that never took the focus is ended once the wait for it has failed.
    QTimer notbremse;
    notbremse.setSingleShot(true);
    QObject::connect(&notbremse, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->done(-1);
    });
    notbremse.start(15000);
    haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                      {{QStringLiteral("Filter"), QStringLiteral("(SELECT COUNT(*) FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d) > 0")},
                       {QStringLiteral("Ueberschrift"), QStringLiteral("Kreuz")}});
    EXPECT_TRUE(escSchloss) << "Esc did not close the box";
    ASSERT_TRUE(offen) << "no message box was shown";
    ASSERT_TRUE(Abgearbeitet());
    EXPECT_TRUE(text.contains(Ablehnung(15))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0,2 Sekunden"))) << text.toStdString();
    EXPECT_FALSE(rahmenDahinter) << "an empty list frame stood behind the message";
    EXPECT_FALSE(textFokussiert);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Listenfenster().isEmpty());
    testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("lists"), QStringLiteral("bedingung-abgelehnt-de-danach"));
}

// The first rows show at once; the condition is stopped in a later step of reading. The refusal
// reads as at the first step: in the user's language, in the window's own box; and the window
// closes, as the box says.
TEST_F(Bedingungen, ARefusalInALaterStepReadsAsInTheFirst)
{
    Oeffne(300);
    FangeMeldungen();
    SetzeGrenzen(Grenzen::Kurz);
    WenigeZeilenJeSchritt();
    for (const bool englisch : {false, true}) {
        SCOPED_TRACE(englisch ? "English" : "German");
        basGlobal::SprachID = englisch ? 1033 : 1031;
        QLocale::setDefault(englisch ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::German, QLocale::Germany));
        meldungen.clear();
        kastentitel.clear();
        haupt->OeffneKind(
            QStringLiteral("frmTitelliste"),
            {{QStringLiteral("Filter"),
              QStringLiteral("TitelID < 150 OR (SELECT COUNT(*) FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d, tblTitel e) < 0")},
             {QStringLiteral("Ueberschrift"), QStringLiteral("Kreuz")}});
        ASSERT_TRUE(Bis([&] { return GeladeneListe() != nullptr; })) << meldungen.join(QLatin1Char('|')).toStdString();
        const QPointer<frmTitelliste> liste = GeladeneListe();
        qint64 gezeigt = 0;
        ASSERT_TRUE(Bis([&] {
            if (liste)
                gezeigt = liste->Anzahl();
            return !meldungen.isEmpty();
        }));
        ASSERT_TRUE(Abgearbeitet());
        ASSERT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(kastentitel.size(), 1) << "not the window's own box";
        const QString& text = meldungen.at(0);
        EXPECT_TRUE(text.contains(Ablehnung(15, englisch))) << text.toStdString();
        EXPECT_TRUE(text.contains(englisch ? QStringLiteral("0.2 seconds") : QStringLiteral("0,2 Sekunden"))) << text.toStdString();
        const QPair<QString, QString> text5 = testsupport::Textquelle().value(QStringLiteral("frmTitelliste")).value(5);
        EXPECT_TRUE(text.endsWith(QLatin1Char('\r') + (englisch ? text5.second : text5.first))) << text.toStdString();
        EXPECT_GE(gezeigt, 128) << "the first rows were shown";
        // The box says the window closes: the rows read so far are not the result.
        EXPECT_TRUE(Bis([&] { return Listenfenster().isEmpty(); })) << "the window stayed open";
        ASSERT_TRUE(Abgearbeitet());
        EXPECT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
    }
}

// A title list read whole, then read again by "Aktualisieren" after a title changed so that the
// condition now runs past its limit in a later step: the program goes on, the refusal reads as a
// first reading's refusal in that step (the window's own box, once), the window closes as the box
// says, and the change stays in the database.
TEST_F(Bedingungen, ARefusalOfAReadingAgainReadsAsOneOfTheFirstReading)
{
    Oeffne(300);
    FangeMeldungen();
    SetzeGrenzen(Grenzen::Kurz);
    const QString bedingung =
        QStringLiteral("TitelID < 250 AND (TagTitel <> 'langsam' OR (SELECT COUNT(*) FROM tblTitel a, tblTitel b, tblTitel c, "
                       "tblTitel d, tblTitel e) < 0)");
    haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                      {{QStringLiteral("Filter"), bedingung}, {QStringLiteral("Ueberschrift"), QStringLiteral("Kreuz")}});
    ASSERT_TRUE(Bis([&] { return GeladeneListe() != nullptr; })) << meldungen.join(QLatin1Char('|')).toStdString();
    const QPointer<frmTitelliste> liste = GeladeneListe();
    ASSERT_TRUE(liste->Gitter()->Modell()->LiesAlles());
    ASSERT_EQ(liste->Anzahl(), 249);
    ASSERT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    DB().TitelDB.Execute("UPDATE tblTitel SET TagTitel = 'langsam' WHERE TitelID = 200");
    liste->Toolbar_ButtonClick(QStringLiteral("Aktualisieren"));
    ASSERT_TRUE(Bis([&] { return !meldungen.isEmpty(); }));
    ASSERT_TRUE(Abgearbeitet());
    ASSERT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
    const QString& text = meldungen.at(0);
    EXPECT_TRUE(text.startsWith(Ablehnung(15))) << text.toStdString();
    const QPair<QString, QString> text5 = testsupport::Textquelle().value(QStringLiteral("frmTitelliste")).value(5);
    EXPECT_TRUE(text.endsWith(QLatin1Char('\r') + text5.first)) << text.toStdString();
    EXPECT_EQ(kastentitel.size(), 1) << "not the window's own box";
    EXPECT_TRUE(Bis([&] { return Listenfenster().isEmpty(); })) << "the window stayed open";
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE TitelID = 200 AND TagTitel = 'langsam'"), 1);
}

// A chain of conditions deeper than the engine's expression limit is refused in the user's words;
// an engine text the program does not know keeps the user's sentence before it.
TEST_F(Bedingungen, KnownEngineRefusalsReadInTheUsersLanguage)
{
    Oeffne(50);
    FangeMeldungen();
    QStringList kette;
    for (int i = 0; i < 1500; ++i)
        kette << QStringLiteral("TitelID = %1").arg(i);
    const std::pair<QString, int> faelle[] = {{kette.join(QStringLiteral(" OR ")), 18}, {QStringLiteral("Nirgends = 1"), 14}};
    for (const auto& [bedingung, nummer] : faelle) {
        meldungen.clear();
        haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                          {{QStringLiteral("Filter"), bedingung}, {QStringLiteral("Ueberschrift"), QStringLiteral("Kette")}});
        ASSERT_TRUE(Bis([&] { return !meldungen.isEmpty(); }));
        ASSERT_TRUE(Abgearbeitet());
        ASSERT_EQ(meldungen.size(), 1);
        EXPECT_TRUE(meldungen.at(0).startsWith(Ablehnung(nummer))) << meldungen.at(0).left(300).toStdString();
        EXPECT_TRUE(Listenfenster().isEmpty());
    }
}

// A refused condition's box is titled with the window's heading cut as the quote in its text is.
TEST_F(Bedingungen, TheBoxTitleOfARefusalIsCut)
{
    Oeffne(50);
    FangeMeldungen();
    const QString kopf = QStringLiteral("SQL: Vorrang > 3 /* ") + QString(20000, QChar(0x00E4)) + QStringLiteral(" */");
    haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                      {{QStringLiteral("Filter"), QStringLiteral("Vorrang > 3 /* ") + QString(20000, QChar(0x00E4)) + QStringLiteral(" */")},
                       {QStringLiteral("Ueberschrift"), kopf}});
    ASSERT_TRUE(Bis([&] { return !kastentitel.isEmpty(); }));
    ASSERT_TRUE(Abgearbeitet());
    ASSERT_EQ(kastentitel.size(), 1);
    EXPECT_TRUE(kastentitel.at(0).startsWith(kopf.left(200))) << kastentitel.at(0).left(300).toStdString();
    EXPECT_LE(kastentitel.at(0).size(), 210);
    EXPECT_TRUE(Listenfenster().isEmpty());
}

// ---- Commands on a list's rows ----

// A command that takes a list window's rows or its selection, as the user gives it.
struct Listenbefehl {
    const char* name;
    bool auswahl;   // given on a few selected rows
    std::function<void(frmTitelliste*, frmMain*)> gib;
};

std::function<void(frmTitelliste*, frmMain*)> Knopf(const char* key)
{
    return [key](frmTitelliste* l, frmMain*) { l->Toolbar_ButtonClick(QString::fromUtf8(key)); };
}

std::function<void(frmTitelliste*, frmMain*)> Menue(const char* name)
{
    return [name](frmTitelliste*, frmMain* h) { h->Befehl(QString::fromUtf8(name)); };
}

// Every road a command on a list's rows comes by: the toolbars, the main menu (the context menu
// holds the same entries), a key, the column heading and the list combo.
const std::vector<Listenbefehl>& Listenbefehle()
{
    static const std::vector<Listenbefehl> befehle = {
        {"Export", false, Knopf("Export")},
        {"M3USchreiben", false, Knopf("M3USchreiben")},
        {"Info", false, Knopf("Info")},
        {"TitelCopy", false, Knopf("TitelCopy")},
        {"Taggen", true, Knopf("Taggen")},
        {"mnuSammelPopsSongsTaggen", true, Menue("mnuSammelPopsSongsTaggen")},
        {"mnuSammelPopsSongsDatenÄndern", true, Menue("mnuSammelPopsSongsDatenÄndern")},
        {"BewertungenÄndern", true, Knopf("BewertungenÄndern")},
        {"Splitten", true, Knopf("Splitten")},
        {"Suchen", false, Knopf("Suchen")},
        {"TitelBearbeiten", false, Knopf("TitelBearbeiten")},
        {"InListeEintragen", true, Knopf("InListeEintragen")},
        {"cmbListen", true, [](frmTitelliste* l, frmMain*) { l->cmbListen_Click(); }},
        {"mnuEditDSelectAll", false, Menue("mnuEditDSelectAll")},
        {"Strg+C", true, [](frmTitelliste* l, frmMain*) { QTest::keyClick(l->Gitter(), Qt::Key_C, Qt::ControlModifier); }},
        {"Spaltenkopf", false,
         [](frmTitelliste* l, frmMain*) {
             QHeaderView* kopf = l->Gitter()->horizontalHeader();
             const int spalte = kopf->logicalIndexAt(kopf->viewport()->width() / 4);
             const QPoint mitte(kopf->sectionViewportPosition(spalte) + kopf->sectionSize(spalte) / 2, kopf->height() / 2);
             QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, mitte);
         }},
    };
    return befehle;
}

class Ablage : public grids::Zwischenablage {
public:
    QString Text() const override { return text; }
    void SetzeText(const QString& t) override
    {
        text = t;
        if (gesetzt)
            gesetzt();
    }
    QString text;
    std::function<void()> gesetzt;
};

// What a command brought about (a file asked for, a window opened, the clipboard or a
// collection list filled, a sort, a selection) and how many rows its list had then.
class ListenbefehlTest : public Bedingungen {
protected:
    void Starte(int titel)
    {
        Oeffne(titel);
        FangeMeldungen();
        StatistikModul::Registriere();
        EditorModul::Registriere();
        EinleseModul::Registriere();
        grids::SetzeZwischenablage(&ablage);
        ablage.gesetzt = [this] { Lief(QStringLiteral("Zwischenablage")); };
        Dateiwahl::SetzeZiel([this](const Dateiwahl::Anfrage& a) {
            dateien << Pfad(QStringLiteral("ausgabe-%1.%2").arg(dateien.size()).arg(a.endung.isEmpty() ? QStringLiteral("m3u") : a.endung));
            Lief(QStringLiteral("Datei"));
            return dateien.last();
        });
        haupt->SetzeModalAnzeige([this](QWidget* w) {
            w->show();
            Lief(w->objectName() + QLatin1Char(' ') + w->windowTitle());
            w->close();
        });
        // A collection list that holds titles already gets the new ones added.
        clsDataGrids::SetzeSystemfrage([](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
                                          QMessageBox::StandardButton) { return QMessageBox::No; });
        grids::SetzeZeigeSammelListe([this](qint64) { Lief(QStringLiteral("Sammelliste")); });
        listen::ListenDaten(DB().TitelDB).NeueListeAusAuswahl(QStringLiteral("Ziel"));
    }
    void TearDown() override
    {
        Dateiwahl::SetzeZiel({});
        clsDataGrids::SetzeSystemfrage({});
        grids::SetzeZwischenablage(nullptr);
        Bedingungen::TearDown();
    }
    // Opens the list and gives the command at once, while its rows are still coming.
    void Gib(const Listenbefehl& b, const QString& bedingung)
    {
        laeufe.clear();
        meldungen.clear();
        haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                          {{QStringLiteral("Filter"), bedingung}, {QStringLiteral("Ueberschrift"), QStringLiteral("Liste")}});
        liste = GeladeneListe();
        ASSERT_TRUE(liste) << meldungen.join(QLatin1Char('|')).toStdString();
        grids::RecordsetModell* m = liste->Gitter()->Modell();
        ASSERT_TRUE(m->Liest()) << "the list was read whole before the command";
        gelesenVorher = m->rowCount();
        if (b.auswahl)
            liste->Gitter()->Auswahl().AddListe({m->Schluessel(0), m->Schluessel(1), m->Schluessel(2)});
        liste->Gitter()->setCurrentIndex(m->index(0, 1));
        const int ziel = liste->Combo()->findText(QStringLiteral("Ziel"));
        liste->Combo()->setCurrentIndex(ziel);
        liste->SLTimer_Timer();
        const QList<QMdiSubWindow*> vorher = haupt->MdiArea()->subWindowList();
        b.gib(liste, haupt);
        if (liste && !liste->Gitter()->Modell()->Recordset().Sort().empty())
            Lief(QStringLiteral("Sortierung"));
        if (liste && liste->Gitter()->Auswahl().Count() > (b.auswahl ? 3 : 0))
            Lief(QStringLiteral("Auswahl %1").arg(liste->Gitter()->Auswahl().Count()));
        // The windows the command opened, then closed again.
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (!vorher.contains(s) && s->widget()) {
                Lief(s->widget()->objectName());
                s->close();
            }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != haupt && w->objectName().startsWith(QLatin1String("frm"))) {
                Lief(w->objectName());
                w->close();
            }
    }
    void Lief(const QString& was)
    {
        laeufe << was + QStringLiteral(" bei ") +
                      (liste ? QString::number(liste->Gitter()->Modell()->rowCount()) + (liste->Gitter()->Modell()->Liest() ? QStringLiteral("+") : QString())
                             : QStringLiteral("-"));
    }
    // The lines of a written file that name a title.
    int Titelzeilen(const QString& datei)
    {
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return static_cast<int>(QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")).filter(QStringLiteral("Lied ")).size());
    }

    Ablage ablage;
    QStringList dateien;
    QStringList laeufe;
    QPointer<frmTitelliste> liste;
    int gelesenVorher = 0;
};

// A list whose reading is refused in a later step, a command given at once: the refusal comes
// once, no command runs on the rows read so far, nothing is written, and the window closes.
TEST_F(ListenbefehlTest, NoCommandRunsOnAListCutShortByARefusal)
{
    Starte(300);
    WenigeZeilenJeSchritt();
    const QString bestand = Bestand();
    for (const Listenbefehl& b : Listenbefehle()) {
        SCOPED_TRACE(b.name);
        Gib(b, QStringLiteral("TitelID < 150 OR (SELECT COUNT(*) FROM tblTitel a, tblTitel b, tblTitel c, tblTitel d, tblTitel e) < 0"));
        ASSERT_TRUE(Abgearbeitet());
        EXPECT_TRUE(laeufe.isEmpty()) << laeufe.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(meldungen.filter(Ablehnung(15)).size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Bis([&] { return Listenfenster().isEmpty(); })) << "the window stayed open";
        EXPECT_EQ(Bestand(), bestand);
        EXPECT_EQ(ablage.text, QString());
        for (const QString& d : dateien)
            EXPECT_FALSE(QFileInfo::exists(d)) << d.toStdString();
    }
}

// The same commands on a list still reading when given: each waits for the rest and then runs on
// the whole list.
TEST_F(ListenbefehlTest, ACommandOnAListStillReadingRunsOnTheWholeList)
{
    constexpr int kTitel = 20000;
    Starte(kTitel);
    jet::SetConditionTimeLimit(std::chrono::seconds(5));   // the default: nothing here is refused
    const QString ganz = QStringLiteral(" bei %1").arg(kTitel);
    for (const Listenbefehl& b : Listenbefehle()) {
        SCOPED_TRACE(b.name);
        dateien.clear();
        Gib(b, QStringLiteral("Vorrang >= 0"));
        EXPECT_LT(gelesenVorher, kTitel);
        ASSERT_FALSE(laeufe.isEmpty()) << "the command did not run";
        for (const QString& l : laeufe)
            EXPECT_TRUE(l.endsWith(ganz)) << l.toStdString();
        EXPECT_TRUE(meldungen.filter(Ablehnung(15)).isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
        // The written files hold every title; the analysis counts every title.
        const std::string name = b.name;
        if (name == "Export" || name == "M3USchreiben") {
            EXPECT_EQ(Titelzeilen(dateien.value(0)), kTitel);
        } else if (name == "Info") {
            EXPECT_TRUE(laeufe.value(0).startsWith(QStringLiteral("frmListenAnalyse %1 Songs").arg(kTitel)))
                << laeufe.value(0).toStdString();
        }
        if (liste)
            liste->parentWidget()->close();
        ASSERT_TRUE(Bis([&] { return Listenfenster().isEmpty(); }));
    }
}

} // namespace
