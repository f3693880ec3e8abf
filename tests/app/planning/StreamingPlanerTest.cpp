/*
 * Drives clsTitelPlanungStreaming over an eight-title pool. PlaneTitel adds StreamingLog rows from
 * a start time until five titles lie at or after it, and reports each pick through TitelGeplant
 * and each failure through Fehler. SetUp builds the pool, and Planer() sets the locks and
 * callbacks and then calls init. The tests cover back-to-back planning, rows already ahead, a
 * failed pick, an empty pool, resetting plays and the trace file.
 */
#include "PlanungsFixture.h"

#include "planning/PlanTabellen.h"
#include "planning/clsTitelPlanungStreaming.h"

#include <algorithm>
#include <fstream>

using namespace planungtest;
using planung::clsTitelPlanungStreaming;

class StreamingPlaner : public PlanungsDB {
protected:
    void SetUp() override
    {
        // Priority 3 + id % 4 puts two titles in each of classes 3 to 6. The duration argument 100
        // + id sums to 836 over the eight titles, the total the trace reports. The date prefix
        // fits ids up to 9 only.
        for (long long id = 1; id <= 8; ++id)
            Fuege(Titel(id, 3 + static_cast<int>(id % 4), id, 120, 100 + id, "2024-03-0" + std::to_string(id) + " 10:00:00"));
        MachPool("TitelPool");
    }
    std::unique_ptr<clsTitelPlanungStreaming> Planer()
    {
        auto p = std::make_unique<clsTitelPlanungStreaming>(db, Welt());
        p->TitSperre = p->IntSperre = true;
        p->TitelGeplant = [this](const planung::GeplanterTitel& g) { geplant.push_back(g); };
        p->Fehler = [this](const PlanungsMeldung& m) { fehler.push_back(m); };
        p->init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>());
        return p;
    }
    std::vector<std::string> Geplant()
    {
        // StrID above 8 skips the eight rows seeded from the pool's last plays.
        return Rows("SELECT TitelID, Einsatz FROM StreamingLog WHERE StrID > 8 ORDER BY StrID");
    }
    std::vector<planung::GeplanterTitel> geplant;
    std::vector<PlanungsMeldung> fehler;
};

TEST_F(StreamingPlaner, PlansUntilFiveTitlesLieAhead)
{
    auto p = Planer();
    EXPECT_EQ(Wert("SELECT COUNT(*) FROM StreamingLog"), "8");   // seeded with the pool's last plays
    p->PlaneTitel("2024-03-10 12:00:00");
    ASSERT_EQ(geplant.size(), 5u);
    // Back to back from the start, each after the one before.
    Zeitpunkt t = Um("2024-03-10 12:00:00");
    for (const auto& g : geplant) {
        EXPECT_EQ(g.einsatz, t);
        t += g.dauer;
        // Each pick stamps its einsatz as LetztesAbspiel on both its pool row and its interpreter.
        EXPECT_EQ(Wert("SELECT LetztesAbspiel FROM TitelPool WHERE TitelID=?", {g.titelID}), planung::ZeitText(g.einsatz));
        EXPECT_EQ(Wert("SELECT LetztesAbspiel FROM tblInterpreten WHERE InterpretID=?", {g.interpretID}),
                  planung::ZeitText(g.einsatz));
    }
    EXPECT_EQ(p->aktID(), geplant.back().titelID);
    EXPECT_EQ(p->aktVollerPfad(), Pfad(geplant.back().titelID));

    // The fifth newest row is current: the earliest of the five.
    jet::Recordset aktuell = p->HoleAktuelleTitel();
    ASSERT_FALSE(aktuell.Eof());
    EXPECT_EQ(aktuell["TitelID"].GetValue().AsInt(), geplant.front().titelID);

    // Four planned rows at or after the start: one more, after the last; five: none.
    const std::string zweiter = planung::ZeitText(geplant[1].einsatz);
    // From the second title's start, four planned rows lie at or after it, so one more follows the
    // fifth. The repeat then finds five and plans none.
    p->PlaneTitel(zweiter);
    ASSERT_EQ(geplant.size(), 6u);
    EXPECT_EQ(geplant[5].einsatz, geplant[4].einsatz + geplant[4].dauer);
    p->PlaneTitel(zweiter);
    EXPECT_EQ(geplant.size(), 6u);
    EXPECT_TRUE(fehler.empty());
}

