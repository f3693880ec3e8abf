// The main window's side of the combined search: what it hands the library and what it does
// with the result (result window, stored last state).
#include "Titelfixture.h"

#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/KombiSuche.h"
#include "core/db/TitelLeser.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/texts/Sprachtexte.h"

#include "common/FuelleParameter.h"
#include "jet/Error.h"
#include "core/mainwindow/frmMain.h"
#include "support/Textquelle.h"
#include "support/OhneDac.h"
#include "support/Sperrhalter.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sqlcipher/sqlite3.h>

namespace {

// Each test starts from a fresh database with 12 titles in its own temp folder and an empty window
// register. Only KombiSuche's registration and a title-list factory are in that register; the
// factory counts its calls in `erzeugt`. Messages are collected in `meldungen`, and the main
// window is built last so it sees all of this.
class Bindung : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::SorgeFuerApplication("test_app_core_kombisuche");
        // The ASSERT ends SetUp at once if the file cannot be opened. The other tests rely on
        // these 12 titles, for example the count of 12 with no condition and 4 for 'Titel 1*'.
        ASSERT_TRUE(kombitest::OeffneMitTiteln(ordner.File("ZQ.mdb"), 12));
        // Clearing the register before KombiSuche::Registriere keeps registrations from an earlier
        // test out of this one.
        Fensterregister::LeereRegister();
        KombiSuche::Registriere();
        // A result window is built only through this factory, so `erzeugt` tells whether a result
        // raised an existing window or built a new one. The object name matches the registered
        // name.
        Fensterregister::RegistriereFenster(QStringLiteral("frmTitelliste"), [this] {
            ++erzeugt;
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("frmTitelliste"));
            return w;
        });
        // Messages land in `meldungen` instead of a box, so nothing blocks and tests can count and
        // read them.
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen << text; });
        haupt = std::make_unique<frmMain>();
        // The KombiSuche belonging to this main window. Tests drive it directly through CQ_Fertig,
        // SetzeRueckfragen and Leser.
        kombi = KombiSuche::Von(haupt.get());
    }
    void TearDown() override
    {
        // The main window goes first, while the message target and register are still set. That
        // way whatever it holds on the database is closed before GibDBFrei runs.
        haupt.reset();
        Systemmeldung::SetzeZiel({});
        Fensterregister::LeereRegister();
        GibDBFrei();
    }
    // The library's dialog worked by `tun` in place of the user.
    void Suche(std::function<void(crossquery::frmSuchForm&)> tun)
    {
        // Only `zeige` and `name` are set here: any other question the dialog asks uses the
        // default in Rueckfragen.
        crossquery::Rueckfragen r;
        // `zeige` receives the dialog instead of running it. Showing it first lets visibility and
        // focus events behave as for a user before `tun` works it.
        r.zeige = [tun](QDialog* d) {
            auto* f = static_cast<crossquery::frmSuchForm*>(d);
            f->show();
            tun(*f);
        };
        // Every save prompt gets no name back.
        r.name = [](QWidget*, const QString&, const QString&, const QString&) { return std::optional<QString>(); };
        kombi->SetzeRueckfragen(r);
        // Starts the search through the main window's command, the same path as the menu entry.
        haupt->Befehl(QStringLiteral("mnuSucheKombi"));
    }
    testsupport::TempDir ordner{"kombisuche"};
    std::unique_ptr<frmMain> haupt;
    KombiSuche* kombi = nullptr;
    // Number of title lists built by the registered factory.
    int erzeugt = 0;
    QStringList meldungen;
};

// Fills the dialog's first row with a title condition, the way a user would.
void Titel(crossquery::frmSuchForm& d, const QString& wert)
{
    auto* z = d.Zeile(0);
    // findData(5) looks the field up by its item data rather than its position in the combo.
    const int feld = z->FWSp()->cmbFeldWahl()->findData(5);   // TagTitel
    z->FWSp()->cmbFeldWahl()->setCurrentIndex(feld);
    // setCurrentIndex does not emit activated, so the signal is sent by hand for the row to react
    // as to a user's choice.
    emit z->FWSp()->cmbFeldWahl()->activated(feld);
    // With operator index 1 the tests expect a LIKE condition: 'Titel 1*' becomes TagTitel LIKE
    // 'Titel 1%'.
    z->SQLTB(0)->cmbOp()->setCurrentIndex(1);
    emit z->SQLTB(0)->cmbOp()->activated(1);
    z->SQLTB(0)->setText(wert);
    // The focus-out makes the row take the typed value. Anzahl and Bedingung read it right after
    // Titel returns.
    QFocusEvent weg(QEvent::FocusOut);
    QApplication::sendEvent(z->SQLTB(0)->txtWert(), &weg);
}

