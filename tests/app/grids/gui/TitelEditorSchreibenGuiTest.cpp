// The single-title editor writes a typed change only into the title its fields show, under a real
// X server, opened on the program's own roads ("Alle Songs" and its toolbar over a selection, the
// player's title list for one title with OK), with the database file read beside the program:
//  - a title that cannot be read (a joined table renamed) leaves the editor on the title it shows,
//    whichever step tried it: the four navigation buttons, the title search, the re-read after a
//    save; an editor that cannot read its first title says so and closes;
//  - a title deleted while the editor shows it, or deleted before the editor steps onto it, is
//    said, nothing is written anywhere, and nothing is left to edit on it;
//  - a save that fails after its new interpreter was made leaves no interpreter behind, and no
//    transaction is open while the editor asks.
#include "TestUmgebung.h"
#include "Titelbestand.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "grids/DatenGitter.h"
#include "grids/EditorModul.h"
#include "grids/RecordsetModell.h"
#include "grids/frmTitelBearbeiten.h"
#include "lists/ListenModul.h"
#include "lists/frmTitelliste.h"
#include "movie/PlayerMovie.h"
#include "planning/WinampDienst.h"
#include "planning/frmZQFlashPlayer.h"
#include "support/Bildschirm.h"

#include "jet/Keying.h"
#include "winamp/FakePlayer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <ostream>

namespace {

constexpr int kTitel = 12;

class TitelEditorSchreiben : public testumgebung::MitBenutzerordner {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        datei = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
        ASSERT_TRUE(OeffneTitelbestand(datei, kTitel));
        DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                             ";Mode=Read");
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        Sql("CREATE TABLE Schreibzaehler (TitelID INTEGER);"
            "CREATE TRIGGER zaehle AFTER UPDATE ON tblTitel BEGIN INSERT INTO Schreibzaehler VALUES (NEW.TitelID); END");
        const QString frage =
            Sprachtexte::Text(QStringLiteral("frmTitelBearbeiten"), 10, QStringLiteral("Die Änderung am Titel speichern?"));
        basTools::SetzeMsgBoxZiel([=, this](const QString& text, const QString&, int, const std::optional<QStringList>&,
                                            int) {
            if (text == frage) {
                ++schliessfragen;
                return 0;   // "Speichern"
            }
            if (text.contains(QStringLiteral("<NEUE BAND Z>"))) {
                frageOffen << DB().TitelDB.TransactionLevel();
                return 0;   // "Neu anlegen"
            }
            meldungen << text;
            return 0;
        });
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen << text; });
        frmTitelBearbeiten::SetzePiep([] {});
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        EditorModul::Registriere();
        haupt = new frmMain;
        haupt->resize(1300, 740);
        haupt->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
    }
    void TearDown() override
    {
        delete editor.data();
        player.reset();
        planung::SetzeWinampSpieler(nullptr, nullptr);
        delete haupt;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Fensterregister::LeereRegister();
        basTools::SetzeMsgBoxZiel({});
        Systemmeldung::SetzeZiel({});
        frmTitelBearbeiten::SetzePiep({});
        MitBenutzerordner::TearDown();
    }
    template <typename Bedingung>
    static bool Bis(Bedingung b)
    {
        return QTest::qWaitFor(b, 10000);
    }
    static void Sql(const std::string& sql)
    {
        sqlite3* db = DB().TitelDB.Handle();
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    }
    // A count read from the database file beside the program: only what it committed.
    int Zahl(const std::string& sql) const
    {
        sqlite3* db = jet::OpenDatabaseFile(datei, "", jet::OpenMode::ReadOnly);
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return n;
    }
    static frmTitelBearbeiten* OffenerEditor()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* e = qobject_cast<frmTitelBearbeiten*>(w); e && e->isVisible())
                return e;
        return nullptr;
    }
    // "Alle Songs", read whole.
    void OeffneListe()
    {
        if (!liste) {
            haupt->Befehl(QStringLiteral("mnuSucheAll"));
            ASSERT_TRUE(Bis([&] {
                for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
                    if (auto* l = qobject_cast<frmTitelliste*>(s->widget()))
                        liste = l;
                return liste && liste->Geladen() && !liste->Gitter()->Modell()->Liest();
            }));
        }
    }
    // "Alle Songs", the titles selected, the toolbar's title editor.
    void AusDerListe(const QVector<qint64>& titel)
    {
        OeffneListe();
        ASSERT_TRUE(liste);
        liste->Gitter()->Auswahl().SetzeListe(titel);
        QAction* bearbeiten = liste->Knopf(QStringLiteral("TitelBearbeiten"));
        ASSERT_TRUE(Bis([&] { return bearbeiten->isEnabled(); }));
        bearbeiten->trigger();
    }
    // The player's title list: a double click on a planned title opens the editor for it alone.
    void AusDemPlayer(qint64 titel)
    {
        if (!player) {
            uhr = std::make_unique<winamp::FakeClock>();
            mpv = std::make_unique<winamp::FakePlayer>(*uhr);
            mpv->Launch();
            basGlobal::WinampPfad = QStringLiteral("/usr/bin/mpv");
            planung::SetzeWinampSpieler(mpv.get(), uhr.get());
            player = std::make_unique<frmZQFlashPlayer>();
        }
        player->Film()->ZeigePlayliste({{titel, QStringLiteral("Titel %1").arg(titel)}}, false);
        auto* titelliste = player->Film()->findChild<QListWidget*>(QStringLiteral("Titelliste"));
        ASSERT_TRUE(titelliste && titelliste->count() == 1);
        emit titelliste->itemDoubleClicked(titelliste->item(0));
    }
    bool WarteAufEditor()
    {
        return Bis([&] { return (editor = OffenerEditor()) != nullptr; });
    }
    void Schliesse()
    {
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
            rahmen->close();
        else
            editor->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void Tippe(QLineEdit* feld, const QString& text)
    {
        feld->setFocus();
        feld->selectAll();
        QTest::keyClicks(feld, text);
    }
    std::string Gezeigt() const { return editor->Festwert(0)->text().toStdString(); }
    std::string Meldungen() const { return meldungen.join(QStringLiteral(" | ")).toStdString(); }
    bool Bearbeitbar() const
    {
        return editor->Feld(frmTitelBearbeiten::TagTitel)->isEnabled() &&
               editor->Kombi(frmTitelBearbeiten::Interpret)->isEnabled() && editor->Regler(0)->isEnabled();
    }

    std::string datei;
    frmMain* haupt = nullptr;
    QPointer<frmTitelliste> liste;
    QPointer<frmTitelBearbeiten> editor;
    std::unique_ptr<winamp::FakeClock> uhr;
    std::unique_ptr<winamp::FakePlayer> mpv;
    std::unique_ptr<frmZQFlashPlayer> player;
    QStringList meldungen;
    QVector<int> frageOffen;   // the transaction level while the lookup question was up
    int schliessfragen = 0;
};

