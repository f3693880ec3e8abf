#include "PlanungsFixture.h"

#include "planning/PlanTabellen.h"
#include "planning/clsTitelPlanungPlaylist.h"
#include "planning/clsTitelPlanungStreaming.h"

#include <random>
#include <sstream>

using namespace planungtest;

// The planners pick the same titles from the same seed, whatever is done to make their set-up
// faster: the sequences below were recorded from the planners as they stood and are kept as they
// are. A library of 600 titles with every kind of row the set-up reads (never-played titles,
// titles without tempo or duration, a real play log before and after the start, interpreters
// played after the start) and every lock on.
class GleicheSaat : public PlanungsDB {
protected:
    void SetUp() override
    {
        std::mt19937 gen(2024);
        auto zahl = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
        db.BeginTrans();
        for (long long id = 1; id <= 600; ++id) {
            std::optional<std::string> abspiel;
            if (id % 9 != 0)
                abspiel = planung::ZeitText(jetzt - zahl(1, 40 * 24 * 60) * 60LL);
            std::optional<int> bpm;
            if (id % 13 != 0)
                bpm = zahl(70, 170);
            std::optional<long long> dauer;
            if (id % 17 != 0)
                dauer = zahl(120, 400);
            Fuege(Titel(id, zahl(0, 10), zahl(1, 90), bpm, dauer, abspiel));
        }
        // A play log around the start: the start values read the newest plays before it, the
        // previous-day lock the plays of the day before.
        for (int i = 0; i < 3000; ++i)
            Spiel(zahl(1, 600), planung::ZeitText(jetzt - zahl(-2 * 24 * 60, 20 * 24 * 60) * 60LL));
        // Interpreters played after the start get a last play before it at set-up.
        Exec("UPDATE tblInterpreten SET LetztesAbspiel = '2024-03-10 13:00:00' WHERE InterpretID % 11 = 0");
        db.CommitTrans();
        zufall.werte.reset();
    }

    template <class Planer>
    static void AlleSperren(Planer& p)
    {
        p.TitSperre = p.IntSperre = p.VTSperre = p.BPMSperre = true;
        p.VTDelta = 30;
        p.BPMDelta = 10;
        p.BPMAddWert = 5;
    }

    planung::PlanungsUmgebung Saat(unsigned saat)
    {
        planung::PlanungsUmgebung welt = Welt();
        welt.zufall = planung::PlanungsUmgebung::Zufall(saat);
        return welt;
    }
};

TEST_F(GleicheSaat, StreamingPicksAndItsLog)
{
    MachPool("TitelPool");
    planung::clsTitelPlanungStreaming p(db, Saat(7));
    AlleSperren(p);
    std::ostringstream picks;
    std::vector<planung::Zeitpunkt> einsatz;
    p.TitelGeplant = [&](const planung::GeplanterTitel& g) {
        picks << g.titelID << '/' << g.r << ' ';
        einsatz.push_back(g.einsatz);
    };
    p.Fehler = [&](const PlanungsMeldung& m) { ADD_FAILURE() << m.details; };
    p.init("TitelPool", std::make_shared<planung::clsAuswahlBerechnen>());
    // The player's first plan, then one title at a time with four ahead.
    p.PlaneTitel(planung::ZeitText(jetzt + 15));
    for (int i = 0; i < 40; ++i)
        p.PlaneTitel(planung::ZeitText(einsatz[einsatz.size() - 4]));
    jet::Recordset rs = p.HoleAktuelleTitel();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs["TitelID"].GetValue().AsText() + "|" + rs["Einsatz"].GetValue().AsText(), "573|2024-03-10 14:49:36");
    EXPECT_EQ(picks.str(), "293/0 58/0 90/0 243/0 490/0 324/0 227/0 261/0 199/0 135/0 380/0 594/0 450/0 245/0 454/0 "
                           "471/0 252/0 457/0 361/0 36/0 152/0 393/0 250/0 10/0 448/0 144/0 15/0 177/0 396/0 577/0 "
                           "180/0 174/0 525/0 20/0 524/0 189/0 259/0 215/0 190/0 401/0 573/0 235/0 200/0 527/0 128/0 ");
    // The log: the seeded last plays, then the planned titles.
    EXPECT_EQ(Wert("SELECT count(*) || '|' || sum(TitelID) || '|' || max(Einsatz) FROM StreamingLog"), "645|193222|2024-03-10 14:59:30");
    EXPECT_EQ(Rows("SELECT StrID, TitelID, Einsatz FROM StreamingLog WHERE StrID IN (1, 2, 599, 600, 601)"),
              (std::vector<std::string>{"1|1|2024-02-15 23:30:00", "2|2|2024-02-15 16:41:00", "599|599|2024-02-25 05:04:00",
                                        "600|600|2024-02-09 03:57:00", "601|293|2024-03-10 12:00:15"}));
}

