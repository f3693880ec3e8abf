/*
 * Sets up the dialog test fixture. Each test gets a new, empty main database in a temporary
 * folder, and QUILVAREN_HOME points at that folder. Every message box the program raises is
 * recorded in boxen and answered from antworten instead of being shown. The seeding helpers write
 * interpreters, titles, lists and saved searches through Sql, and Wert and Spalte read results
 * back as text, with "NULL" for absent values. Dialog builds frmAuswahlAuto with a fixed clock, a
 * seeded random source and a file check that accepts every path. Takt then waits until the pool
 * build has finished and Timer1 has ticked once, which a test needs before clicking OK.
 */
#include "DialogFixture.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/dialogs/frmMsgBox.h"
#include "planning/Bereichsregler.h"
#include "planning/PlanungsUmgebung.h"

#include "jet/Keying.h"
#include "jet/Recordset.h"

#include <QApplication>

#include "support/AppTestDatabase.h"
#include <QTest>
#include <QSet>
#include <QTimer>

#include <fstream>
#include <sstream>

namespace dialogtest {

void DialogTest::SetUp()
{
    testsupport::SorgeFuerApplication("test_plandialog");
    // ordner is a QTemporaryDir member made with the fixture; if it could not be created, the test
    // stops here before anything is written.
    ASSERT_TRUE(ordner.isValid());
    // Files the dialog writes land in the temporary folder, and the run tests look for their .m3u
    // playlists there with ordner.filePath.
    qputenv("QUILVAREN_HOME", ordner.path().toUtf8());
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    // Clears the global status bits so that flags left by an earlier test cannot carry over into
    // this one.
    basGlobal::StatusBits = 0;

    // A new empty database for each test, so the fixed ids the seeding helpers insert never meet
    // rows from another test.
    const std::string pfad = ordner.filePath(QStringLiteral("ZQ.mdb")).toStdString();
    ASSERT_TRUE(testsupport::OeffneLeereHauptdatenbank(pfad));
    basTools::SetzeOption(18, 0);

    // Each box call is appended to boxen with all its arguments, then answered with the front of
    // antworten, which is removed; once antworten is empty, every box gets 0. Example: antworten =
    // {1} answers the first box with 1 and each later one with 0.
    basTools::SetzeMsgBoxZiel([this](const QString& text, const QString& titel, int typ,
                                     const std::optional<QStringList>& knoepfe, int standard) {
        boxen.push_back({text, titel, typ, knoepfe, standard});
        if (antworten.empty())
            return 0;
        const int a = antworten.front();
        antworten.pop_front();
        return a;
    });
}

void DialogTest::TearDown()
{
    // Removes the recorder before the fixture goes away, since the recorder captured this and
    // writes into boxen and antworten.
    basTools::SetzeMsgBoxZiel({});
    GibDBFrei();
}

// Binds werte to the ? placeholders in order and runs the statement on the title database without
// reading a result.
void DialogTest::Sql(const std::string& sql, const std::vector<jet::Value>& werte) { DB().TitelDB.Execute(sql, werte); }

// Returns the first column of the first row as text. Both an empty result and a NULL value give
// the string "NULL", and COUNT(*) comes back as text such as "1".
std::string DialogTest::Wert(const std::string& sql, const std::vector<jet::Value>& werte)
{
    jet::Recordset rs = DB().TitelDB.OpenRecordset(sql, werte, jet::LockType::ReadOnly);
    return rs.Eof() || rs[0].IsNull() ? std::string("NULL") : rs[0].GetValue().AsText();
}

// Collects the first column of every row in query order, with "NULL" for null values; a query with
// no rows gives an empty vector.
std::vector<std::string> DialogTest::Spalte(const std::string& sql)
{
    std::vector<std::string> w;
    jet::Recordset rs = DB().TitelDB.OpenRecordset(sql, {}, jet::LockType::ReadOnly);
    for (; !rs.Eof(); rs.MoveNext())
        w.push_back(rs[0].IsNull() ? "NULL" : rs[0].GetValue().AsText());
    return w;
}

// Each title gets an interpreter with the same id, and both are last played at the same fixed
// time. For example, title 7 gets interpreter "I7", tag "T7", path "/musik/7.mp3", BPM 120 and
// zero for Def3 to Def5.
void DialogTest::Titel(long long id, int vorrang, int def2, long long dauer)
{
    Sql("INSERT INTO tblInterpreten (InterpretID, Interpret, LetztesAbspiel) VALUES (?, ?, '2024-03-01 10:00:00')",
        {id, "I" + std::to_string(id)});
    Sql("INSERT INTO tblTitel (TitelID, TagTitel, VollerPfad, Vorrang, Def2, Def3, Def4, Def5, InterpretID, BPM, "
        "DauerInSeks, LetztesAbspiel) VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, 120, ?, '2024-03-01 10:00:00')",
        {id, "T" + std::to_string(id), "/musik/" + std::to_string(id) + ".mp3", vorrang, def2, id, dauer});
}

// Inserts inside one transaction. Vorrang and Def2 both take 1 + id % 10, so ids 1..10 get 2, 3,
// …, 10, 1 and the pattern repeats every ten ids.
void DialogTest::Titelreihe(long long von, long long bis, long long dauer)
{
    DB().TitelDB.BeginTrans();
    for (long long id = von; id <= bis; ++id)
        Titel(id, static_cast<int>(1 + id % 10), static_cast<int>(1 + id % 10), dauer);
    DB().TitelDB.CommitTrans();
}

// Adds list id with one tblListenTitel row per title id, in the given order; an empty titel vector
// gives an empty list.
void DialogTest::Liste(long long id, const std::string& name, const std::vector<long long>& titel)
{
    Sql("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (?, ?)", {id, name});
    for (long long t : titel)
        Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (?, ?)", {id, t});
}

// Stores a saved search in category 1 whose SuchDaten is "state", a CRLF and then the SQL
// condition; the default condition matches every title with a positive id.
void DialogTest::Suche(long long id, const std::string& name, const std::string& bedingung)
{
    Sql("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, ?, 1)",
        {id, name, "state\r\n" + bedingung});
}

// The clock returns the jetzt member each time it is called, so a test may change jetzt before
// acting. The random source is seeded with 11 so pools repeat from run to run, and every file
// counts as present.
std::unique_ptr<frmAuswahlAuto> DialogTest::Dialog()
{
    frmAuswahlAuto::Welt w;
    w.planung.jetzt = [this] { return jetzt; };
    w.planung.zufall = planung::PlanungsUmgebung::Zufall(11);
    w.planung.dateiDa = [](const std::string&) { return true; };
    // Unless echterPlayer is set, files to be played are only appended to gespielt and reported as
    // played. With echterPlayer set, spieleDatei stays unset.
    if (!echterPlayer)
        w.spieleDatei = [this](const QString& d) {
            gespielt.push_back(d);
            return true;
        };
    auto d = std::make_unique<frmAuswahlAuto>(nullptr, w);
    // Shown at a fixed size so the sliders have a real geometry when Ziehe turns values into pixel
    // positions.
    d->resize(760, 620);
    d->show();
    return d;
}

void DialogTest::Ziehe(Bereichsregler* regler, int von, int bis)
{
    // Drags along the vertical middle of the slider, with each x position taken from regler->XVon
    // for the value.
    const int y = regler->height() / 2;
    QTest::mousePress(regler, Qt::LeftButton, {}, QPoint(regler->XVon(von), y));
    // The move is built by hand so that the event's own button is NoButton while buttons() reports
    // the left button as held, as during a real drag; the global position is mapped from the same
    // local point.
    QMouseEvent zug(QEvent::MouseMove, QPointF(regler->XVon(bis), y), regler->mapToGlobal(QPointF(regler->XVon(bis), y)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(regler, &zug);
    QTest::mouseRelease(regler, Qt::LeftButton, {}, QPoint(regler->XVon(bis), y));
}

void DialogTest::Takt()
{
    // The coalesced pool build may still be pending: wait for it, then for one more tick of
    // Timer1, which enables the buttons from the pool.
    const auto wartet = [] {
        // Any active single-shot timer below any top-level widget counts as a pending build.
        for (QWidget* w : QApplication::topLevelWidgets())
            for (QTimer* t : w->findChildren<QTimer*>())
                if (t->isSingleShot() && t->isActive())
                    return true;
        return false;
    };
    // Fails after 10000 ms. qWaitFor processes events while it waits, and that is what lets the
    // pending build run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wartet(); }, 10000)) << "the pool build is still pending";
    QList<QTimer*> uhren;
    // Only running Timer1 instances are collected; with no dialog shown the list stays empty and
    // the test fails.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = w->findChild<QTimer*>(QStringLiteral("Timer1")); t && t->isActive())
            uhren << t;
    ASSERT_FALSE(uhren.isEmpty()) << "no dialog with a running Timer1";
    QSet<QTimer*> getickt;
    QList<QMetaObject::Connection> verbindungen;
    // Each connection records its own timer, and the wait ends once every collected timer has
    // fired at least once after being connected.
    for (QTimer* t : uhren)
        verbindungen << QObject::connect(t, &QTimer::timeout, [&getickt, t] { getickt.insert(t); });
    const bool fertig = QTest::qWaitFor([&] { return getickt.size() == uhren.size(); }, 10000);
    // Disconnects before the assertion, because the lambdas hold the local getickt by reference
    // and the timers outlive this call.
    for (const auto& v : verbindungen)
        QObject::disconnect(v);
    ASSERT_TRUE(fertig) << "Timer1 did not tick";
}

} // namespace dialogtest
