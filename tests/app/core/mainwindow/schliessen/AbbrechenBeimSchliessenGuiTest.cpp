// The main window's close while the title editor, opened from "Alle Songs", holds a typed change,
// on a real X server with a window manager: the editor asks once, before anything closes.
// "Abbrechen" keeps the program open with the editor and its change; "Speichern" and "Verwerfen"
// close the program with the change written or dropped, as the database file shows afterwards.
// Each door of the close: the window manager's (Alt+F4), the toolbar's "Beenden", the menu's
// "Beenden" by its key, and a close that comes while a window's work runs and is made again
// once the work has returned. With the player window loaded the main window only hides.
#include "Programmfenster.h"

#include "core/Fensterlauf.h"
#include "core/basGlobal.h"
#include "core/texts/Sprachtexte.h"
#include "core/texts/Systemmeldung.h"
#include "grids/DatenGitter.h"
#include "grids/RecordsetModell.h"
#include "grids/frmTitelBearbeiten.h"
#include "lists/ListenFenster.h"
#include "support/Bildschirm.h"
#include "support/Gitterspalten.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QToolBar>

#include <optional>
#include <ostream>

namespace {

constexpr int kTitel = 30;

enum class Tuer { Kreuz, Beenden, Menue, NachDerArbeit };
enum Antwort { Speichern = 0, Verwerfen = 1, Abbrechen = 2 };

struct Fall {
    const char* name;
    Tuer tuer;
    Antwort antwort;
    bool spieler = false;   // the player window is loaded: the main window hides, the program lives on
};
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class AbbrechenBeimSchliessen : public MitProgrammfenster, public testing::WithParamInterface<Fall> {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        ASSERT_TRUE(RichteEin(kTitel));
        const QString frage =
            Sprachtexte::Text(QStringLiteral("frmTitelBearbeiten"), 10, QStringLiteral("Die Änderung am Titel speichern?"));
        const QString erinnerung = Sprachtexte::Text(QStringLiteral("frmMain"), 84, {});
        const QString tage = Sprachtexte::Text(QStringLiteral("frmMain"), 80, {});
        basTools::SetzeMsgBoxZiel([=, this](const QString& text, const QString&, int, const std::optional<QStringList>&,
                                            int) {
            if (text == frage) {
                ++fragen;
                return static_cast<int>(GetParam().antwort);
            }
            if (text.contains(QStringLiteral("<NEUE BAND>")))
                return 0;   // "Neu anlegen"
            if (text != erinnerung && !text.endsWith(tage))
                meldungen << text;
            return 1;       // no backup
        });
        Systemmeldung::SetzeZiel([this](const QString& text, QMessageBox::Icon) { meldungen << text; });
    }

    void TearDown() override
    {
        basGlobal::MixerGeladen = false;
        MitProgrammfenster::TearDown();
    }

    // A key as the X server gets it from a keyboard, to the window that has the focus.
    static void Taste(const QString& taste)
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), taste}), 0) << taste.toStdString();
    }

    int fragen = 0;
    QStringList meldungen;
};