// ---- A title that cannot be read ---------------------------------------------------------------

enum class Schritt { Erster, Vorheriger, Naechster, Letzter, Suche, NachDemSpeichern };
struct Lesefall {
    const char* name;
    Schritt schritt;
};
void PrintTo(const Lesefall& f, std::ostream* os) { *os << f.name; }

class NichtLesbar : public TitelEditorSchreiben, public testing::WithParamInterface<Lesefall> {};

// The editor stands on title 5 of the selection 3, 5, 7 when the genre table is renamed and a step
// tries another title (or the same one again after a save). The fields and the key stay on title 5;
// what is typed there is written into title 5, once, and into no other title.
TEST_P(NichtLesbar, TheEditorStaysOnTheTitleItShowsAndWritesOnlyThere)
{
    const Schritt schritt = GetParam().schritt;
    AusDerListe({3, 5, 7});
    ASSERT_TRUE(WarteAufEditor());
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    ASSERT_EQ(Gezeigt(), "5");
    ASSERT_TRUE(meldungen.isEmpty()) << Meldungen();
    QLineEdit* titel = editor->Feld(frmTitelBearbeiten::TagTitel);
    if (schritt == Schritt::NachDemSpeichern)
        Tippe(titel, QStringLiteral("Getippt"));

    Sql("ALTER TABLE tblID3Genres RENAME TO tblGenresWeg");
    switch (schritt) {
    case Schritt::Erster:
    case Schritt::Vorheriger:
    case Schritt::Naechster:
    case Schritt::Letzter:
        QTest::mouseClick(editor->NavKnopf(static_cast<int>(schritt)), Qt::LeftButton);
        break;
    case Schritt::NachDemSpeichern:
        QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
        break;
    case Schritt::Suche:
        QTest::mouseDClick(editor->Suchfeld(), Qt::LeftButton);
        editor->Suchfeld()->clear();
        QTest::keyClicks(editor->Suchfeld(), QStringLiteral("Titel 7"));
        QTest::keyClick(editor->Suchfeld(), Qt::Key_Return);
        break;
    }
    ASSERT_TRUE(editor);
    EXPECT_FALSE(meldungen.isEmpty()) << "the failure was not said";
    EXPECT_EQ(editor->AktuellerTitel(), 5);
    EXPECT_EQ(Gezeigt(), "5");
    if (schritt != Schritt::NachDemSpeichern) {
        EXPECT_EQ(titel->text().toStdString(), "Titel 5");
        Tippe(titel, QStringLiteral("Getippt"));
    }

    Sql("ALTER TABLE tblGenresWeg RENAME TO tblID3Genres");
    meldungen.clear();
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_TRUE(meldungen.isEmpty()) << Meldungen();
    EXPECT_EQ(editor->AktuellerTitel(), 7);
    EXPECT_EQ(Gezeigt(), "7");
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE TagTitel = 'Getippt' AND TitelID = 5"), 1);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE TagTitel = 'Getippt'"), 1);
    EXPECT_EQ(Zahl("SELECT count(*) FROM Schreibzaehler WHERE TitelID = 5"), 1) << "title 5 written more than once";
    EXPECT_EQ(Zahl("SELECT count(*) FROM Schreibzaehler"), 1);
}

