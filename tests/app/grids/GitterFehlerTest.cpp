// What the grid windows say when the database refuses a write: the language table's sentence for
// the cause in the user's language first, then the engine's own text on a line of its own where
// it has one; never the engine's English words alone.
#include "GitterFixture.h"

#include "core/basGlobal.h"
#include "core/texts/Sprachtexte.h"
#include "grids/frmBewertungenAendern.h"
#include "grids/frmSongDatenAendern.h"
#include "grids/frmSuchenErsetzen.h"

#include "jet/Error.h"

#include <QPushButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <sqlite3.h>

#include <functional>

namespace {

// Fixture for the write-error cases. SetUp creates an empty file in the test folder and writes its
// path into title 1, so that path exists both on disk and in tblTitel before the host window
// opens. Each grid window's beep goes to the shared counter.
class GitterFehler : public MitTitelgitter {
protected:
    void SetUp() override
    {
        MitTitelgitter::SetUp();
        basGlobal::DBBenutzer = QStringLiteral("Anna");
        // The language is saved here and restored in TearDown, because the test switches SprachID
        // between the German and English tables.
        sprache_ = basGlobal::SprachID;
        datei_ = Pfad(QStringLiteral("a.mp3"));
        QFile f(datei_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        TitelDB().Execute("UPDATE tblTitel SET VollerPfad = ? WHERE TitelID = 1", {datei_.toStdString()});
        // Another program's write lock is waited for only briefly.
        TitelDB().SetBusyTimeout(50);
        // The hooks capture this, so TearDown resets them to empty functions before the fixture is
        // destroyed; later tests then never call into a dead fixture.
        frmSuchenErsetzen::SetzePiep([this] { ++pieps; });
        frmSongDatenAendern::SetzePiep([this] { ++pieps; });
        frmBewertungenAendern::SetzePiep([this] { ++pieps; });
        // Opened last, so the grid shows title 1's new path and not the fixture's '/m/a.mp3'.
        OeffneWirt();
    }
    void TearDown() override
    {
        // Runs first, so a lock left by a failed case is released before the base tears down the
        // database.
        Frei();
        frmSuchenErsetzen::SetzePiep({});
        frmSongDatenAendern::SetzePiep({});
        frmBewertungenAendern::SetzePiep({});
        basGlobal::SprachID = sprache_;
        MitTitelgitter::TearDown();
    }

    // Another program holds the database for writing.
    void Sperre()
    {
        // Opens a second connection to the same database file, read-write but without creating it.
        // BEGIN IMMEDIATE then takes the write lock at once. Every write through TitelDB waits the
        // 50 ms busy timeout and then fails as busy until Frei closes this handle.
        ASSERT_EQ(sqlite3_open_v2(Pfad(QStringLiteral("ZQ.mdb")).toUtf8().constData(), &andere_, SQLITE_OPEN_READWRITE,
                                  nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(andere_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Frei()
    {
        // The null check lets Frei run after cases that never locked, and again in TearDown.
        if (andere_)
            sqlite3_close_v2(andere_);   // its transaction is rolled back
        andere_ = nullptr;
    }
    void Auswahl(std::initializer_list<qint64> titel)
    {
        // The selection is cleared first, so only the listed title IDs are selected, even after an
        // earlier case.
        wirt->gitter->Auswahl().Clear();
        for (qint64 t : titel)
            wirt->gitter->Auswahl().Add(t);
    }

    QString datei_;
    int sprache_ = 0;
    sqlite3* andere_ = nullptr;
};

// Each case is run once in German (1031) and once in English (1033), with a fresh message list,
// answer 0 and, where marked, the foreign lock.
TEST_F(GitterFehler, EngineErrorsAreToldByTheSentenceOfTheirCause)
{
    const std::string eindeutig = "UNIQUE constraint failed: tblTitel.VollerPfad";
    grids::DatenGitter* g = wirt->gitter;
    const auto zelle = [&](const char* feld, const QString& text) {
        const int spalte = Spalte(QString::fromUtf8(feld));
        // The row is looked up from title ID 2 rather than assumed, because the grid's order
        // decides which row holds it.
        const int zeile = g->Modell()->ZeileVon(2);
        g->setCurrentIndex(g->Modell()->index(zeile, spalte));
        // BeforeColUpdate gets the new text and the cell's current raw text; false means the edit
        // was refused and nothing was written.
        EXPECT_FALSE(wirt->dg.BeforeColUpdate(zeile, spalte, text, g->Modell()->Rohtext(zeile, spalte)));
    };
    const auto ersetzen = [&](const char* spalte, const char* suche, const QString& ersatz) {
        // The window is held by a QPointer and deleted through data(), so the delete is a no-op if
        // the window has already gone away.
        QPointer<frmSuchenErsetzen> fenster = new frmSuchenErsetzen;
        fenster->setProperty("Auswahl", QVariant::fromValue<QObject*>(&wirt->dg));
        fenster->setProperty("Ersetzen", true);
        fenster->setProperty("Suchtext", QString::fromUtf8(suche));
        fenster->setProperty("Spalte", QString::fromUtf8(spalte));
        fenster->Ersatzfeld()->setText(ersatz);
        fenster->ErsetzeAlle();
        delete fenster.data();
    };
    struct Fall {
        const char* name;
        int nummer;
        std::string engine;   // the engine's own words, where it has any
        bool gesperrt;        // another program holds the database
        std::function<void()> tue;
    };
    // Constraint cases run without the lock and set title 2's path to datei_, which title 1
    // already holds, so the engine's uniqueness message is expected after the sentence. Lock cases
    // expect errDatabaseInUse and no engine text.
    const Fall faelle[] = {
        {"the folder cell takes another title's path", jet::errConstraint, eindeutig, false,
         [&] { zelle("VollerPfad", datei_); }},
        {"a rating cell", jet::errDatabaseInUse, {}, true, [&] { zelle("Vorrang", QStringLiteral("9")); }},
        {"a lookup cell", jet::errDatabaseInUse, {}, true, [&] { zelle("Interpret", QStringLiteral("Beatles")); }},
        {"search and replace", jet::errDatabaseInUse, {}, true,
         [&] { ersetzen("TagTitel", "Peaches", QStringLiteral("Pfirsiche")); }},
        {"search and replace in the folder column", jet::errConstraint, eindeutig, false,
         [&] { ersetzen("VollerPfad", "/m/b.mp3", datei_); }},
        {"bulk field change", jet::errDatabaseInUse, {}, true,
         [&] {
             Auswahl({2, 3});
             QPointer<frmSongDatenAendern> fenster = new frmSongDatenAendern;
             fenster->setProperty("Auswahl", QVariant::fromValue<QObject*>(&wirt->dg));
             fenster->show();
             // The field is picked by its item data "BPM", not its caption, so the choice does not
             // depend on the language.
             fenster->Feldwahl()->setCurrentIndex(fenster->Feldwahl()->findData(QStringLiteral("BPM")));
             fenster->Wert()->setText(QStringLiteral("120"));
             EXPECT_FALSE(fenster->Ok());
             delete fenster.data();
         }},
        {"bulk rating change", jet::errDatabaseInUse, {}, true,
         [&] {
             Auswahl({2, 3});
             QPointer<frmBewertungenAendern> dialog = new frmBewertungenAendern;
             dialog->setProperty("Auswahl", QVariant::fromValue<QObject*>(&wirt->dg));
             dialog->show();
             // Checking box 1 before typing enables the first rating; the old value is cleared so
             // the field holds exactly "8".
             QTest::mouseClick(dialog->Haken(1), Qt::LeftButton);
             dialog->Wert(1)->clear();
             QTest::keyClicks(dialog->Wert(1), QStringLiteral("8"));
             dialog->Ok();
             delete dialog.data();
         }},
    };
    QStringList deutsch, englisch;
    for (const int id : {1031, 1033}) {
        basGlobal::SprachID = id;
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(f.name) + (id == 1031 ? ", German" : ", English"));
            meldungen.clear();
            antwort = 0;
            if (f.gesperrt)
                Sperre();
            f.tue();
            // The lock is released right after the action, so the next case, or the check of the
            // stored values, is not blocked.
            Frei();
            // The expected sentence is the "jet" section's text for the error number, read under
            // the current SprachID. It must not be empty, or an absent entry would pass.
            QString erwartet = Sprachtexte::Text(QStringLiteral("jet"), f.nummer);
            EXPECT_FALSE(erwartet.isEmpty());
            if (!f.engine.empty())
                erwartet += QLatin1Char('\r') + QString::fromStdString(f.engine);
            // ASSERT, so last() is never called on an empty list.
            ASSERT_FALSE(meldungen.isEmpty());
            EXPECT_EQ(meldungen.last().toStdString(), erwartet.toStdString());
            (id == 1031 ? deutsch : englisch) << meldungen.last();
        }
    }
    // Proves the two languages gave different texts, so the checks above really exercised the
    // language table.
    EXPECT_NE(deutsch, englisch);
    // Nothing was written by any of them.
    EXPECT_EQ(Wert(2, "VollerPfad"), QStringLiteral("/m/b.mp3"));
    // The fixture's values for title 2: path '/m/b.mp3', Vorrang 7, TagTitel 'Peaches'. Title 3's
    // BPM is checked because title 2's BPM (120) equals the bulk change's value anyway.
    EXPECT_EQ(Wert(2, "Vorrang"), QStringLiteral("7"));
    EXPECT_EQ(Wert(2, "TagTitel"), QStringLiteral("Peaches"));
    EXPECT_EQ(Wert(3, "BPM"), QStringLiteral("95"));
    EXPECT_TRUE(Wert(2, "GeändertAm").isEmpty());
    EXPECT_TRUE(Wert(3, "GeändertAm").isEmpty());
}

} // namespace
