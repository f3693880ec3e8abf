// A crash at every step of the file-swapping operations, then a new start: the program starts
// and no title, list, search or log row is lost.
#include "Lieferung.h"
#include "Pflegeumgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/upkeep/Komprimierung.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/upkeep/Migration.h"
#include "core/upkeep/Sicherung.h"

#include "jet/Compaction.h"
#include "jet/FileSwap.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

using pflege::PflegeTest;

// Fails the k-th fault point of a run: a file-swap step, a migration step or a table of the
// emptying.
class Absturz {
public:
    // Installs three hooks sharing one counter: each file-swap step, migration step or emptied
    // table calls Punkt, and only the k-th call fails, with EIO for a swap step or a thrown
    // runtime_error for the others.
    explicit Absturz(int k) : ziel_(k)
    {
        jet::SetSwapFaultHook([this](jet::SwapStep) { return Punkt() ? EIO : 0; });
        auto werfen = [this](const std::string&) {
            if (Punkt())
                throw std::runtime_error("crash");
        };
        Migration::SetzeSchrittFehler(werfen);
        Komprimierung::SetzeLeerenFehler(werfen);
    }
    // The hooks are reset to empty here, so a fault never reaches the restart check or the next
    // round.
    ~Absturz()
    {
        jet::SetSwapFaultHook({});
        Migration::SetzeSchrittFehler({});
        Komprimierung::SetzeLeerenFehler({});
    }
    bool Ausgeloest() const { return ausgeloest_; }

private:
    // With ziel_ 3 the first two calls return false, the third returns true and marks the run as
    // triggered, and later calls return false again because the counter has passed 3.
    bool Punkt()
    {
        if (++gezaehlt_ != ziel_)
            return false;
        ausgeloest_ = true;
        return true;
    }
    int ziel_;
    int gezaehlt_ = 0;
    bool ausgeloest_ = false;
};

class AbsturzTest : public PflegeTest {
protected:
    void SetUp() override
    {
        PflegeTest::SetUp();
        FuelleBeispiel();
        LoeschPasswort::Setze(QStringLiteral("Geheim-1"), QStringLiteral("F?"), QStringLiteral("A"));
        vorher_ = Bestand();
        rein_ = Pfad(QStringLiteral("rein.sicher"));
        // rein_ keeps a backup of the filled database with the delete password already set; every
        // round starts from it.
        jet::BackupDatabase(Hauptdatei().toStdString(), "", rein_.toStdString());
    }

    // Runs `operation` with a crash at its first, second, ... fault point until it runs through.
    void BeiJedemSchritt(const std::function<void()>& operation, bool leertDieDatenbank = false)
    {
        // The bound of 199 rounds makes an operation that never runs through end in FAIL instead
        // of looping.
        for (int k = 1; k < 200; ++k) {
            // Each round releases the database, deletes leftover .mdb and temporary files and
            // copies rein_ back, so one round's crash cannot carry into the next.
            GibDBFrei();
            QDir ordner(ordner_.path());
            for (const QString& f : ordner.entryList({QStringLiteral("*.mdb"), QStringLiteral("*.tmp*")}, QDir::Files))
                ordner.remove(f);
            ASSERT_TRUE(QFile::copy(rein_, Hauptdatei()));
            DB().TitelDB.Open("Data Source=" + Hauptdatei().toStdString());
            bool ausgeloest = false;
            {
                // Absturz lives only around the operation, so its hooks are gone before Neustart.
                Absturz absturz(k);
                operation();
                ausgeloest = absturz.Ausgeloest();
            }
            ASSERT_NO_FATAL_FAILURE(Neustart()) << "step " << k;
            // No fault point triggered means the operation passed them all; k above 2 shows at
            // least two were reached, and an emptying is not compared because its rows are meant
            // to go.
            if (!ausgeloest) {
                EXPECT_GT(k, 2) << "no step failed: the fault points are not reached";
                if (!leertDieDatenbank) {
                    EXPECT_EQ(Bestand(), vorher_);
                }
                return;
            }
            EXPECT_EQ(Bestand(), vorher_) << "crash at step " << k;
        }
        FAIL() << "the operation never ran through";
    }

    std::map<std::string, long long> vorher_;
    QString rein_;
};

TEST_F(AbsturzTest, Compaction) { BeiJedemSchritt([] { Komprimierung::KomprimiereDB(false); }); }

TEST_F(AbsturzTest, Restore)
{
    BeiJedemSchritt([this] {
        try {
            // Exceptions are swallowed because the injected crash throws out of the restore; the
            // restart and row check decide the outcome.
            Sicherung::StelleWiederHer(rein_);
        } catch (...) {
        }
    });
}

TEST_F(AbsturzTest, Emptying)
{
    LoeschPasswort::SetzeDialoge({{}, [](QWidget*) { return std::optional<QString>(QStringLiteral("Geheim-1")); }});
    BeiJedemSchritt([] { Komprimierung::mnuDBLeeren({[] { return 1; }, {}}); }, true);
}

TEST_F(AbsturzTest, Migration)
{
    pflege::Lieferung lieferung;
    lieferung.Lege();
    BeiJedemSchritt([] { Migration::Updaten(); });
}

} // namespace