INSTANTIATE_TEST_SUITE_P(Schritte, NichtLesbar,
                         testing::Values(Lesefall{"Erster", Schritt::Erster}, Lesefall{"Vorheriger", Schritt::Vorheriger},
                                         Lesefall{"Naechster", Schritt::Naechster}, Lesefall{"Letzter", Schritt::Letzter},
                                         Lesefall{"Suche", Schritt::Suche},
                                         Lesefall{"NachDemSpeichern", Schritt::NachDemSpeichern}),
                         [](const auto& info) { return std::string(info.param.name); });

// An editor that cannot read the first title of its selection says so and closes: it never
// offers fields that belong to no title.
TEST_F(TitelEditorSchreiben, AnEditorThatCannotReadItsFirstTitleSaysSoAndCloses)
{
    // The lookup lists still read; the titles do not.
    OeffneListe();
    Sql("ALTER TABLE tblTitel RENAME TO tblTitelWeg");
    AusDerListe({3, 5});
    EXPECT_TRUE(Bis([&] { return !meldungen.isEmpty(); })) << "nothing was said";
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(OffenerEditor(), nullptr) << "the editor stayed open";
    for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
        EXPECT_TRUE(s->widget() != nullptr && s->widget() == liste) << "a frame other than the list's was left";
    EXPECT_EQ(meldungen.size(), 1) << Meldungen();
    Sql("ALTER TABLE tblTitelWeg RENAME TO tblTitel");
    EXPECT_EQ(Zahl("SELECT count(*) FROM Schreibzaehler"), 0);
}

// ---- A title gone from the database ------------------------------------------------------------

enum class Tuer { Naechster, Schliessen, Ok };
struct Speicherfall {
    const char* name;
    Tuer tuer;
};
void PrintTo(const Speicherfall& f, std::ostream* os) { *os << f.name; }

