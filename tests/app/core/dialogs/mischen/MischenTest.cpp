// The shuffle of last-play times: its states, the range of the new times, a cancel that keeps what
// was done, and the close box during a run.
#include "TestUmgebung.h"

#include "core/dialogs/AbspieleMischer.h"
#include "core/db/DataEnvironment.h"
#include "core/dialogs/frmAbspieleMixen.h"

#include <QDateTime>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Every inserted title starts with this last-play time, so a row whose text differs afterwards
// proves the shuffle wrote it.
constexpr const char* kAlt = "2000-01-01 00:00:00";

// Adds a German default locale on top of the main database, so dialogs built in a test show the
// German texts the checks compare against.
class Mischen : public testumgebung::MitHauptdatenbank {
protected:
    void SetUp() override
    {
        MitHauptdatenbank::SetUp();
        // Set before any dialog is constructed, since the dialogs built after this line show
        // "Mischen" and "Schließen".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        // Restores the C locale so German here, or English set by a test, does not reach later
        // tests.
        QLocale::setDefault(QLocale::c());
        MitHauptdatenbank::TearDown();
    }
    // Inserts titles 1..n with only their ID and the old time; every other column keeps its table
    // default.
    void Titel(int n)
    {
        for (int i = 1; i <= n; ++i)
            TitelDB().Execute("INSERT INTO tblTitel (TitelID, LetztesAbspiel) VALUES (?, ?)", {i, kAlt});
    }
    // Reads the stored texts ordered by TitelID, so index i belongs to title i + 1.
    std::vector<QString> Zeiten()
    {
        std::vector<QString> z;
        jet::Recordset rs = TitelDB().OpenRecordset("SELECT LetztesAbspiel FROM tblTitel ORDER BY TitelID");
        for (; !rs.Eof(); rs.MoveNext())
            z.push_back(QString::fromStdString(rs.Fields(0).GetValue().AsText()));
        return z;
    }
};

// With no titles the first click ends the run at once and turns the button into "Schließen"; the
// second click accepts the dialog.
TEST_F(Mischen, OhneTitelErstSchliessenDannZu)
{
    frmAbspieleMixen d;
    EXPECT_EQ(d.cmdBut()->text(), "Mischen");
    d.cmdBut()->click();
    EXPECT_EQ(d.AktuellerZustand(), frmAbspieleMixen::Zustand::Schliessen);
    EXPECT_EQ(d.cmdBut()->text(), "Schließen");
    d.cmdBut()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(Mischen, DreiTitelLiegenInDenLetztenDreiMinuten)
{
    Titel(3);
    frmAbspieleMixen d;
    // The one-second margins on both sides absorb the stored times being cut to whole seconds.
    const QDateTime vorher = QDateTime::currentDateTime().addSecs(-1);
    d.cmdBut()->click();
    const QDateTime nachher = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(d.AktuellerZustand(), frmAbspieleMixen::Zustand::Schliessen);
    EXPECT_EQ(d.ProgressBar1()->value(), d.ProgressBar1()->maximum());
    for (const QString& text : Zeiten()) {
        const QDateTime zeit = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
        ASSERT_TRUE(zeit.isValid()) << text.toStdString();
        // New times lie in the three minutes before the run started, up to the moment it ended.
        EXPECT_GE(zeit, vorher.addSecs(-3 * 60));
        EXPECT_LE(zeit, nachher);
    }
    // The main window keeps the one instance: closed and opened again, it starts anew.
    d.cmdBut()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Showing the same instance again resets the button text and the state to Start.
    d.show();
    EXPECT_EQ(d.cmdBut()->text(), "Mischen");
    EXPECT_EQ(d.AktuellerZustand(), frmAbspieleMixen::Zustand::Start);
}

// Each case interrupts the run after its first step; title 1 is already done, titles 2 to 4 keep
// the old time, and the last title still gets a new one.
TEST_F(Mischen, AbbruchBehaeltDasGetaneUndGibtDemLetztenNochEineZeit)
{
    struct Fall {
        const char* was;
        std::function<void(frmAbspieleMixen&)> unterbrechung;
        bool offenDanach;
    };
    const std::vector<Fall> faelle = {
        {"button", [](frmAbspieleMixen& d) { d.cmdBut()->click(); }, true},
        {"close box", [](frmAbspieleMixen& d) { d.close(); }, false},
        {"Esc", [](frmAbspieleMixen& d) { d.reject(); }, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TitelDB().Execute("DELETE FROM tblTitel");
        Titel(5);
        frmAbspieleMixen d;
        // A batch of one title per step makes the interruption land after exactly one title.
        d.SetzeStapel(1);
        bool einmal = false;
        d.SetzeZwischenschritt([&] {
            // std::exchange returns the old false only on the first call, so the interruption
            // fires once and later steps just go on.
            if (!std::exchange(einmal, true))
                f.unterbrechung(d);
        });
        d.show();
        d.cmdBut()->click();
        const std::vector<QString> z = Zeiten();
        ASSERT_EQ(z.size(), 5u);
        EXPECT_NE(z[0], kAlt);
        EXPECT_EQ(z[1], kAlt);
        EXPECT_EQ(z[2], kAlt);
        EXPECT_EQ(z[3], kAlt);
        EXPECT_NE(z[4], kAlt);
        EXPECT_EQ(d.AktuellerZustand(), frmAbspieleMixen::Zustand::Schliessen);
        // Only the button leaves the dialog open; the close box and Esc hide it.
        EXPECT_EQ(d.isVisible(), f.offenDanach);
    }
}

TEST_F(Mischen, StapelDeckenAlleTitelAb)
{
    // Batch sizes that divide the titles, leave a remainder, or exceed them.
    for (int stapel : {1, 2, 3, 7, 1000}) {
        SCOPED_TRACE(stapel);
        TitelDB().Execute("DELETE FROM tblTitel");
        Titel(7);
        AbspieleMischer m(TitelDB(), stapel);
        const QDateTime fest = QDateTime::fromString("2030-06-01 12:00:00", "yyyy-MM-dd HH:mm:ss");
        m.SetzeUhr([&] { return fest; });
        ASSERT_EQ(m.Beginne(), 7);
        int schritte = 0;
        while (m.Schritt())
            ++schritte;
        // (7 + stapel - 1) / stapel is the ceiling of 7 / stapel: with 3 that is 3 batches, so
        // Schritt returns true twice; with 1000 it is 1 and Schritt returns false at once.
        EXPECT_EQ(schritte + 1, (7 + stapel - 1) / stapel);
        EXPECT_EQ(m.Erledigt(), 7);
        for (const QString& t : Zeiten()) {
            // Text comparison works because the fixed format sorts like time; every title falls in
            // the seven minutes before the fixed clock value.
            EXPECT_GE(t, "2030-06-01 11:53:00");
            EXPECT_LE(t, "2030-06-01 12:00:00");
        }
        // No transaction may stay open after the last batch, whatever the batch size.
        EXPECT_EQ(TitelDB().TransactionLevel(), 0);
    }
}

TEST_F(Mischen, EnglischeTexte)
{
    // English must be set before construction for the dialog to pick up the English texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    frmAbspieleMixen d;
    EXPECT_EQ(d.cmdBut()->text(), "Shuffle");
    EXPECT_TRUE(d.windowTitle().endsWith(" - Shuffle last plays"));
}

} // namespace
