// The windows a title list opens beside itself, on the program's own road (the main window, the
// title list over a condition, the grid's commands): the search-and-replace window and the title
// editor. A list of a few thousand titles is read in steps; its condition costs time on a clock the
// test drives, so a reading again can be made to run past the bound of a step in a later step.
// The search window works on the whole list, after its own writes too; once the list is gone (the
// user closed it, or a refused reading again closed it while the search window waited), no window
// touches it any more: searches beep, nothing is written to it, and no box comes but the list's.
#include "ListenFixture.h"

#include "core/db/DataEnvironment.h"
#include "grids/EditorModul.h"
#include "grids/frmSuchenErsetzen.h"
#include "grids/frmTitelBearbeiten.h"
#include "lists/frmTitelliste.h"

#include "jet/Condition.h"
#include "support/Gitterspalten.h"

#include <sqlite3.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <chrono>

namespace {

using Uhr = std::chrono::steady_clock;

// The clock of the condition's guard and of the reading steps: each title the condition looks at
// costs 10 ms on it, so the list takes 20 s in all, above the 15 s bound of one step, but each
// step stays far within it. With `langsam` the title kLangsam costs a step more than the bound
// and the titles after it are left out, so the guard looks at its clock before the next row.
Uhr::time_point jetzt{};
bool langsam = false;
constexpr int kTitel = 2000;
constexpr qint64 kLangsam = 1500;
// The hits of "Blue Hour": one within the first rows read, the others far past them.
const QVector<qint64> kTreffer = {100, 600, 700, 800};

class NebenDerListe : public MitListen {
protected:
    void SetUp() override
    {
        MitListen::SetUp();
        Sql("WITH RECURSIVE n(x) AS (SELECT 6 UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(kTitel) + ")"
            " INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, InterpretID, KomponistID, AlbumID, GenreID,"
            " Vorrang, EingelesenAm) SELECT x, 'n' || x, '/m/n' || x || '.mp3', 'Titel ' || x, 2, 1, 1, 12, 5,"
            " '2026-12-01 10:00:00' FROM n");
        const auto zeile = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            const qint64 id = sqlite3_value_int64(argv[0]);
            jetzt += std::chrono::milliseconds(10);
            if (langsam && id == kLangsam)
                jetzt += std::chrono::seconds(16);
            sqlite3_result_int(ctx, langsam && id >= kLangsam ? 0 : 1);
        };
        ASSERT_EQ(sqlite3_create_function(TitelDB().Handle(), "zeile", 1, SQLITE_UTF8, nullptr, zeile, nullptr, nullptr),
                  SQLITE_OK);
        jetzt = Uhr::time_point{} + std::chrono::hours(1);
        langsam = false;
        jet::SetReadingClock([] { return jetzt; });
        jet::SetConditionClock([] { return jetzt; });
        // A row alone never comes near its own limit here: only the step as a whole is bounded.
        jet::SetConditionTimeLimit(std::chrono::seconds(20));
        EditorModul::Registriere();
        frmSuchenErsetzen::SetzePiep([this] { ++piepse; });
        frmTitelBearbeiten::SetzePiep([] {});
    }
    void TearDown() override
    {
        haupt.reset();
        Warte();
        frmSuchenErsetzen::SetzePiep({});
        frmTitelBearbeiten::SetzePiep({});
        jet::SetConditionTimeLimit(std::chrono::seconds(5));
        jet::SetConditionClock({});
        jet::SetReadingClock({});
        MitListen::TearDown();
    }
    // The hits back to their text, every other title to its own.
    void SetzeTrefferZurueck()
    {
        Sql("UPDATE tblTitel SET TagTitel = 'Titel ' || TitelID WHERE TitelID > 5");
        for (qint64 t : kTreffer)
            Sql("UPDATE tblTitel SET TagTitel = 'Blue Hour " + std::to_string(t) + "' WHERE TitelID = " + std::to_string(t));
    }
    // A title list over the condition, once it has read every row.
    QPointer<frmTitelliste> OeffneListe()
    {
        langsam = false;
        QPointer<frmTitelliste> liste = qobject_cast<frmTitelliste*>(haupt->OeffneKind(
            QStringLiteral("frmTitelliste"),
            {{QStringLiteral("Filter"), QStringLiteral("zeile(tblTitel.TitelID) <> 0")},
             {QStringLiteral("Ueberschrift"), QStringLiteral("Zeilen")}}));
        EXPECT_TRUE(liste && liste->Geladen()) << meldungen.join(QLatin1Char('|')).toStdString();
        if (liste && liste->Geladen()) {
            EXPECT_TRUE(liste->Gitter()->Modell()->LiesAlles());
        }
        return liste;
    }
    static int Spalte(frmTitelliste* liste, const QString& feld)
    {
        return testsupport::SpalteDesFelds(liste->Gitter()->Modell(), feld);
    }
    // The search window over the list's title column, as its toolbar opens it from the first row.
    QPointer<frmSuchenErsetzen> OeffneSuche(frmTitelliste* liste, const QString& suche, const QString& ersatz)
    {
        grids::DatenGitter* g = liste->Gitter();
        g->setCurrentIndex(g->Modell()->index(0, Spalte(liste, QStringLiteral("TagTitel"))));
        liste->DatenMenueAktion(QStringLiteral("Ersetzen"), true);
        QPointer<frmSuchenErsetzen> f = qobject_cast<frmSuchenErsetzen*>(Fenster(QStringLiteral("frmSuchenErsetzen")).value(0));
        EXPECT_TRUE(f);
        if (f) {
            f->Suchfeld()->setText(suche);
            f->Ersatzfeld()->setText(ersatz);
            EXPECT_TRUE(f->ErsatzSichtbar());
        }
        return f;
    }
    // The title the list's grid stands on (-1 for none).
    static qint64 Aktuell(frmTitelliste* liste)
    {
        const QModelIndex i = liste->Gitter()->currentIndex();
        return i.isValid() ? liste->Gitter()->Modell()->Schluessel(i.row()) : -1;
    }
    static void Schliesse(QWidget* fenster)
    {
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget()))
            rahmen->close();
        else
            fenster->close();
    }
    qint64 Anzahl(const char* text)
    {
        return Zahl(std::string("SELECT count(*) FROM tblTitel WHERE TagTitel LIKE '") + text + "%'");
    }

    int piepse = 0;
};