TEST_P(AbbrechenBeimSchliessen, TheEditorAsksOnceAndItsAnswerHolds)
{
    const Fall& fall = GetParam();
    basGlobal::MixerGeladen = fall.spieler;
    NeuesHauptfenster();
    ASSERT_TRUE(haupt);
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    QPointer<listen::ListenFenster> liste = AktiveListe();
    ASSERT_TRUE(liste);
    grids::DatenGitter* gitter = liste->Gitter();
    gitter->Auswahl().Add(gitter->Modell()->Schluessel(2));
    liste->Toolbar_ButtonClick(QStringLiteral("TitelBearbeiten"));
    QPointer<frmTitelBearbeiten> editor;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (editor = testsupport::OffenesKind<frmTitelBearbeiten>(haupt->MdiArea(), QStringLiteral("frmTitelBearbeiten"))); },
        kGrenze));
    const qint64 titel = editor->AktuellerTitel();
    ASSERT_GT(titel, 0);
    const std::string neu = "SELECT count(*) FROM tblTitel t JOIN tblInterpreten i ON i.InterpretID = t.InterpretID"
                            " WHERE i.Interpret = 'Neue Band' AND t.GeändertVon IS NOT NULL AND t.TitelID = " +
                            std::to_string(titel);
    const std::string unberuehrt = "SELECT count(*) FROM tblTitel WHERE GeändertVon IS NULL AND InterpretID = " +
                                   std::to_string(2 + (titel * 13) % 400) + " AND TitelID = " + std::to_string(titel);

    // The user types a new interpreter into the editor.
    QComboBox* interpret = editor->Kombi(frmTitelBearbeiten::Interpret);
    haupt->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(haupt, kGrenze));
    interpret->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return interpret->lineEdit()->hasFocus(); }, kGrenze));
    interpret->lineEdit()->selectAll();
    QTest::keyClicks(interpret->lineEdit(), QStringLiteral("Neue Band"));
    ASSERT_TRUE(editor->HatAenderung());

    // A window's work runs (as a scan does) while the close comes.
    std::optional<Fensterlauf> arbeit;
    if (fall.tuer == Tuer::NachDerArbeit)
        arbeit.emplace(liste);
    switch (fall.tuer) {
    case Tuer::Kreuz:
    case Tuer::NachDerArbeit:
        Taste(QStringLiteral("alt+F4"));
        break;
    case Tuer::Beenden:
        QTest::mouseClick(haupt->Toolbar1()->widgetForAction(haupt->Taste(QStringLiteral("Beenden"))), Qt::LeftButton);
        break;
    case Tuer::Menue:
        Taste(QStringLiteral("ctrl+b"));
        break;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return fragen > 0; }, kGrenze)) << "the editor did not ask";
    Ruhe();
    if (arbeit) {
        EXPECT_TRUE(haupt && haupt->isVisible()) << "the main window closed under the running work";
        EXPECT_EQ(arbeit->Gestoppt(), fall.antwort != Abbrechen);
        arbeit.reset();
        Ruhe();
    }
    EXPECT_EQ(fragen, 1) << "the editor's question, asked once per close";

    if (fall.antwort == Abbrechen) {
        ASSERT_TRUE(haupt) << "the program ended after Abbrechen";
        EXPECT_TRUE(haupt->isVisible());
        EXPECT_TRUE(DB().TitelDB.IsOpen());
        ASSERT_TRUE(editor) << "the editor went after Abbrechen";
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(interpret->currentText(), QStringLiteral("Neue Band"));
        EXPECT_TRUE(editor->HatAenderung());
        EXPECT_TRUE(liste && liste->isVisible());
        EXPECT_EQ(Zahl(unberuehrt.c_str()), 1);
        // The main window after "Abbrechen": the editor with the typed interpreter.
        testhilfe::SpeichereBildschirm(QStringLiteral("schliessen"), QString::fromUtf8(fall.name));
    } else if (fall.spieler) {
        // The program lives on in the player window; the main window's children are closed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull() && liste.isNull(); }, kGrenze));
        ASSERT_TRUE(haupt);
        EXPECT_FALSE(haupt->isVisible());
        EXPECT_TRUE(DB().TitelDB.IsOpen());
        EXPECT_EQ(Zahl(unberuehrt.c_str()), 1);
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return haupt.isNull(); }, kGrenze)) << "the program did not end";
        EXPECT_FALSE(DB().TitelDB.IsOpen());
        if (fall.antwort == Speichern) {
            EXPECT_EQ(Zahl(neu.c_str()), 1);
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblInterpreten"), 402);
        } else {
            EXPECT_EQ(Zahl(unberuehrt.c_str()), 1);
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblInterpreten"), 401);
        }
    }
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tueren, AbbrechenBeimSchliessen,
    testing::Values(Fall{"KreuzAbbrechen", Tuer::Kreuz, Abbrechen}, Fall{"KreuzVerwerfen", Tuer::Kreuz, Verwerfen},
                    Fall{"KreuzSpeichern", Tuer::Kreuz, Speichern}, Fall{"BeendenAbbrechen", Tuer::Beenden, Abbrechen},
                    Fall{"BeendenVerwerfen", Tuer::Beenden, Verwerfen}, Fall{"BeendenSpeichern", Tuer::Beenden, Speichern},
                    Fall{"MenueAbbrechen", Tuer::Menue, Abbrechen},
                    Fall{"NachDerArbeitAbbrechen", Tuer::NachDerArbeit, Abbrechen},
                    Fall{"NachDerArbeitVerwerfen", Tuer::NachDerArbeit, Verwerfen},
                    Fall{"NachDerArbeitSpeichern", Tuer::NachDerArbeit, Speichern},
                    Fall{"SpielerAbbrechen", Tuer::Kreuz, Abbrechen, true},
                    Fall{"SpielerVerwerfen", Tuer::Kreuz, Verwerfen, true}),
    [](const testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

} // namespace
