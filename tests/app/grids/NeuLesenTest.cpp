// A title list over a condition read again after a command that changed titles: it opens its
// statement again in steps under the condition guard, as its first reading did. A list whose rows
// take longer than one step's bound in all, but less in each step, comes back whole; a step over
// the bound cuts the list short with the first reading's message. The change stays either way.
#include "GitterFixture.h"

#include "core/basGlobal.h"
#include "core/db/DataEnvironment.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/texts/Systemmeldung.h"
#include "grids/frmBewertungenAendern.h"
#include "grids/frmSongDatenAendern.h"
#include "grids/frmSuchenErsetzen.h"
#include "grids/frmTitelBearbeiten.h"

#include "jet/Condition.h"

#include <sqlite3.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <chrono>
#include <functional>
#include <ostream>

namespace {

using Uhr = std::chrono::steady_clock;

// The clock of the guard and of the reading steps: each row the condition looks at costs 10 ms
// on it, so the 2,000 titles take 20 s in all, above the 15 s bound of one step.
Uhr::time_point jetzt{};
Uhr::duration proZeile{};
// After the first reading: the title kLangsam costs a step more than the bound, and the titles
// after it up to kLangsamBis are left out, so the guard looks at its clock before the next row.
bool langsam = false;
constexpr qint64 kTitel = 2000;
constexpr qint64 kLangsam = 1500;
constexpr qint64 kLangsamBis = kTitel;

// The condition, in the engine's words; `zeile` stands in for a condition slow on every row.
const char* const kBedingung = " WHERE zeile(tblTitel.TitelID) AND tblTitel.TagTitel NOT LIKE '%weg%'"
                               " AND IFNULL(tblTitel.InterpretID, 0) <> 4 AND tblTitel.Vorrang <> 0";

class NeuLesen : public MitTitelgitter {
protected:
    void SetUp() override
    {
        MitTitelgitter::SetUp();
        basGlobal::DBBenutzer = QStringLiteral("Anna");
        const auto zeile = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            const qint64 id = sqlite3_value_int64(argv[0]);
            jetzt += proZeile;
            if (langsam && id == kLangsam)
                jetzt += std::chrono::seconds(16);
            sqlite3_result_int(ctx, langsam && id >= kLangsam && id <= kLangsamBis ? 0 : 1);
        };
        ASSERT_EQ(sqlite3_create_function(TitelDB().Handle(), "zeile", 1, SQLITE_UTF8, nullptr, zeile, nullptr, nullptr),
                  SQLITE_OK);
        jetzt = Uhr::time_point{} + std::chrono::hours(1);
        proZeile = std::chrono::milliseconds(10);
        langsam = false;
        jet::SetReadingClock([] { return jetzt; });
        jet::SetConditionClock([] { return jetzt; });
        // A row alone never comes near its own limit here: only the step as a whole is bounded.
        jet::SetConditionTimeLimit(std::chrono::seconds(20));
        LoeschPasswort::SetzeDialoge({[](QWidget*) { return true; }, {}});
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen << text; });
    }
    void TearDown() override
    {
        Systemmeldung::SetzeZiel({});
        LoeschPasswort::SetzeDialoge({});
        jet::SetConditionTimeLimit(std::chrono::seconds(5));
        jet::SetConditionClock({});
        jet::SetReadingClock({});
        MitTitelgitter::TearDown();
    }
    std::string Abfrage() const { return DB().Befehl("AlleTitelDaten").CommandText() + kBedingung; }
    // The host over the condition, read as the title list reads it: a first step, then the rest;
    // over the titles as SetUp made them and as many more.
    void OeffneListe()
    {
        SetUpFrisch();
        Sql("WITH RECURSIVE n(x) AS (SELECT 9 UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(kTitel) + ")"
            " INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, Größe, TagTitel, TagJahr, InterpretID, KomponistID,"
            " AlbumID, GenreID, Vorrang, Def2, Def3, Def4, Def5, BPM, DauerInSeks)"
            " SELECT x, 'n' || x, '/m/n' || x || '.mp3', 100, 'Lied ' || x, '1980', 2, 1, 1, 12, 5, 5, 5, 5, 5, 100, 100 FROM n");
        wirt = std::make_unique<TestWirt>(QStringLiteral("frmTitelliste"));
        wirt->resize(900, 300);
        ASSERT_TRUE(wirt->Oeffne(jet::OpenCondition(TitelDB(), Abfrage(), {}, jet::LockType::Optimistic, "tblTitel", grids::RecordsetModell::kLeseschritt)));
        wirt->show();
        ASSERT_TRUE(Modell()->LiesAlles()) << Modell()->AbbruchDesLesens().toStdString();
    }
    grids::RecordsetModell* Modell() const { return wirt->gitter->Modell(); }
    // The keys the grid shows, ascending, or in the grid's order.
    QList<qint64> Liste(bool inFolge = false) const
    {
        QList<qint64> k;
        for (int z = 0; z < Modell()->rowCount(); ++z)
            k << Modell()->Schluessel(z);
        if (!inFolge)
            std::sort(k.begin(), k.end());
        return k;
    }
    // The condition's keys by a bare run of its statement on the engine, ascending.
    QList<qint64> Bedingung(const char* folge = nullptr)
    {
        const bool war = langsam;
        langsam = false;
        const std::string sql = "SELECT TitelID FROM (" + Abfrage() + ")" + (folge ? folge : "");
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(TitelDB().Handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(TitelDB().Handle());
        QList<qint64> k;
        while (sqlite3_step(st) == SQLITE_ROW)
            k << sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        langsam = war;
        if (!folge)
            std::sort(k.begin(), k.end());
        return k;
    }
    qint64 Zahl(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(TitelDB().Handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }
    void Waehle(std::initializer_list<qint64> titel)
    {
        wirt->gitter->Auswahl().Clear();
        for (qint64 t : titel)
            wirt->gitter->Auswahl().Add(t);
    }
    // Opens a window on the host's titles, as the host's command would, lets `tu` act in it and
    // takes it away again, however it ended.
    template <typename Fenster>
    void InFenster(const std::function<void(Fenster*)>& tu, bool zeigen = true)
    {
        const QPointer<Fenster> f(new Fenster);
        f->setProperty("Auswahl", QVariant::fromValue<QObject*>(&wirt->dg));
        if (zeigen) {
            f->show();
            QApplication::processEvents();
        }
        tu(f.data());
        delete f.data();
    }
    // What the first reading of the condition says when a step goes over the bound.
    QString ErsteLesungAbgebrochen()
    {
        grids::RecordsetModell m;
        m.SetzeRecordset(jet::OpenCondition(TitelDB(), Abfrage(), {}, jet::LockType::Optimistic, "tblTitel", grids::RecordsetModell::kLeseschritt),
                         QStringLiteral("TitelID"));
        EXPECT_FALSE(m.LiesAlles());
        return m.AbbruchDesLesens();
    }
};

// Every road that reads a title list again after a change (the commands, the editors' saves, the
// deletion, a lookup cell), each with its change and the bare SQL that finds it in the database.
TEST_F(NeuLesen, EveryRoadReadsTheListAgainInStepsAndKeepsTheChange)
{
    struct Weg {
        const char* name;
        std::function<void()> tu;
        const char* aenderung;   // counts 1 or more once the change is in the database
        const char* folge = nullptr;   // the grid's order, where a sort holds: by the bare statement
        bool ort = false;              // the top row and the current title are found again
        std::function<void()> vorher = {};   // before the view is placed
    };
    const Weg wege[] = {
        {"Aktualisieren",
         [this] {
             Sql("UPDATE tblTitel SET TagTitel = 'weg 20' WHERE TitelID = 20");
             wirt->dg.DatenMenueAktion(QStringLiteral("Aktualisieren"));
         },
         "SELECT count(*) FROM tblTitel WHERE TitelID = 20 AND TagTitel = 'weg 20'", nullptr, true},
        {"Aktualisieren, absteigend sortiert",
         [this] {
             Sql("UPDATE tblTitel SET TagTitel = 'weg 30' WHERE TitelID = 30");
             wirt->dg.DatenMenueAktion(QStringLiteral("Aktualisieren"));
         },
         "SELECT count(*) FROM tblTitel WHERE TitelID = 30 AND TagTitel = 'weg 30'", " ORDER BY TitelID DESC", true,
         [this] {
             wirt->dg.DGSortieren(Spalte(QStringLiteral("TitelID")), false);
             wirt->dg.DGSortieren(Spalte(QStringLiteral("TitelID")), false);
         }},
        {"KeineSortierung",
         [this] {
             wirt->dg.DGSortieren(Spalte(QStringLiteral("TagTitel")), false);
             Sql("UPDATE tblTitel SET TagTitel = 'weg 21' WHERE TitelID = 21");
             wirt->dg.DatenMenueAktion(QStringLiteral("KeineSortierung"));
         },
         "SELECT count(*) FROM tblTitel WHERE TitelID = 21 AND TagTitel = 'weg 21'"},
        {"Alle Ersetzen",
         [this] {
             InFenster<frmSuchenErsetzen>(
                 [](frmSuchenErsetzen* f) {
                     f->setProperty("Ersetzen", true);
                     f->setProperty("Suchtext", QStringLiteral("Lied 19"));
                     f->setProperty("Spalte", QStringLiteral("TagTitel"));
                     f->Ersatzfeld()->setText(QStringLiteral("weg 19"));
                     f->ErsetzeAlle();
                 },
                 false);
         },
         "SELECT count(*) FROM tblTitel WHERE TagTitel = 'weg 191'"},
        {"DatenÄndern",
         [this] {
             Waehle({22, 23});
             InFenster<frmSongDatenAendern>([](frmSongDatenAendern* f) {
                 f->Feldwahl()->setCurrentIndex(f->Feldwahl()->findData(QStringLiteral("Interpret")));
                 f->Wert()->setText(QStringLiteral("Beatles"));
                 EXPECT_TRUE(f->Ok());
             });
         },
         "SELECT count(*) FROM tblTitel WHERE TitelID IN (22, 23) AND InterpretID = 4 AND GeändertVon = 'Anna'"},
        {"BewertungÄndern",
         [this] {
             Waehle({24, 25});
             InFenster<frmBewertungenAendern>([](frmBewertungenAendern* f) {
                 QTest::mouseClick(f->Haken(0), Qt::LeftButton);
                 f->Wert(0)->clear();
                 QTest::keyClicks(f->Wert(0), QStringLiteral("0"));
                 f->Ok();
             });
         },
         "SELECT count(*) FROM tblTitel WHERE TitelID IN (24, 25) AND Vorrang = 0"},
        {"TitelBearbeiten",
         [this] {
             Waehle({26});
             InFenster<frmTitelBearbeiten>([](frmTitelBearbeiten* f) {
                 f->Feld(frmTitelBearbeiten::TagTitel)->setText(QStringLiteral("weg 26"));
                 f->Ok();
             });
         },
         "SELECT count(*) FROM tblTitel WHERE TitelID = 26 AND TagTitel = 'weg 26'"},
        {"SongsLöschen",
         [this] {
             Waehle({27, 28});
             wirt->dg.DatenMenueAktion(QStringLiteral("SongsLöschen"));
         },
         "SELECT count(*) = 0 FROM tblTitel WHERE TitelID IN (27, 28)"},
        {"Nachschlagzelle",
         [this] {
             wirt->dg.SetzeAufloeser([this](const QString&, const QString&, const QString&, qint64 titelID) {
                 Sql("UPDATE tblTitel SET InterpretID = 4 WHERE TitelID = " + std::to_string(titelID));
                 return true;
             });
             const int zeile = Modell()->ZeileVon(29);
             const int spalte = Spalte(QStringLiteral("Interpret"));
             ASSERT_GE(zeile, 0);
             ASSERT_GE(spalte, 0);
             wirt->dg.BeforeColUpdate(zeile, spalte, QStringLiteral("Beatles"), QStringLiteral("ABBA"));
         },
         "SELECT count(*) FROM tblTitel WHERE TitelID = 29 AND InterpretID = 4"},
    };
    OeffneListe();
    wirt.reset();
    langsam = true;
    const QString ersteLesung = ErsteLesungAbgebrochen();
    langsam = false;
    ASSERT_FALSE(ersteLesung.isEmpty());
    for (const bool schrittZuLang : {false, true}) {
        for (const Weg& w : wege) {
            SCOPED_TRACE(std::string(w.name) + (schrittZuLang ? ", a step over the bound" : ", every step within it"));
            langsam = false;
            OeffneListe();
            ASSERT_EQ(Liste(), Bedingung());
            if (w.vorher)
                w.vorher();
            // The view stands far down the list, where a re-read's first rows do not reach.
            const int spalte = Spalte(QStringLiteral("TagTitel"));
            wirt->gitter->setCurrentIndex(Modell()->index(Modell()->ZeileVon(1200), spalte));
            wirt->gitter->SetFirstRow(1190);
            QApplication::processEvents();
            ASSERT_EQ(wirt->gitter->FirstRow(), 1190);
            langsam = schrittZuLang;
            EXPECT_NO_THROW(w.tu());
            // The reading goes on while the program does; a wait for every row settles i
            const bool ganz = Modell()->LiesAlles();
            EXPECT_GE(Zahl(w.aenderung), 1) << "the change is not in the database";
            if (!schrittZuLang) {
                EXPECT_TRUE(ganz) << Modell()->AbbruchDesLesens().toStdString();
                EXPECT_EQ(Liste(), Bedingung());
                if (w.folge) {
                    EXPECT_EQ(Liste(true), Bedingung(w.folge));
                }
                if (w.ort) {
                    QApplication::processEvents();
                    EXPECT_EQ(wirt->dg.TitelIDVonZeile(wirt->gitter->currentIndex().row()), 1200);
                    EXPECT_EQ(wirt->gitter->currentIndex().column(), spalte);
                    EXPECT_EQ(wirt->gitter->FirstRow(), 1190);
                }
                EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
            } else {
                EXPECT_FALSE(ganz) << "the list was not cut short";
                EXPECT_EQ(Modell()->AbbruchDesLesens(), ersteLesung);
                EXPECT_LT(Modell()->rowCount(), Bedingung().size());
            }
            wirt.reset();
        }
    }
}

} // namespace