// Each button of the search window and the title editor's save, beside a list that goes: closed
// by the user, or closed by a reading again that runs past a step's bound while the search window
// waits for it. The program lives, the list's one box is the only box, nothing is written through
// the gone list, the search window beeps from then on, and the editor still writes its own title.
// A list the user closed counts as gone at once, before its window object is deleted: clicks the
// program held back during a wait reach the windows beside it in that gap.
TEST_F(NebenDerListe, WindowsBesideAListThatGoesTouchNothingOfIt)
{
    const char* const kKnopf[] = {"Suchen", "alle suchen (mark.)", "Ersetzen", "Alle Ersetzen"};
    enum Weg { Geschlossen, GeschlossenNochNichtGeloescht, Verweigert };
    const char* const kWeg[] = {", closed by the user", ", closed by the user, its window not deleted yet",
                                ", the reading again refused meanwhile"};
    for (const Weg weg : {Geschlossen, GeschlossenNochNichtGeloescht, Verweigert}) {
        const bool verweigert = weg == Verweigert;
        for (int knopf = 0; knopf < 4; ++knopf) {
            SCOPED_TRACE(std::string(kKnopf[knopf]) + kWeg[weg]);
            SetzeTrefferZurueck();
            meldungen.clear();
            systemmeldungen.clear();
            QPointer<frmTitelliste> liste = OeffneListe();
            ASSERT_TRUE(liste);
            QPointer<frmSuchenErsetzen> suche = OeffneSuche(liste, QStringLiteral("Blue Hour"), QStringLiteral("Red Hour"));
            ASSERT_TRUE(suche);
            liste->Gitter()->Auswahl().Clear();
            liste->Gitter()->Auswahl().Add(700);
            liste->DatenMenueAktion(QStringLiteral("TitelBearbeiten"));
            QPointer<frmTitelBearbeiten> editor = qobject_cast<frmTitelBearbeiten*>(Fenster(QStringLiteral("frmTitelBearbeiten")).value(0));
            ASSERT_TRUE(editor);
            ASSERT_EQ(editor->AktuellerTitel(), 700);
            piepse = 0;
            if (verweigert) {
                // The list reads again and is refused in a later step while the button waits for it.
                langsam = true;
                liste->DatenMenueAktion(QStringLiteral("Aktualisieren"));
                ASSERT_TRUE(liste->Gitter()->Modell()->Liest());
                suche->Knopf(knopf)->click();
                EXPECT_EQ(Anzahl("Red Hour"), 0) << "written through a list cut short";
                if (liste) {
                    EXPECT_EQ(liste->Gitter()->Auswahl().Liste(), QVector<qint64>{700}) << "selected on a list cut short";
                }
                EXPECT_EQ(piepse, 0);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !liste; }, 30000)) << "the list window stayed open";
                EXPECT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
            } else {
                Schliesse(liste);
                if (weg == GeschlossenNochNichtGeloescht) {
                    ASSERT_TRUE(liste) << "the closed window went at once: the gap is not driven";
                } else {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return !liste; }, 30000));
                }
            }
            // Every button once more on the gone list: a beep each, nothing written.
            for (int k = 0; k < 4; ++k) {
                const int vorher = piepse;
                suche->Knopf(k)->click();
                EXPECT_EQ(piepse, vorher + 1) << kKnopf[k];
            }
            EXPECT_EQ(Anzahl("Red Hour"), 0);
            ASSERT_TRUE(editor);
            editor->Feld(frmTitelBearbeiten::TagTitel)->setText(QStringLiteral("Neu 700"));
            EXPECT_TRUE(editor->Speichere());
            EXPECT_EQ(Zahl("SELECT count(*) FROM tblTitel WHERE TitelID = 700 AND TagTitel = 'Neu 700'"), 1);
            EXPECT_EQ(meldungen.size(), verweigert ? 1 : 0) << meldungen.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(systemmeldungen.isEmpty()) << systemmeldungen.join(QLatin1Char('|')).toStdString();
            Schliesse(editor);
            Schliesse(suche);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editor && !suche && !liste; }, 30000));
        }
    }
}