TEST_F(Bindung, FieldTableAndTextsFollowTheMainWindowsMessages)
{
    // The field table has 21 entries, and their captions come from the main window's texts. The
    // entry at index 8 is the exception, with a fixed '~Vorrang'.
    const crossquery::SuchFelder felder = KombiSuche::SuchFelderArr(*haupt);
    ASSERT_EQ(felder.size(), 21u);
    EXPECT_EQ(felder[1].spalte, QStringLiteral("Dateiname"));
    EXPECT_EQ(felder[1].text, haupt->Text(51));
    EXPECT_EQ(felder[8].text, QStringLiteral("~Vorrang"));
    EXPECT_EQ(felder[10].spalte, QStringLiteral("tblTitel.LetztesAbspiel"));
    EXPECT_EQ(felder[20].text, haupt->Text(35));
    const crossquery::CQTexte t = KombiSuche::Texte(*haupt);
    // The dialog caption is the application name followed by text 34.
    EXPECT_EQ(t[0], QApplication::applicationName() + haupt->Text(34));
    EXPECT_EQ(t[17], haupt->Text(17));
    // Every role has its text in both languages; the templates carry their placeholders.
    const auto quelle = testsupport::Textquelle().value(QStringLiteral("frmMain"));
    // Texts 16 to 52 must exist in both languages (`first` and `second`).
    for (int n = 16; n <= 52; ++n) {
        EXPECT_FALSE(quelle.value(n).first.isEmpty()) << n;
        EXPECT_FALSE(quelle.value(n).second.isEmpty()) << n;
    }
    // Texts 23 and 19 need @1 in both languages.
    for (int n : {23, 19})
        EXPECT_TRUE(quelle.value(n).first.contains("@1") && quelle.value(n).second.contains("@1")) << n;
    // Texts 20 and 17 are checked only in `second`, for both @1 and @2.
    for (int n : {20, 17})
        EXPECT_TRUE(quelle.value(n).second.contains("@1") && quelle.value(n).second.contains("@2")) << n;
    EXPECT_FALSE(testsupport::Textquelle().value(QStringLiteral("KombiSuche")).value(0).second.isEmpty());
}