namespace {

// The view's place as the user sees it: the current title and its column, the top row's key.
struct Ort {
    qint64 titel = -1;
    int spalte = -1;
    qint64 oben = -1;
    bool operator==(const Ort&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Ort& o)
{
    return os << "title " << o.titel << " in column " << o.spalte << ", top row " << o.oben;
}

} // namespace

// During a reading again the user moves on (a click on a cell, keys, the wheel, the scroll bar):
// from then on the reading leaves the view where the user put it, also when a sort gives the
// rows their order once all are read. Unsorted and sorted, each move by real input.
TEST_F(NeuLesen, TheUsersMoveDuringAReadingAgainStays)
{
    const auto jetzt = [this] {
        const QModelIndex i = wirt->gitter->currentIndex();
        return Ort{i.isValid() ? wirt->dg.TitelIDVonZeile(i.row()) : -1, i.isValid() ? i.column() : -1,
                   wirt->gitter->FirstRow()};
    };
    struct Zug {
        const char* name;
        std::function<void()> tu;
    };
    const Zug zuege[] = {
        {"the scroll bar, a click on a cell, the scroll bar again",
         [this] {
             grids::DatenGitter* g = wirt->gitter;
             g->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
             const QModelIndex i = Modell()->index(std::max(0, g->rowAt(0)) + 4, g->columnAt(g->viewport()->width() / 2));
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
             g->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
             g->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
         }},
        {"keys",
         [this] {
             wirt->gitter->setFocus();
             QTest::keyClick(wirt->gitter, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(wirt->gitter, Qt::Key_PageDown);
             QTest::keyClick(wirt->gitter, Qt::Key_Right);
         }},
        {"the wheel",
         [this] {
             grids::DatenGitter* g = wirt->gitter;
             const QPoint p = g->viewport()->rect().center();
             QWheelEvent rad(p, g->viewport()->mapToGlobal(p), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
             QApplication::sendEvent(g->viewport(), &rad);
         }},
    };
    for (const bool sortiert : {false, true}) {
        for (const Zug& z : zuege) {
            SCOPED_TRACE(std::string(z.name) + (sortiert ? ", sorted" : ", unsorted"));
            OeffneListe();
            if (sortiert) {
                wirt->dg.DGSortieren(Spalte(QStringLiteral("TitelID")), false);
                wirt->dg.DGSortieren(Spalte(QStringLiteral("TitelID")), false);
                ASSERT_FALSE(Modell()->Recordset().Sort().empty());
            }
            wirt->gitter->setCurrentIndex(Modell()->index(Modell()->ZeileVon(1200), Spalte(QStringLiteral("TagTitel"))));
            wirt->gitter->SetFirstRow(1190);
            QApplication::processEvents();
            ASSERT_EQ(wirt->gitter->FirstRow(), 1190);
            // A first step of some hundred rows, the rest in many more: the user moves while the
            // rows come, long before the reading reaches the place it keeps.
            proZeile = std::chrono::microseconds(100);
            wirt->dg.DatenMenueAktion(QStringLiteral("Aktualisieren"));
            QApplication::processEvents();
            ASSERT_TRUE(Modell()->Liest());
            ASSERT_GE(Modell()->rowCount(), 60);
            ASSERT_LT(Modell()->Recordset().RecordCount(), 1100);
            z.tu();
            const Ort gewaehlt = jetzt();
            ASSERT_NE(gewaehlt.titel, 1200);
            ASSERT_NE(gewaehlt.oben, 1190);
            ASSERT_TRUE(Modell()->Liest()) << "the reading ended before the user moved";
            ASSERT_TRUE(Modell()->LiesAlles()) << Modell()->AbbruchDesLesens().toStdString();
            QApplication::processEvents();
            EXPECT_EQ(Liste(), Bedingung());
            EXPECT_EQ(jetzt(), gewaehlt);
            wirt.reset();
        }
    }
}

// A column moved while the rows are read again: the current cell comes back in the column of the
// field it stood in, wherever that column went.
TEST_F(NeuLesen, TheCurrentCellKeepsItsFieldThroughAColumnMovedDuringAReadingAgain)
{
    OeffneListe();
    const int titel = Spalte(QStringLiteral("TagTitel"));
    ASSERT_GT(titel, 0);
    wirt->gitter->setCurrentIndex(Modell()->index(Modell()->ZeileVon(1200), titel));
    proZeile = std::chrono::microseconds(100);
    wirt->dg.DatenMenueAktion(QStringLiteral("Aktualisieren"));
    QApplication::processEvents();
    ASSERT_TRUE(Modell()->Liest());
    // The column popup's move: the last column comes to stand before the first.
    Modell()->VerschiebeSpalte(Modell()->columnCount() - 1, 0);
    ASSERT_EQ(Spalte(QStringLiteral("TagTitel")), titel + 1);
    ASSERT_TRUE(Modell()->Liest()) << "the reading ended before the column moved";
    ASSERT_TRUE(Modell()->LiesAlles()) << Modell()->AbbruchDesLesens().toStdString();
    QApplication::processEvents();
    const QModelIndex i = wirt->gitter->currentIndex();
    ASSERT_TRUE(i.isValid());
    EXPECT_EQ(Modell()->Schluessel(i.row()), 1200);
    EXPECT_EQ(Modell()->Spalten().at(i.column()).dataField, QStringLiteral("TagTitel"));
}