// A reading again of a list read in steps: after its own write the search window waits for the
// whole list, so "Ersetzen" moves on to the next hit far past the first rows, a second "Alle
// Ersetzen" straight after the first finds every hit, and "alle suchen (mark.)" clicked while the
// list reads again marks every hit.
TEST_F(NebenDerListe, SearchAndReplaceWorkOnTheWholeListAfterAReadingAgain)
{
    SetzeTrefferZurueck();
    QPointer<frmTitelliste> liste = OeffneListe();
    ASSERT_TRUE(liste);
    QPointer<frmSuchenErsetzen> suche = OeffneSuche(liste, QStringLiteral("Blue Hour"), QStringLiteral("Red Hour"));
    ASSERT_TRUE(suche);
    ASSERT_TRUE(suche->Suche());
    ASSERT_EQ(Aktuell(liste), 100);
    for (int i = 1; i < kTreffer.size(); ++i) {
        SCOPED_TRACE("Ersetzen on title " + std::to_string(kTreffer[i - 1]));
        suche->Knopf(2)->click();
        EXPECT_EQ(Anzahl("Red Hour"), i);
        EXPECT_FALSE(liste->Gitter()->Modell()->Liest());
        EXPECT_EQ(Aktuell(liste), kTreffer[i]) << "the next hit was not found";
    }
    EXPECT_EQ(piepse, 0);

    // Two "Alle Ersetzen" in a row, the second while the first one's reading again would still run.
    SetzeTrefferZurueck();
    liste->DatenMenueAktion(QStringLiteral("Aktualisieren"));
    ASSERT_TRUE(liste->Gitter()->Modell()->LiesAlles());
    suche->Suchfeld()->setText(QStringLiteral("Blue Hour"));
    suche->Knopf(3)->click();
    EXPECT_EQ(Anzahl("Red Hour"), kTreffer.size());
    EXPECT_EQ(Aktuell(liste), kTreffer.first());
    suche->Suchfeld()->setText(QStringLiteral("Red Hour"));
    suche->Ersatzfeld()->setText(QStringLiteral("Green Hour"));
    suche->Knopf(3)->click();
    EXPECT_EQ(Anzahl("Green Hour"), kTreffer.size()) << "the second run missed hits";

    // "alle suchen (mark.)" while the list reads again.
    liste->DatenMenueAktion(QStringLiteral("Aktualisieren"));
    ASSERT_TRUE(liste->Gitter()->Modell()->Liest());
    suche->Suchfeld()->setText(QStringLiteral("Green Hour"));
    suche->Knopf(1)->click();
    QVector<qint64> markiert = liste->Gitter()->Auswahl().Liste();
    std::sort(markiert.begin(), markiert.end());
    EXPECT_EQ(markiert, kTreffer);
    EXPECT_EQ(Aktuell(liste), kTreffer.first());
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(systemmeldungen.isEmpty()) << systemmeldungen.join(QLatin1Char('|')).toStdString();
}

} // namespace