TEST_F(StreamingPlaner, AMarkerRowAfterTheStartCountsButNamesNoTitle)
{
    auto p = Planer();
    // This marker counts as one of the five titles ahead, so only four are planned. The first
    // still starts at 12:00, not after the marker.
    db.Execute("INSERT INTO StreamingLog (TitelID, Einsatz) VALUES (0, '2024-03-10 12:10:00')");
    p->PlaneTitel("2024-03-10 12:00:00");
    ASSERT_EQ(geplant.size(), 4u);
    EXPECT_EQ(geplant[0].einsatz, Um("2024-03-10 12:00:00"));
}

TEST_F(StreamingPlaner, AFailedPickEndsTheRunAndKeepsWhatWasPlanned)
{
    auto welt = Welt();
    auto tests = std::make_shared<int>(0);
    // The shared_ptr lets every copy of this function share one counter. Three checks pass and
    // every later one reports the file missing.
    welt.dateiDa = [tests](const std::string&) { return ++*tests <= 3; };   // then every file is gone
    planung::clsTitelPlanungStreaming p(db, welt);
    p.TitelGeplant = [this](const planung::GeplanterTitel& g) { geplant.push_back(g); };
    p.Fehler = [this](const PlanungsMeldung& m) { fehler.push_back(m); };
    p.init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>());
    p.PlaneTitel("2024-03-10 12:00:00");
    ASSERT_GE(geplant.size(), 1u);
    EXPECT_LT(geplant.size(), 5u);
    EXPECT_EQ(Geplant().size(), geplant.size());
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].modul, "clsTitelPlanungStreaming");
    EXPECT_EQ(fehler[0].nummer, 1);   // nothing can be planned
}

TEST_F(StreamingPlaner, AnEmptyPoolChangesNothing)
{
    Exec("DELETE FROM TitelPool");
    auto p = Planer();
    // With no titles, no StreamingLog is created. PlaneTitel then plans nothing and reports no
    // error.
    EXPECT_FALSE(planung::HatTabelle(db, "StreamingLog"));
    p->PlaneTitel("2024-03-10 12:00:00");
    EXPECT_TRUE(geplant.empty());
    EXPECT_TRUE(fehler.empty());
}

TEST_F(StreamingPlaner, TitlesNeverPlayedGoBeforeEveryPlayedOne)
{
    Spiel(1, "2024-03-05 08:00:00");
    Spiel(2, "2024-03-04 09:00:00");
    auto p = Planer();
    std::vector<std::string> meldungen;
    p->Meldung = [&](const std::string& m) { meldungen.push_back(m); };
    p->SongsAbspLoeschenUndMischen();
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Abspiele zurücksetzen...", "Einsätze berechnen...", ""}));
    // Titles without a recorded play are set one minute before the earliest play: title 2's
    // 2024-03-04 09:00:00 gives 08:59:00.
    EXPECT_EQ(Rows("SELECT TitelID FROM TitelPool WHERE LetztesAbspiel = '2024-03-04 08:59:00' ORDER BY TitelID"),
              (std::vector<std::string>{"3", "4", "5", "6", "7", "8"}));
}

TEST_F(StreamingPlaner, DeveloperTraceOfTheFirstRun)
{
    planung::clsTitelPlanungStreaming p(db, Welt());
    p.TitSperre = true;
    p.SpurDatei = (ordner / "Streaming-Log-Daten.txt").string();
    p.init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>());
    p.PlaneTitel("2024-03-10 12:00:00");
    const auto lies = [&] {
        std::ifstream in(p.SpurDatei, std::ios::binary);
        std::vector<std::string> zeilen;
        for (std::string z; std::getline(in, z);)
            zeilen.push_back(z.substr(0, z.size() - (!z.empty() && z.back() == '\r')));
        return zeilen;
    };
    const auto zeilen = lies();
    ASSERT_GT(zeilen.size(), 20u);
    EXPECT_EQ(zeilen[0], std::string(62, '-'));
    EXPECT_EQ(zeilen[1], "Titel gesamt: 8");
    EXPECT_EQ(zeilen[2], "Gesamtdauer: 836");
    EXPECT_EQ(zeilen[8], "\tVorrang03: 2, Rot: 6");
    EXPECT_EQ(zeilen[16], std::string(62, '-'));
    EXPECT_EQ(zeilen[17].rfind("gültige Vorränge: ", 0), 0u);
    // The trace holds one "gewählter Vorrang=" line per pick, five for the first run.
    EXPECT_EQ(std::count_if(zeilen.begin(), zeilen.end(), [](const std::string& z) { return z.rfind("gewählter Vorrang=", 0) == 0; }), 5);
    // Later runs leave the closed trace alone.
    p.PlaneTitel("2024-03-10 13:00:00");
    EXPECT_EQ(lies(), zeilen);
}