TEST_F(Bindung, CtrlKRunsTheSearchAndCancelStoresTheState)
{
    QAction* eintrag = haupt->Aktion(QStringLiteral("mnuSucheKombi"));
    ASSERT_TRUE(eintrag);
    EXPECT_EQ(eintrag->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    // Timer1_Timer refreshes which commands are enabled before they are checked.
    haupt->Timer1_Timer();
    EXPECT_TRUE(eintrag->isEnabled());
    EXPECT_TRUE(haupt->Taste(QStringLiteral("Suchen"))->isEnabled());

    Suche([](crossquery::frmSuchForm& d) {
        EXPECT_EQ(d.ZeilenAnzahl(), 10);
        Titel(d, QStringLiteral("Titel 1*"));
        // Of the 12 titles, only 'Titel 1', 'Titel 10', 'Titel 11' and 'Titel 12' match 'Titel
        // 1*'.
        EXPECT_EQ(d.Anzahl(), 4);   // Titel 1, 10, 11, 12
        d.Abbrechen();
    });
    // Cancelling builds no result window but still stores the state.
    EXPECT_EQ(erzeugt, 0);
    // The state is stored under 'Crossquery' and ends with the condition, then '|~|-1'.
    const QString gespeichert = basTools::HoleFormWert(QStringLiteral("Crossquery"), -1, QStringLiteral("~"));
    EXPECT_TRUE(gespeichert.endsWith(QStringLiteral("WHERE  TagTitel LIKE 'Titel 1%' |~|-1")));

    // The next search starts where this one ended.
    Suche([](crossquery::frmSuchForm& d) {
        // The restored condition has the leading and trailing spaces the dialog itself wrote.
        EXPECT_EQ(d.Bedingung(), QStringLiteral(" TagTitel LIKE 'Titel 1%' "));
        d.ZeigeErgebnis();
    });
    ASSERT_EQ(erzeugt, 1);
    QWidget* liste = kombi->Ergebnisfenster();
    ASSERT_TRUE(liste);
    // The Filter is 'WHERE' followed by the condition, so the condition's leading space gives two
    // spaces after WHERE.
    EXPECT_EQ(liste->property("Filter").toString(), QStringLiteral("WHERE  TagTitel LIKE 'Titel 1%' "));
    // No name was chosen, so the caption ends in text 16.
    EXPECT_EQ(liste->property("Ueberschrift").toString(), QApplication::applicationName() + " - " + haupt->Text(16));
}

TEST_F(Bindung, TheSameResultRaisesItsWindowReopensItWhenClosedAndAnotherOneOpensANewOne)
{
    using crossquery::SucheAnzeigen;
    // CQ_Fertig takes the outcome, a pointer passed as null here, the filter, the caption and the
    // state to store.
    kombi->CQ_Fertig(SucheAnzeigen, nullptr, QStringLiteral("WHERE a"), QStringLiteral("Rock"), QStringLiteral("s1|~|3"));
    QPointer<QWidget> erste = kombi->Ergebnisfenster();
    ASSERT_TRUE(erste);
    EXPECT_EQ(erste->property("Ueberschrift").toString(), QApplication::applicationName() + " - Rock");
    auto* rahmen = qobject_cast<QMdiSubWindow*>(erste->parentWidget());
    ASSERT_TRUE(rahmen);
    // The frame is minimized so the next call can show that the same result brings it back.
    rahmen->showMinimized();

    // A cancelled search with another filter in between leaves the open result window alone.
    kombi->CQ_Fertig(crossquery::Abbruch, nullptr, QStringLiteral("WHERE b"), {}, QStringLiteral("s2|~|-1"));
    kombi->CQ_Fertig(SucheAnzeigen, nullptr, QStringLiteral("WHERE a"), QStringLiteral("Rock"), QStringLiteral("s1|~|3"));
    // The same filter and caption raise and activate the existing frame instead of calling the
    // factory.
    EXPECT_EQ(erzeugt, 1);
    EXPECT_FALSE(rahmen->isMinimized());
    EXPECT_EQ(haupt->MdiArea()->activeSubWindow(), rahmen);

    rahmen->close();   // the title list goes with its frame
    // Closing the frame schedules the title list for deletion. Running deferred deletes here lets
    // the QPointer go null before the next call.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(erste);
    kombi->CQ_Fertig(SucheAnzeigen, nullptr, QStringLiteral("WHERE a"), QStringLiteral("Rock"), QStringLiteral("s1|~|3"));
    // The same result again, with its window gone, builds a new one and gives it the filter and
    // caption anew.
    EXPECT_EQ(erzeugt, 2);
    ASSERT_TRUE(kombi->Ergebnisfenster());
    EXPECT_EQ(kombi->Ergebnisfenster()->property("Filter").toString(), QStringLiteral("WHERE a"));
    EXPECT_EQ(kombi->Ergebnisfenster()->property("Ueberschrift").toString(), QApplication::applicationName() + " - Rock");

    QWidget* zweite = kombi->Ergebnisfenster();
    // A different result, even one with an empty filter and caption, builds its own window.
    kombi->CQ_Fertig(SucheAnzeigen, nullptr, QString(), QString(), QStringLiteral("s3|~|-1"));
    EXPECT_EQ(erzeugt, 3);
    EXPECT_NE(kombi->Ergebnisfenster(), zweite);
    EXPECT_EQ(haupt->MdiArea()->subWindowList().size(), 2);   // the earlier one stays open
}

TEST_F(Bindung, ASecondStartWhileTheDialogIsOpenDoesNothing)
{
    int dialoge = 0;
    Suche([&](crossquery::frmSuchForm& d) {
        ++dialoge;
        // A second start while the dialog is still shown must neither open another dialog nor
        // close this one.
        haupt->Befehl(QStringLiteral("mnuSucheKombi"));
        EXPECT_TRUE(d.isVisible());
        d.Abbrechen();
    });
    // `zeige` ran once, so the nested start opened nothing. The later start at 202 shows that the
    // block ends with the dialog.
    EXPECT_EQ(dialoge, 1);
    Suche([&](crossquery::frmSuchForm& d) {
        ++dialoge;
        d.Abbrechen();
    });
    EXPECT_EQ(dialoge, 2);
}

// The TitelIDs of all titles in the order the bare query gives them.
std::string BareIds()
{
    // Runs the 'AlleTitelDaten' command straight through SQLite and joins each row's first column
    // with commas. A NULL value adds an empty entry.
    std::string ids;
    sqlite3_exec(
        DB().TitelDB.Handle(), DB().Befehl("AlleTitelDaten").CommandText().c_str(),
        [](void* ziel, int, char** werte, char** namen) {
            (void)namen;
            auto* s = static_cast<std::string*>(ziel);
            *s += (s->empty() ? "" : ",") + std::string(werte[0] ? werte[0] : "");
            // Returning 0 lets sqlite3_exec go on to the next row. Errors are not checked, so a
            // failed query yields what was gathered so far.
            return 0;
        },
        &ids, nullptr);
    return ids;
}

std::string Ids(jet::Recordset rs)
{
    std::string ids;
    // Starts from the first row regardless of where the recordset stood, and reads TitelID as
    // text.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        ids += (ids.empty() ? "" : ",") + rs.GetValue("TitelID").AsText();
    return ids;
}

TEST_F(Bindung, TheDialogCountsSavesAndShowsWhileAllTitlesAreStillBeingRead)
{
    // The dialog's `zeige` checks what it can do while the title read is still running.
    crossquery::Rueckfragen r;
    r.zeige = [&](QDialog* dialog) {
        auto& d = *static_cast<crossquery::frmSuchForm*>(dialog);
        d.show();
        // No title is read yet: the dialog needs none of them, and its loading showed the wait
        // cursor, under which the reading waits.
        ASSERT_TRUE(DB().rsAlleTitelDaten.Reading());
        EXPECT_EQ(DB().rsAlleTitelDaten.RecordCount(), 0);
        // Nothing typed: no count in the caption, and the show button follows all titles.
        EXPECT_EQ(d.windowTitle(), KombiSuche::Texte(*haupt)[0]);
        // With no condition the count is all 12 titles, even though none has been read yet.
        EXPECT_EQ(d.Anzahl(), 12);
        EXPECT_TRUE(d.cmdAnzeigen()->isEnabled());
        Titel(d, QStringLiteral("Titel 1*"));
        EXPECT_EQ(d.Anzahl(), 4);
        EXPECT_EQ(d.windowTitle(), KombiSuche::Texte(*haupt)[0] + QStringLiteral(" [4]"));
        // `name` answers 'Eins', so this save stores one row under that name.
        EXPECT_TRUE(d.SucheSpeichern());
        d.ZeigeErgebnis();
    };
    r.name = [](QWidget*, const QString&, const QString&, const QString&) { return std::optional<QString>(QStringLiteral("Eins")); };
    // Every question is answered with its default button.
    r.frage = [](QWidget*, QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
                 QMessageBox::StandardButton standard) { return standard; };
    kombi->SetzeRueckfragen(r);
    kombi->Leser()->SetzeHoechstensZeilen(5);
    haupt->Befehl(QStringLiteral("mnuSucheKombi"));
    // No message may come up during the whole run.
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join('\n').toStdString();
    ASSERT_EQ(erzeugt, 1);
    EXPECT_EQ(kombi->Ergebnisfenster()->property("Filter").toString(), QStringLiteral("WHERE  TagTitel LIKE 'Titel 1%' "));
    jet::Recordset gespeichert = DB().TitelDB.OpenRecordset("SELECT SuchName FROM tblCrossquery WHERE SuchName = 'Eins'");
    EXPECT_EQ(gespeichert.RecordCount(), 1);

    // The event loop reads the rest: then all titles are there as a read at once gives them.
    if (kombi->Leser()->Liest()) {
        QSignalSpy fertig(kombi->Leser(), &TitelLeser::Fertig);
        ASSERT_TRUE(fertig.wait(5000));
    }
    EXPECT_FALSE(DB().rsAlleTitelDaten.Reading());
    // The titles read in steps must equal the bare query's, in the same order.
    EXPECT_EQ(Ids(DB().rsAlleTitelDaten), BareIds());
    EXPECT_EQ(DB().rsAlleTitelDaten.RecordCount(), 12);

    // The next search takes them as they are.
    Suche([](crossquery::frmSuchForm& d) {
        EXPECT_EQ(d.Anzahl(), 4);
        d.Abbrechen();
    });
    // The second search found all titles in place and started no new read.
    EXPECT_FALSE(kombi->Leser()->Liest());
    EXPECT_EQ(DB().rsAlleTitelDaten.RecordCount(), 12);
}

TEST_F(Bindung, AMainWindowThatGoesBeforeAllTitlesAreReadLeavesNoReadOpen)
{
    // A cap of 1 leaves the read running after the dialog is cancelled.
    kombi->Leser()->SetzeHoechstensZeilen(1);
    Suche([](crossquery::frmSuchForm& d) { d.Abbrechen(); });
    ASSERT_TRUE(DB().rsAlleTitelDaten.Reading());
    // Destroying the main window must close the unfinished recordset.
    haupt.reset();
    EXPECT_FALSE(DB().rsAlleTitelDaten.IsOpen());
    // Another connection writes the file at once.
    jet::Connection zweite;
    for (const char* k : {"Data Source", "Jet OLEDB:Database Password", "Jet OLEDB:System database", "User ID", "Password"})
        zweite.SetProperty(k, DB().TitelDB.Property(k));
    zweite.SetBusyTimeout(200);
    zweite.Open();
    // Exactly one row, TitelID 1, must be updated.
    EXPECT_EQ(zweite.Execute("UPDATE tblTitel SET BPM = 99 WHERE TitelID = 1"), 1);
    zweite.Close();
    // The next search reads them again.
    haupt = std::make_unique<frmMain>();
    kombi = KombiSuche::Von(haupt.get());
    Suche([](crossquery::frmSuchForm& d) { d.Abbrechen(); });
    // Steps the new read by hand until it reports no more. The result must again match the bare
    // query.
    while (kombi->Leser()->Schritt()) {
    }
    EXPECT_EQ(Ids(DB().rsAlleTitelDaten), BareIds());
}

TEST_F(Bindung, AnEmptyLastStateKeepsTheStoredOne)
{
    kombi->CQ_Fertig(crossquery::Abbruch, nullptr, QString(), QString(), QStringLiteral("stand|~|-1"));
    // An empty state does not overwrite the stored 'stand|~|-1'.
    kombi->CQ_Fertig(crossquery::Abbruch, nullptr, QString(), QString(), QString());
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("Crossquery"), -1, QStringLiteral("~")), QStringLiteral("stand|~|-1"));
}

