// The title list window's conditions and list combo, and the collection list windows: one per
// list, keyed by the list, opened and raised through the one protocol.
#include "ListenFixture.h"

#include "core/db/DataEnvironment.h"
#include "grids/Titeltransfer.h"
#include "grids/Zwischenablage.h"
#include "lists/ListenDaten.h"
#include "lists/ListenModul.h"
#include "lists/frmSammelListe.h"
#include "lists/frmTitelliste.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmListenAnalyse.h"

#include "jet/Condition.h"
#include "jet/Error.h"
#include "support/Speicherspielraum.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#ifdef QUILVAREN_MIT_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class Ablage : public grids::Zwischenablage {
public:
    QString Text() const override { return text; }
    void SetzeText(const QString& t) override { text = t; }
    QString text;
};

} // namespace

class ListenFensterTest : public MitListen {
protected:
    void SetUp() override
    {
        MitListen::SetUp();
        grids::SetzeZwischenablage(&ablage);
    }
    void TearDown() override
    {
        grids::SetzeZwischenablage(nullptr);
        MitListen::TearDown();
    }
    // The window as it opened (it may close itself once events run).
    QPointer<frmTitelliste> Titelliste(const QString& filter)
    {
        QPointer<frmTitelliste> w = qobject_cast<frmTitelliste*>(haupt->OeffneKind(
            QStringLiteral("frmTitelliste"), {{QStringLiteral("Filter"), filter}, {QStringLiteral("Ueberschrift"), QStringLiteral("Suche")}}));
        return w;
    }
    QVector<qint64> Zeilen(listen::ListenFenster* f)
    {
        QVector<qint64> z;
        for (int i = 0; i < f->Gitter()->Modell()->rowCount(); ++i)
            z << f->Gitter()->Modell()->Schluessel(i);
        std::sort(z.begin(), z.end());
        return z;
    }
    Ablage ablage;
};