TEST_F(GleicheSaat, PlaylistDayHoursAndPreview)
{
    MachPool("PLTitelPool");
    planung::ErzeugePlaylistLogWennNoetig(db);
    std::ostringstream tag, stunden, vorschau;
    {
        planung::clsTitelPlanungPlaylist p(db, Saat(11));
        AlleSperren(p);
        p.TitelGeplant = [&](const planung::PlaylistEreignis& e) { tag << e.titelID << '/' << e.details.r << ' '; };
        p.init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), 0, "2024-03-11 00:00:00");
        p.PlaneTitel(0, "2024-03-11", "2024-03-11", 8, 20, "");
    }
    {
        planung::clsTitelPlanungPlaylist p(db, Saat(12));
        AlleSperren(p);
        p.TitelGeplant = [&](const planung::PlaylistEreignis& e) { stunden << e.titelID << ' '; };
        p.init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), 1, "2024-03-12 14:00:00");
        p.PlaneTitel(1, "2024-03-12 14:00:00", "", 0, 2, (ordner / "block.m3u").string());
    }
    {
        planung::clsTitelPlanungPlaylist p(db, Saat(13));
        AlleSperren(p);
        p.TitelGeplant = [&](const planung::PlaylistEreignis& e) { vorschau << e.titelID << ' '; };
        p.init("PLTitelPool", std::make_shared<planung::clsAuswahlBerechnen>(), 1, "");
        p.PlaneTitel(2, "", "", 0, 14, "");
    }
    EXPECT_EQ(tag.str(),
              "212/2 210/0 365/0 360/0 540/0 549/0 288/0 42/0 180/0 369/0 54/0 558/0 9/0 396/0 577/0 144/0 323/0 594/0 "
              "135/0 315/0 199/0 450/0 261/0 90/0 243/0 324/0 227/0 524/0 20/0 401/0 108/0 591/0 36/0 457/0 191/0 456/0 "
              "10/0 448/0 380/0 301/0 207/0 593/0 177/0 147/0 216/0 368/0 499/0 172/0 259/0 501/0 189/0 482/0 340/0 "
              "418/0 61/0 462/0 49/0 485/0 393/0 342/0 128/0 460/0 297/0 252/0 353/0 280/0 589/0 67/0 183/0 525/0 "
              "170/0 211/0 202/0 174/0 415/0 173/0 514/0 550/0 27/0 29/0 557/0 539/0 432/0 76/0 229/0 440/0 114/0 "
              "515/0 167/0 59/0 295/0 405/0 157/0 151/0 317/0 15/0 381/0 347/0 44/0 294/0 489/0 71/0 553/0 278/0 "
              "337/0 2/0 132/0 504/0 500/0 445/0 326/0 387/0 296/0 461/0 96/0 222/0 98/0 82/0 53/0 125/0 474/0 376/0 "
              "241/0 188/0 18/0 566/0 419/0 437/0 230/0 327/0 431/0 547/0 535/0 509/0 265/0 477/0 536/0 544/0 56/0 "
              "150/0 237/0 181/0 581/0 123/0 110/0 411/0 155/0 600/0 206/0 215/0 571/0 502/0 58/0 361/0 589/0 214/0 "
              "320/0 522/0 424/0 162/0 551/0 423/0 63/0 ");
    EXPECT_EQ(stunden.str(), "553 161 196 554 575 334 563 109 435 93 366 201 357 341 313 159 370 285 187 226 343 55 197 "
                             "258 205 103 527 ");
    EXPECT_EQ(vorschau.str(), "98 550 322 578 330 17 555 406 48 545 510 493 141 271 ");
}