class Speichertuer : public TitelEditorSchreiben, public testing::WithParamInterface<Speicherfall> {
protected:
    // Title 3 in the editor: from the list over 3, 5, 7, or from the player alone.
    void OeffneAufTitel3()
    {
        if (GetParam().tuer == Tuer::Ok)
            AusDemPlayer(3);
        else
            AusDerListe({3, 5, 7});
        ASSERT_TRUE(WarteAufEditor());
        ASSERT_EQ(Gezeigt(), "3");
    }
    void Speichere()
    {
        switch (GetParam().tuer) {
        case Tuer::Naechster: QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton); break;
        case Tuer::Schliessen: Schliesse(); break;
        case Tuer::Ok: QTest::mouseClick(editor->OkKnopf(), Qt::LeftButton); break;
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

using GeloeschterTitel = Speichertuer;

// Title 3 is deleted while the editor shows it and the user types into it: the save says the title
// is gone and writes nothing anywhere; nothing is left to edit, and the next step goes on.
TEST_P(GeloeschterTitel, ATypedChangeToATitleGoneIsSaidAndWrittenNowhere)
{
    OeffneAufTitel3();
    Sql("DELETE FROM tblTitel WHERE TitelID = 3");
    Tippe(editor->Feld(frmTitelBearbeiten::TagTitel), QStringLiteral("Getippt"));
    Speichere();
    ASSERT_TRUE(editor) << "the editor closed as if the change were saved";
    EXPECT_EQ(meldungen.size(), 1) << "the lost title was not said" << Meldungen();
    EXPECT_EQ(editor->AktuellerTitel(), 3);
    EXPECT_FALSE(Bearbeitbar());
    EXPECT_FALSE(editor->HatAenderung());
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE TagTitel = 'Getippt'"), 0);
    EXPECT_EQ(Zahl("SELECT count(*) FROM Schreibzaehler"), 0);

    // The same door again: it moves on (or closes) without a question or a write.
    const int fragen = schliessfragen;
    Speichere();
    if (GetParam().tuer == Tuer::Naechster) {
        ASSERT_TRUE(editor);
        EXPECT_EQ(Gezeigt(), "5");
        EXPECT_TRUE(Bearbeitbar());
        EXPECT_EQ(editor->Feld(frmTitelBearbeiten::TagTitel)->text().toStdString(), "Titel 5");
    } else {
        EXPECT_TRUE(editor.isNull());
    }
    EXPECT_EQ(schliessfragen, fragen);
    EXPECT_EQ(meldungen.size(), 1) << Meldungen();
    EXPECT_EQ(Zahl("SELECT count(*) FROM Schreibzaehler"), 0);
}

INSTANTIATE_TEST_SUITE_P(Tueren, GeloeschterTitel,
                         testing::Values(Speicherfall{"Naechster", Tuer::Naechster},
                                         Speicherfall{"Schliessen", Tuer::Schliessen}, Speicherfall{"Ok", Tuer::Ok}),
                         [](const auto& info) { return std::string(info.param.name); });

// A title deleted before the editor steps onto it, or before the editor opens on it: the step says
// so and stands on it with nothing to edit; the close asks nothing, and nothing is written.
TEST_F(TitelEditorSchreiben, StepsOntoATitleGoneSayItAndOfferNothingToEdit)
{
    AusDerListe({3, 5, 7});
    ASSERT_TRUE(WarteAufEditor());
    Sql("DELETE FROM tblTitel WHERE TitelID = 5");
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(meldungen.size(), 1) << Meldungen();
    EXPECT_EQ(editor->AktuellerTitel(), 5);
    EXPECT_EQ(Gezeigt(), "");
    EXPECT_EQ(editor->Feld(frmTitelBearbeiten::TagTitel)->text().toStdString(), "");
    EXPECT_FALSE(Bearbeitbar());
    testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("grids"), QStringLiteral("titeleditor-titel-geloescht"));
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(Gezeigt(), "7");
    EXPECT_TRUE(Bearbeitbar());
    Schliesse();
    EXPECT_TRUE(editor.isNull());

    meldungen.clear();
    AusDerListe({5, 7});
    ASSERT_TRUE(WarteAufEditor());
    EXPECT_EQ(meldungen.size(), 1) << Meldungen();
    EXPECT_EQ(editor->AktuellerTitel(), 5);
    EXPECT_FALSE(Bearbeitbar());
    Schliesse();
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(schliessfragen, 0);
    EXPECT_EQ(Zahl("SELECT count(*) FROM Schreibzaehler"), 0);
}

// ---- A save that fails after its new interpreter -----------------------------------------------

using ScheiterndesSpeichern = Speichertuer;

// The title's update fails (a trigger refuses it) after the user said "Neu anlegen": the new
// interpreter is not left behind, the editor keeps the typed change, and no transaction was open
// while the question was up. Once the update is allowed, the same door makes the entry and writes
// the title.
TEST_P(ScheiterndesSpeichern, ANewInterpreterGoesWithTheFailedUpdate)
{
    OeffneAufTitel3();
    Sql("CREATE TRIGGER kaputt BEFORE UPDATE ON tblTitel BEGIN SELECT RAISE(ABORT, 'kaputt'); END");
    QComboBox* interpret = editor->Kombi(frmTitelBearbeiten::Interpret);
    interpret->setFocus();
    interpret->lineEdit()->selectAll();
    QTest::keyClicks(interpret->lineEdit(), QStringLiteral("Neue Band Z"));
    Speichere();
    ASSERT_TRUE(editor) << "the editor closed after a failed save";
    EXPECT_EQ(frageOffen, QVector<int>{0});
    EXPECT_EQ(meldungen.size(), 1) << "the failure was not said" << Meldungen();
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblInterpreten WHERE Interpret = 'Neue Band Z'"), 0);
    EXPECT_EQ(DB().TitelDB.TransactionLevel(), 0);
    EXPECT_EQ(Gezeigt(), "3");
    EXPECT_TRUE(editor->HatAenderung());
    EXPECT_EQ(interpret->currentText().toStdString(), "Neue Band Z");
    if (GetParam().tuer == Tuer::Naechster)
        testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("grids"), QStringLiteral("titeleditor-speichern-gescheitert"));

    Sql("DROP TRIGGER kaputt");
    Speichere();
    EXPECT_EQ(frageOffen, (QVector<int>{0, 0}));
    EXPECT_EQ(meldungen.size(), 1) << Meldungen();
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblInterpreten WHERE Interpret = 'Neue Band Z'"), 1);
    EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel t JOIN tblInterpreten i ON i.InterpretID = t.InterpretID"
                   " WHERE t.TitelID = 3 AND i.Interpret = 'Neue Band Z'"),
              1);
    EXPECT_EQ(DB().TitelDB.TransactionLevel(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tueren, ScheiterndesSpeichern,
                         testing::Values(Speicherfall{"Naechster", Tuer::Naechster},
                                         Speicherfall{"Schliessen", Tuer::Schliessen}, Speicherfall{"Ok", Tuer::Ok}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