TEST_F(ListenFensterTest, ConditionsOpenTheirTitlesOrAreRefused)
{
    struct Fall {
        const char* bedingung;
        QVector<qint64> titel;   // empty: refused
    };
    const Fall faelle[] = {
        {"", {1, 2, 3, 4, 5}},
        {"Dateiname LIKE 'ab*'", {1, 2, 4}},   // "Abend" too: LIKE ignores letter case
        {"WHERE Vorrang >= 5", {1, 2, 4}},
        {"where Vorrang >= 5", {1, 2, 4}},
        {"TagTitel = 'Why?'", {1}},
        {"Interpret = 'zappa'", {3, 4}},
        {"EingelesenAm >= #2026-12-01 10:00:00#", {1, 2, 3, 4, 5}},
        {"Vorrang > 5; DELETE FROM tblTitel", {}},
        {"Blah", {}},
        {"1 = 1) OR (1 = 1", {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bedingung);
        meldungen.clear();
        QPointer<frmTitelliste> w = Titelliste(QString::fromUtf8(f.bedingung));
        ASSERT_TRUE(w);
        if (f.titel.isEmpty()) {
            ASSERT_EQ(meldungen.size(), 1);
            EXPECT_TRUE(meldungen.at(0).endsWith(QLatin1Char('\r') + w->Text(5)));
            EXPECT_FALSE(w->Text(5).isEmpty());
            Warte();
            EXPECT_TRUE(w.isNull());   // the window closed
        } else {
            EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(Zeilen(w), f.titel);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Suche [") + QString::number(f.titel.size()) + w->Text(6));
            w->parentWidget()->close();
            Warte();
        }
    }
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblTitel"), 5);
}

TEST_F(ListenFensterTest, TheReadOnlyCheckRefusesWritesAndSecondStatements)
{
    jet::PruefeNurLesen(TitelDB(), "SELECT * FROM tblTitel");
    EXPECT_ANY_THROW(jet::PruefeNurLesen(TitelDB(), "DELETE FROM tblTitel"));
    EXPECT_ANY_THROW(jet::PruefeNurLesen(TitelDB(), "SELECT 1; DELETE FROM tblTitel"));
    EXPECT_ANY_THROW(jet::PruefeNurLesen(TitelDB(), "SELECT * FROM tblTitel WHERE x = 1"));
    EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblTitel"), 5);
}

TEST_F(ListenFensterTest, ListComboRules)
{
    listen::ListenDaten d(TitelDB());
    const qint64 rock = d.NeueListeAusAuswahl(QStringLiteral("Rock"));
    frmTitelliste* w = Titelliste(QString());
    ASSERT_TRUE(w);
    QComboBox* c = w->Combo();
    ASSERT_EQ(c->count(), 1);
    w->Gitter()->Auswahl().Add(2);

    struct Fall {
        const char* text;
        qint64 listen;       // lists after the focus left
        const char* gewaehlt;
    };
    const Fall faelle[] = {
        {"", 1, ""},
        {"Rock", 1, "Rock"},       // the exact name selects the list
        {"rock", 2, "rock"},       // other letter case: a second list, selected
        {"rock", 2, "rock"},
        {"Jazz 'n' @1", 3, "Jazz 'n' @1"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        c->setCurrentIndex(-1);
        c->setEditText(QString::fromUtf8(f.text));
        w->cmbListen_Validate();
        EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListen"), f.listen);
        EXPECT_EQ(c->currentText(), QString::fromUtf8(f.gewaehlt));
        // The window's own selection of the entry adds nothing.
        EXPECT_EQ(Zahl("SELECT COUNT(*) FROM tblListenTitel"), 0);
    }
    // A pick adds the selected titles at once, and shows that list's window.
    c->setCurrentIndex(c->findText(QStringLiteral("Rock")));
    emit c->activated(c->currentIndex());
    Warte();
    EXPECT_EQ(TitelVon(rock), QStringLiteral("2"));
    ASSERT_EQ(Fenster(QStringLiteral("frmSammelListe")).size(), 1);
    EXPECT_EQ(qobject_cast<frmSammelListe*>(Fenster(QStringLiteral("frmSammelListe")).at(0))->liste(), rock);
    // The add button turns a typed name into its list first.
    w->Gitter()->Auswahl().Add(4);
    c->setCurrentIndex(-1);
    c->setEditText(QStringLiteral("Neu"));
    w->Toolbar_ButtonClick(QStringLiteral("InListeEintragen"));
    Warte();
    EXPECT_EQ(TitelVon(Zahl("SELECT ListenID FROM tblListen WHERE ListenTitel = 'Neu'")), QStringLiteral("2;4"));
}

// A pick that fails (the list's titles cannot be written) shows the combo's box, and the next
// pick is taken: the guard against the window's own changes of the combo does not stay up.
TEST_F(ListenFensterTest, AFailedPickShowsItsBoxAndTheNextPickIsTaken)
{
    listen::ListenDaten d(TitelDB());
    const qint64 rock = d.NeueListeAusAuswahl(QStringLiteral("Rock"));
    frmTitelliste* w = Titelliste(QString());
    ASSERT_TRUE(w);
    QComboBox* c = w->Combo();
    w->Gitter()->Auswahl().Add(2);
    c->setCurrentIndex(c->findText(QStringLiteral("Rock")));
    Sql("ALTER TABLE tblListenTitel RENAME TO tblListenTitelWeg");
    meldungen.clear();
    emit c->activated(c->currentIndex());
    Warte();
    ASSERT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(meldungen[0].endsWith(QStringLiteral(") in procedure cmbListen_Click of Formular frmTitelliste")))
        << meldungen[0].toStdString();
    Sql("ALTER TABLE tblListenTitelWeg RENAME TO tblListenTitel");
    meldungen.clear();
    emit c->activated(c->currentIndex());
    Warte();
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(TitelVon(rock), QStringLiteral("2"));
}

// A failure in what a change of the selection sets off in the window is shown in the window's
// box, as a failure of any other handler of it.
TEST_F(ListenFensterTest, AFailureAtAChangeOfTheSelectionShowsTheWindowsBox)
{
#ifdef QUILVAREN_MIT_ASAN
    // The error passes through Qt's own frames on its way to the trap, and Qt, built without
    // exceptions, frees nothing of those frames: their blocks are the price of the error, not a
    // leak of the program's.
    const __lsan::ScopedDisabler ohneLeckpruefung;
#endif
    frmTitelliste* w = Titelliste(QString());
    ASSERT_TRUE(w);
    w->Form_Activate();
    ASSERT_FALSE(w->Knopf(QStringLiteral("Copy"))->isEnabled());
    // The copy button follows the selection; here its change fails.
    QObject::connect(w->Knopf(QStringLiteral("Copy")), &QAction::enabledChanged, w,
                     [] { throw jet::JetError(jet::errNoCurrentRecord, "kaputt", "kaputt"); });
    meldungen.clear();
    w->Gitter()->Auswahl().Add(2);
    ASSERT_EQ(meldungen.size(), 1) << meldungen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(meldungen[0].startsWith(QStringLiteral("Error %1 (").arg(jet::errNoCurrentRecord)))
        << meldungen[0].toStdString();
    EXPECT_TRUE(meldungen[0].endsWith(QStringLiteral(") in procedure dgTitelListe_SelChange of Formular frmTitelliste")))
        << meldungen[0].toStdString();
}

TEST_F(ListenFensterTest, OneWindowPerListKeyedByTheListNotItsName)
{
    listen::ListenDaten d(TitelDB());
    const qint64 leer1 = d.NeueListe();
    const qint64 leer2 = d.NeueListe();
    const qint64 gross = d.NeueListeAusAuswahl(QStringLiteral("Rock"));
    const qint64 klein = d.NeueListeAusAuswahl(QStringLiteral("rock"));
    Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (" + std::to_string(gross) + ", 1), (" + std::to_string(gross) +
        ", 3), (" + std::to_string(klein) + ", 2)");
    for (qint64 id : {leer1, leer2, gross, klein})
        ListenModul::ZeigeSammelListe(id);
    Warte();
    QList<QWidget*> fenster = Fenster(QStringLiteral("frmSammelListe"));
    ASSERT_EQ(fenster.size(), 4);
    for (qint64 id : {leer1, leer2, gross, klein}) {
        auto* f = qobject_cast<frmSammelListe*>(haupt->Formular(id));
        ASSERT_NE(f, nullptr) << id;
        EXPECT_EQ(f->liste(), id);
    }
    auto* rock = qobject_cast<frmSammelListe*>(haupt->Formular(gross));
    EXPECT_EQ(rock->windowTitle(), QStringLiteral("Rock [2]"));
    EXPECT_EQ(haupt->Formular(leer1)->windowTitle(), QStringLiteral("Leere Liste [0]"));

    // The protocol refreshes and raises the open window instead of opening a second one.
    Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (" + std::to_string(gross) + ", 5)");
    ListenModul::ZeigeSammelListe(gross);
    Warte();
    EXPECT_EQ(Fenster(QStringLiteral("frmSammelListe")).size(), 4);
    EXPECT_EQ(rock->windowTitle(), QStringLiteral("Rock [3]"));
    EXPECT_EQ(haupt->MdiArea()->activeSubWindow(), rock->parentWidget());

    // A second window of an open list fails to register and closes; the first keeps its entry.
    QPointer<QWidget> zweiter =
        haupt->OeffneKind(QStringLiteral("frmSammelListe"), {{QStringLiteral("liste"), QVariant::fromValue<qint64>(gross)}});
    Warte();
    EXPECT_TRUE(zweiter.isNull());
    EXPECT_EQ(haupt->Formular(gross), rock);
    EXPECT_EQ(systemmeldungen.size(), 1);

    // A list without a row: a message, and the window closes.
    systemmeldungen.clear();
    QPointer<QWidget> fehlt =
        haupt->OeffneKind(QStringLiteral("frmSammelListe"), {{QStringLiteral("liste"), QVariant::fromValue<qint64>(999)}});
    Warte();
    EXPECT_TRUE(fehlt.isNull());
    EXPECT_EQ(systemmeldungen.size(), 1);
    EXPECT_FALSE(haupt->FormExists(999));

    // Closing removes only the own entry.
    rock->parentWidget()->close();
    Warte();
    EXPECT_FALSE(haupt->FormExists(gross));
    EXPECT_TRUE(haupt->FormExists(klein));
}

TEST_F(ListenFensterTest, CutRemovesFromThisListOnlyAndPasteFollowsTheClipboard)
{
    listen::ListenDaten d(TitelDB());
    const qint64 a = d.NeueListeAusAuswahl(QStringLiteral("A"));
    const qint64 b = d.NeueListeAusAuswahl(QStringLiteral("B"));
    Sql("INSERT INTO tblListenTitel (ListenID, TitelID) VALUES (" + std::to_string(a) + ", 1), (" + std::to_string(a) + ", 2), (" +
        std::to_string(a) + ", 3), (" + std::to_string(b) + ", 1), (" + std::to_string(b) + ", 2)");
    ListenModul::ZeigeSammelListe(a);
    Warte();
    auto* fa = qobject_cast<frmSammelListe*>(haupt->Formular(a));
    ASSERT_NE(fa, nullptr);
    fa->Form_Activate();
    QAction* einfuegen = haupt->Aktion(QStringLiteral("mnuSammelPopsSongsInsert"));
    ablage.text = QStringLiteral("nichts");
    fa->SLTimer_Timer();
    EXPECT_FALSE(einfuegen->isVisible());
    EXPECT_FALSE(fa->Knopf(QStringLiteral("Paste"))->isEnabled());

    fa->Gitter()->Auswahl().Add(1);
    fa->Gitter()->Auswahl().Add(2);
    fa->SLTimer_Timer();
    EXPECT_TRUE(fa->Knopf(QStringLiteral("Cut"))->isEnabled());
    fa->Toolbar_ButtonClick(QStringLiteral("Cut"));
    Warte();
    EXPECT_EQ(TitelVon(a), QStringLiteral("3"));
    EXPECT_EQ(TitelVon(b), QStringLiteral("1;2"));
    EXPECT_EQ(ablage.text, QStringLiteral("[Quilvaren]:1;2"));
    fa->SLTimer_Timer();
    EXPECT_TRUE(einfuegen->isVisible());
    EXPECT_TRUE(fa->Knopf(QStringLiteral("Paste"))->isEnabled());
    EXPECT_EQ(fa->windowTitle(), QStringLiteral("A [1]"));
    fa->Toolbar_ButtonClick(QStringLiteral("Paste"));
    Warte();
    EXPECT_EQ(TitelVon(a), QStringLiteral("1;2;3"));
}

TEST_F(ListenFensterTest, InfoShowsTheRatingDistributionOfTheListedTitlesModally)
{
    StatistikModul::Registriere();
    Sql("UPDATE tblTitel SET Def2 = 0, Def3 = 1, Def4 = 2, Def5 = 10");
    QPointer<frmTitelliste> w = Titelliste(QStringLiteral("Vorrang >= 5"));
    ASSERT_TRUE(w);
    QAction* info = w->Knopf(QStringLiteral("Info"));
    ASSERT_TRUE(info && info->isEnabled());
    // The main window's modal road: the window is checked while it is open, then closed.
    int modal = 0;
    haupt->SetzeModalAnzeige([&](QWidget* fenster) {
        ++modal;
        auto* analyse = qobject_cast<frmListenAnalyse*>(fenster);
        ASSERT_TRUE(analyse);
        EXPECT_NE(analyse->windowModality(), Qt::NonModal);
        EXPECT_TRUE(analyse->isWindow()) << "no child window of the main window";
        analyse->show();
        Warte();
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(analyse->windowTitle(), QStringLiteral("3 Songs"));
        const auto& werte = analyse->WerteArr();
        EXPECT_EQ(werte[0][5], 1);
        EXPECT_EQ(werte[0][7], 1);
        EXPECT_EQ(werte[0][9], 1);
        EXPECT_EQ(werte[4][10], 3);
        analyse->close();
    });
    info->trigger();
    Warte();
    EXPECT_EQ(modal, 1);
    EXPECT_TRUE(Fenster(QStringLiteral("frmListenAnalyse")).isEmpty());
    EXPECT_EQ(Zeilen(w), (QVector<qint64>{1, 2, 4})) << "the list keeps its rows";
}