TEST_F(Bindung, WithoutATitleListTheResultSaysSoAndStillStoresTheState)
{
    // With nothing registered, no title list can be built.
    Fensterregister::LeereRegister();
    kombi->CQ_Fertig(crossquery::SucheAnzeigen, nullptr, QStringLiteral("WHERE a"), QString(), QStringLiteral("x|~|-1"));
    EXPECT_EQ(kombi->Ergebnisfenster(), nullptr);
    // Exactly one message comes up. The state is still stored.
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_FALSE(meldungen.at(0).isEmpty());
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("Crossquery"), -1, QStringLiteral("~")), QStringLiteral("x|~|-1"));
}

// A save that fails says why in the user's language, as the rest of the program says it, inside
// the dialog's frame: the database held by another program, its disk full, its folder not
// writable.
TEST_F(Bindung, TheDialogsErrorsAreToldInTheUsersWords)
{
    // Runs only when LaeuftOhneDac reports true; otherwise the test returns before doing anything.
    if (!testsupport::LaeuftOhneDac())
        return;
    // SprachID is global, so the value from before is put back after the dialog has run.
    const int sprachVorher = basGlobal::SprachID;
    testsupport::Sperrhalter halter(ordner.File("ZQ.mdb"));
    QStringList boxen;
    int namen = 0;
    crossquery::Rueckfragen r;
    r.frage = [&](QWidget*, QMessageBox::Icon, const QString&, const QString& text, QMessageBox::StandardButtons,
                  QMessageBox::StandardButton standard) {
        boxen << text;
        return standard;
    };
    r.name = [&](QWidget*, const QString&, const QString&, const QString&) {
        // Each save offers a new name, 'Suche 1', 'Suche 2', and so on, so no save collides with
        // an earlier name.
        return std::optional<QString>(QStringLiteral("Suche %1").arg(++namen));
    };
    const QString ordnerPfad = QString::fromStdString(ordner.path.string());
    r.zeige = [&](QDialog* dialog) {
        auto& d = *static_cast<crossquery::frmSuchForm*>(dialog);
        d.show();
        // Long enough that its saved row needs pages of its own.
        Titel(d, QString(20000, QLatin1Char('x')));
        // The same three failures are checked under each of the two SprachID values.
        for (const int sprache : {1031, 1033}) {
            basGlobal::SprachID = sprache;
            SCOPED_TRACE(sprache);
            // Exactly one box, holding the translated sentence and ending in the procedure and
            // form. The library's English wording must not appear.
            const auto gesagt = [&](const QString& satz, const char* englisch) {
                ASSERT_EQ(boxen.size(), 1) << boxen.join(QLatin1Char('|')).toStdString();
                ASSERT_FALSE(satz.isEmpty());
                EXPECT_TRUE(boxen[0].contains(satz)) << boxen[0].toStdString();
                EXPECT_TRUE(boxen[0].endsWith(QLatin1String(" in procedure SucheSpeichern of Formular frmSuchForm")))
                    << boxen[0].toStdString();
                EXPECT_FALSE(boxen[0].contains(QLatin1String(englisch))) << boxen[0].toStdString();
                boxen.clear();
            };
            boxen.clear();
            // The file is held while the save runs and released before the check.
            halter.Halte();
            EXPECT_FALSE(d.SucheSpeichern());
            halter.Frei();
            gesagt(Sprachtexte::Text(QStringLiteral("jet"), jet::errDatabaseInUse), "database in use");

            jet::Connection& c = DB().TitelDB;
            // Capping max_page_count at the current page count means no page can be added. The cap
            // is raised again before checking.
            const auto seiten = c.OpenRecordset("PRAGMA page_count").Fields(0).GetValue().AsInt();
            c.Execute("PRAGMA max_page_count = " + std::to_string(seiten));
            EXPECT_FALSE(d.SucheSpeichern());
            c.Execute("PRAGMA max_page_count = 1073741823");
            gesagt(Sprachtexte::Text(QStringLiteral("jet"), jet::errDiskFull), "the disk is full");

            ::chmod(ordner.path.c_str(), 0555);
            EXPECT_FALSE(d.SucheSpeichern());
            ::chmod(ordner.path.c_str(), 0755);
            // Text 106 has the folder path filled in.
            gesagt(FuelleParameter(Sprachtexte::Text(QStringLiteral("jet"), 106), QStringList{ordnerPfad}), "cannot open");
        }
        d.Abbrechen();
    };
    kombi->SetzeRueckfragen(r);
    haupt->Befehl(QStringLiteral("mnuSucheKombi"));
    basGlobal::SprachID = sprachVorher;
    // None of the saves may have left a row behind.
    EXPECT_EQ(DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblCrossquery").Fields(0).GetValue().AsInt(), 0);
}

TEST_F(Bindung, AMissingTableShowsAMessageAndNoDialog)
{
    // Without tblCrossquery, starting the search must fail before the dialog appears.
    DB().TitelDB.Execute("DROP TABLE tblCrossquery");
    bool gezeigt = false;
    Suche([&](crossquery::frmSuchForm& d) {
        gezeigt = true;
        d.Abbrechen();
    });
    EXPECT_FALSE(gezeigt);
    ASSERT_EQ(meldungen.size(), 1);
    // The single message names the command handler where the failure happened.
    EXPECT_TRUE(meldungen.at(0).contains(QStringLiteral("mnuSucheKombi_Click")));
}

} // namespace
