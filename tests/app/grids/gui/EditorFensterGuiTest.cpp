// The four editing windows as a user meets them under a real X server with a window manager,
// over a real database of 2,000 titles shown in "Alle Songs": the bulk rating change and the bulk
// field change from the title popup, search and replace from the column popup, the single-title
// editor from the list's toolbar and from the player's title list. Each change must show in the
// grid. The road runs once in German and once in English, with screenshots of every window.
#include "TestUmgebung.h"
#include "Titelbestand.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/db/Ordner.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/EditorModul.h"
#include "grids/frmBewertungenAendern.h"
#include "grids/frmSongDatenAendern.h"
#include "grids/frmSuchenErsetzen.h"
#include "grids/frmTitelBearbeiten.h"
#include "lists/ListenModul.h"
#include "lists/frmTitelliste.h"
#include "movie/PlayerMovie.h"
#include "planning/WinampDienst.h"
#include "planning/frmZQFlashPlayer.h"
#include "support/Bildschirm.h"

#include "jet/QtValue.h"
#include "winamp/FakePlayer.h"
#include "support/Gitterspalten.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <ostream>

namespace {

constexpr int kTitel = 2000;

struct Sprache {
    int id;
    QLocale locale;
    const char* kuerzel;
    const char* bewertungsnamen;
};

// Readable in test output: the language's short name and id instead of raw bytes.
void PrintTo(const Sprache& s, std::ostream* os)
{
    *os << s.kuerzel << " (" << s.id << ")";
}

class EditorFensterGui : public testumgebung::MitBenutzerordner, public ::testing::WithParamInterface<Sprache> {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        QLocale::setDefault(GetParam().locale);
        basGlobal::SprachID = GetParam().id;
        const std::string pfad = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
        ASSERT_TRUE(OeffneTitelbestand(pfad, kTitel));
        DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                             ";Mode=Read");
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        basTools::SetzeOption(6, QString::fromUtf8(GetParam().bewertungsnamen));
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        EditorModul::Registriere();
        haupt = new frmMain;
        haupt->resize(1500, 950);
        haupt->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
    }
    void TearDown() override
    {
        delete haupt;
        Fensterregister::LeereRegister();
        basGlobal::SprachID = 1031;
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }
    // Waits for what a step brings about, at most ten seconds.
    template <typename Bedingung>
    static bool Bis(Bedingung b)
    {
        return QTest::qWaitFor(b, 10000);
    }
    // A picture once the window manager has drawn.
    QString Bild(const char* name)
    {
        return testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("grids"),
                                              QStringLiteral("editor-%1-%2").arg(QString::fromUtf8(name), GetParam().kuerzel));
    }
    template <typename T>
    T* Kind(const QString& name)
    {
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == name && s->isVisible())
                return qobject_cast<T*>(s->widget());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return qobject_cast<T*>(w);
        return nullptr;
    }
    int Spalte(const char* feld)
    {
        return testsupport::SpalteDesFelds(liste->Gitter()->Modell(), QString::fromUtf8(feld));
    }
    // What the grid shows for a title in the column of `feld`.
    QString Zelle(qint64 titel, const char* feld)
    {
        grids::RecordsetModell* m = liste->Gitter()->Modell();
        const int z = m->ZeileVon(titel);
        return z < 0 ? QStringLiteral("<missing>") : m->index(z, Spalte(feld)).data().toString();
    }
    void KlickSelektor(int zeile, Qt::KeyboardModifiers mods)
    {
        QTest::mouseClick(liste->Gitter()->verticalHeader()->viewport(), Qt::LeftButton, mods,
                          QPoint(8, liste->Gitter()->rowViewportPosition(zeile) + 4));
    }
    // Right click on a row selector or a column heading; `eintrag` is chosen from the popup that opens.
    void Popup(QWidget* ort, QPoint p, const char* eintrag)
    {
        // Looks for the popup until it is there, then picks the entry (or closes a popup without it).
        bool gewaehlt = false;
        bool gesehen = false;
        QTimer suche;
        suche.setInterval(20);
        QObject::connect(&suche, &QTimer::timeout, [&] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!m || !m->isVisible())
                return;
            suche.stop();
            gesehen = true;
            QAction* a = haupt->Aktion(QString::fromUtf8(eintrag));
            if (a && a->isVisible() && a->isEnabled()) {
                m->setActiveAction(a);
                Bild((std::string("popup-") + eintrag).c_str());
                gewaehlt = true;
                m->close();
                a->trigger();
            } else {
                m->close();
            }
        });
        suche.start();
        QTest::mouseMove(ort, p);
        QTest::mouseClick(ort, Qt::RightButton, Qt::NoModifier, p);
        EXPECT_TRUE(Bis([&] { return gesehen; })) << "no popup for " << eintrag;
        suche.stop();
        EXPECT_TRUE(gewaehlt) << eintrag;
    }
    void ZeilenPopup(int zeile, const char* eintrag)
    {
        Popup(liste->Gitter()->verticalHeader()->viewport(), QPoint(8, liste->Gitter()->rowViewportPosition(zeile) + 4),
              eintrag);
    }
    void SpaltenPopup(const char* feld, const char* eintrag)
    {
        QHeaderView* kopf = liste->Gitter()->horizontalHeader();
        const int s = Spalte(feld);
        liste->Gitter()->scrollTo(liste->Gitter()->Modell()->index(liste->Gitter()->rowAt(0), s));
        Popup(kopf->viewport(), QPoint(kopf->sectionViewportPosition(s) + kopf->sectionSize(s) / 2, 8), eintrag);
    }

    // A dialog in a child-window frame: no minimise or maximise button, the caption readable.
    void PruefeRahmen(QWidget* w)
    {
        auto* rahmen = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(rahmen, nullptr) << w->objectName().toStdString();
        const Qt::WindowFlags f = rahmen->windowFlags();
        EXPECT_TRUE(f & Qt::CustomizeWindowHint) << w->objectName().toStdString();
        EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << w->objectName().toStdString();
        EXPECT_GT(rahmen->width(), rahmen->fontMetrics().horizontalAdvance(rahmen->windowTitle()))
            << w->objectName().toStdString();
    }
    // Child-window frames whose window has gone (a frame left empty on the screen).
    // Asked once the window is seen gone: its deletion is delivered first.
    int LeereRahmen()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        int n = 0;
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            n += s->widget() ? 0 : 1;
        return n;
    }

    frmMain* haupt = nullptr;
    frmTitelliste* liste = nullptr;
};

TEST_P(EditorFensterGui, EachWindowFromItsRoadWithTheChangeShownInTheGrid)
{
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    ASSERT_TRUE(Bis([&] {
        return (liste = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"))) && liste->Geladen() &&
               !liste->Gitter()->Modell()->Liest();
    }));
    liste->parentWidget()->setGeometry(0, 0, 1450, 520);
    grids::DatenGitter* g = liste->Gitter();
    ASSERT_EQ(g->Modell()->rowCount(), kTitel);
    // The columns looked at here, up front.
    const char* vorn[] = {"TitelID", "TagTitel", "Interpret", "BPM", "Vorrang", "Def2", "Def3"};
    for (int i = 0; i < 7; ++i)
        g->Modell()->VerschiebeSpalte(Spalte(vorn[i]), i);
    QApplication::processEvents();

    // Three titles by their row selectors.
    KlickSelektor(2, Qt::NoModifier);
    KlickSelektor(4, Qt::ShiftModifier);
    ASSERT_TRUE(Bis([&] { return g->Auswahl().Liste().size() == 3; })) << g->Auswahl().Liste().size();
    const QVector<qint64> gewaehlt = g->Auswahl().Liste();
    ASSERT_EQ(gewaehlt.size(), 3);
    const qint64 andere = g->Modell()->Schluessel(6);

    // Bulk rating change from the title popup: the second rating to 9.
    ZeilenPopup(3, "mnuSammelPopsSongsBewertungÄndern");
    frmBewertungenAendern* bewertung = nullptr;
    ASSERT_TRUE(Bis([&] { return (bewertung = Kind<frmBewertungenAendern>(QStringLiteral("frmBewertungenÄndern"))) != nullptr; }));
    PruefeRahmen(bewertung);
    EXPECT_EQ(bewertung->Haken(1)->text(), QString::fromUtf8(GetParam().bewertungsnamen).split(QLatin1Char('\r'))[1]);
    QTest::mouseClick(bewertung->Haken(1), Qt::LeftButton);
    EXPECT_TRUE(bewertung->Wert(1)->hasFocus());
    QTest::keyClicks(bewertung->Wert(1), QStringLiteral("9"));
    Bild("bewertungen");
    QPushButton* ok = nullptr;
    for (QPushButton* k : bewertung->findChildren<QPushButton*>(QStringLiteral("cmdAktion")))
        if (k->property("ControlIndex").toInt() == 1)
            ok = k;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(Bis([&] {
        return Kind<frmBewertungenAendern>(QStringLiteral("frmBewertungenÄndern")) == nullptr &&
               Zelle(gewaehlt[0], "Def2") == QLatin1String("9");
    }));
    EXPECT_EQ(LeereRahmen(), 0);
    for (qint64 t : gewaehlt)
        EXPECT_EQ(Zelle(t, "Def2"), QStringLiteral("9")) << t;
    EXPECT_EQ(Zelle(andere, "Def2"), QStringLiteral("5"));
    EXPECT_EQ(g->Auswahl().Liste(), gewaehlt);

    // Bulk field change from the title popup: the tempo to 123.
    ZeilenPopup(3, "mnuSammelPopsSongsDatenÄndern");
    frmSongDatenAendern* daten = nullptr;
    ASSERT_TRUE(Bis([&] { return (daten = Kind<frmSongDatenAendern>(QStringLiteral("frmSongDatenÄndern"))) != nullptr; }));
    PruefeRahmen(daten);
    EXPECT_TRUE(daten->Info()->text().contains(QStringLiteral("3")));
    daten->Feldwahl()->setCurrentIndex(daten->Feldwahl()->findData(QStringLiteral("BPM")));
    QTest::keyClicks(daten->Wert(), QStringLiteral("123"));
    Bild("songdaten");
    QTest::mouseClick(daten->OkKnopf(), Qt::LeftButton);
    EXPECT_TRUE(Bis([&] {
        return Kind<frmSongDatenAendern>(QStringLiteral("frmSongDatenÄndern")) == nullptr &&
               Zelle(gewaehlt[0], "BPM") == QLatin1String("123");
    }));
    EXPECT_EQ(LeereRahmen(), 0);
    for (qint64 t : gewaehlt)
        EXPECT_EQ(Zelle(t, "BPM"), QStringLiteral("123")) << t;
    EXPECT_NE(Zelle(andere, "BPM"), QStringLiteral("123"));

    // Search and replace from the column popup of the title column: "Titel 17" becomes "Song 17"
    // in 111 titles (17, 170 to 179, 1700 to 1799).
    SpaltenPopup("TagTitel", "mnuSammelPopsErsetzen");
    frmSuchenErsetzen* suche = nullptr;
    ASSERT_TRUE(Bis([&] { return (suche = Kind<frmSuchenErsetzen>(QStringLiteral("frmSuchenErsetzen"))) != nullptr; }));
    PruefeRahmen(suche);
    EXPECT_TRUE(suche->ErsatzSichtbar());
    suche->Suchfeld()->selectAll();
    QTest::keyClicks(suche->Suchfeld(), QStringLiteral("Titel 17"));
    QTest::mouseClick(suche->Knopf(0), Qt::LeftButton);
    EXPECT_EQ(g->Modell()->Schluessel(g->currentIndex().row()), 17);
    QTest::keyClicks(suche->Ersatzfeld(), QStringLiteral("Song 17"));
    Bild("suchenersetzen");
    QTest::mouseClick(suche->Knopf(3), Qt::LeftButton);
    EXPECT_TRUE(Bis([&] { return Zelle(1799, "TagTitel") == QLatin1String("Song 1799"); }));
    for (qint64 t : {17, 175, 1750, 1799})
        EXPECT_EQ(Zelle(t, "TagTitel"), QStringLiteral("Song %1").arg(t)) << t;
    EXPECT_EQ(Zelle(1800, "TagTitel"), QStringLiteral("Titel 1800"));
    EXPECT_EQ(Zelle(16, "TagTitel"), QStringLiteral("Titel 16"));
    QTest::mouseClick(suche->Knopf(4), Qt::LeftButton);
    ASSERT_TRUE(Bis([&] { return Kind<frmSuchenErsetzen>(QStringLiteral("frmSuchenErsetzen")) == nullptr; }));
    EXPECT_EQ(LeereRahmen(), 0);

    // The single-title editor from the list's toolbar over the three selected titles.
    g->Auswahl().SetzeListe(gewaehlt);
    QAction* bearbeiten = liste->Knopf(QStringLiteral("TitelBearbeiten"));
    ASSERT_NE(bearbeiten, nullptr);
    ASSERT_TRUE(Bis([&] { return bearbeiten->isEnabled(); }));
    bearbeiten->trigger();
    frmTitelBearbeiten* editor = nullptr;
    ASSERT_TRUE(Bis([&] { return (editor = Kind<frmTitelBearbeiten>(QStringLiteral("frmTitelBearbeiten"))) != nullptr; }));
    PruefeRahmen(editor);
    EXPECT_EQ(editor->AktuellerTitel(), gewaehlt[0]);
    EXPECT_EQ(editor->Positionstext(), QStringLiteral("1\\3 (selected)"));
    EXPECT_FALSE(editor->OkKnopf()->isVisible());
    EXPECT_EQ(editor->Regler(1)->value(), 9);
    editor->Feld(frmTitelBearbeiten::TagTitel)->selectAll();
    QTest::keyClicks(editor->Feld(frmTitelBearbeiten::TagTitel), QStringLiteral("Über den Wolken"));
    Bild("titelbearbeiten-gitter");
    QTest::mouseClick(editor->NavKnopf(2), Qt::LeftButton);
    EXPECT_EQ(editor->AktuellerTitel(), gewaehlt[1]);
    EXPECT_EQ(Zelle(gewaehlt[0], "TagTitel"), QStringLiteral("Über den Wolken"));
    editor->parentWidget()->close();
    ASSERT_TRUE(Bis([&] { return Kind<frmTitelBearbeiten>(QStringLiteral("frmTitelBearbeiten")) == nullptr; }));
    EXPECT_EQ(LeereRahmen(), 0);

    // The player's title list: a double click on a planned title opens the editor for that title
    // alone, with OK.
    // The player runs (a stand-in for mpv, so no real player window comes up).
    winamp::FakeClock uhr;
    winamp::FakePlayer mpv(uhr);
    mpv.Launch();
    basGlobal::WinampPfad = QStringLiteral("/usr/bin/mpv");
    planung::SetzeWinampSpieler(&mpv, &uhr);
    auto* player = new frmZQFlashPlayer;
    player->Film()->ZeigePlayliste({{25, QStringLiteral("Titel 25")}, {26, QStringLiteral("Titel 26")}}, false);
    auto* titelliste = player->Film()->findChild<QListWidget*>(QStringLiteral("Titelliste"));
    ASSERT_NE(titelliste, nullptr);
    ASSERT_GE(titelliste->count(), 1);
    emit titelliste->itemDoubleClicked(titelliste->item(0));
    frmTitelBearbeiten* einzeln = nullptr;
    ASSERT_TRUE(Bis([&] { return (einzeln = Kind<frmTitelBearbeiten>(QStringLiteral("frmTitelBearbeiten"))) != nullptr; }));
    EXPECT_EQ(einzeln->TitelID(), 25);
    EXPECT_EQ(einzeln->AktuellerTitel(), 25);
    EXPECT_TRUE(einzeln->OkKnopf()->isVisible());
    EXPECT_FALSE(einzeln->NavKnopf(2)->isEnabled());
    EXPECT_TRUE(einzeln->isModal());
    // A dialog of its own in the middle of the screen.
    EXPECT_FALSE(einzeln->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(einzeln->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_LT((einzeln->frameGeometry().center() - einzeln->screen()->availableGeometry().center()).manhattanLength(), 40);
    einzeln->Feld(frmTitelBearbeiten::BPM)->selectAll();
    QTest::keyClicks(einzeln->Feld(frmTitelBearbeiten::BPM), QStringLiteral("77"));
    Bild("titelbearbeiten-player");
    QTest::mouseClick(einzeln->OkKnopf(), Qt::LeftButton);
    EXPECT_TRUE(Bis([&] { return Kind<frmTitelBearbeiten>(QStringLiteral("frmTitelBearbeiten")) == nullptr; }));
    // The list shows it after the user refreshes it.
    liste->Knopf(QStringLiteral("Aktualisieren"))->trigger();
    EXPECT_TRUE(Bis([&] { return Zelle(25, "BPM") == QLatin1String("77"); })) << Zelle(25, "BPM").toStdString();
    Bild("titelliste-danach");
    delete player;
    planung::SetzeWinampSpieler(nullptr, nullptr);
}

// "Alle Songs", a row, the toolbar's title editor, closed untouched through its frame: no
// question and no write, on the first titles of the list, which here hold what a field cannot
// show as it is (CR LF in the comment, no genre, a composer key without entry, an interpreter
// whose entry is gone). A change then asks.
TEST_P(EditorFensterGui, TheEditorFromTheListClosedUntouchedAsksNothing)
{
    jet::Connection& db = DB().TitelDB;
    db.Execute("UPDATE tblTitel SET TagKommentar = 'eins' || char(13) || char(10) || 'zwei' WHERE TitelID = 1");
    db.Execute("UPDATE tblTitel SET GenreID = NULL, TagJahr = NULL WHERE TitelID = 2");
    db.Execute("UPDATE tblTitel SET KomponistID = 0, TagJahr = '76' WHERE TitelID = 3");
    db.Execute("UPDATE tblTitel SET InterpretID = 9999 WHERE TitelID = 4");
    db.Execute("CREATE TABLE Schreibzaehler (TitelID INTEGER)");
    db.Execute("CREATE TRIGGER zaehle AFTER UPDATE ON tblTitel BEGIN INSERT INTO Schreibzaehler VALUES (NEW.TitelID); END");
    QStringList meldungen;
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
        meldungen << text;
        return 1;   // discard
    });
    const auto zurueck = qScopeGuard([] { basTools::SetzeMsgBoxZiel({}); });
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    ASSERT_TRUE(Bis([&] {
        return (liste = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"))) && liste->Geladen() &&
               !liste->Gitter()->Modell()->Liest();
    }));
    grids::DatenGitter* g = liste->Gitter();
    const auto oeffne = [&](int zeile) -> frmTitelBearbeiten* {
        KlickSelektor(zeile, Qt::NoModifier);
        EXPECT_TRUE(Bis([&] { return g->Auswahl().Liste().size() == 1; }));
        QAction* bearbeiten = liste->Knopf(QStringLiteral("TitelBearbeiten"));
        EXPECT_TRUE(Bis([&] { return bearbeiten->isEnabled(); }));
        bearbeiten->trigger();
        frmTitelBearbeiten* editor = nullptr;
        EXPECT_TRUE(Bis([&] { return (editor = Kind<frmTitelBearbeiten>(QStringLiteral("frmTitelBearbeiten"))) != nullptr; }));
        if (editor) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(editor->window()));
        }
        return editor;
    };
    const auto zu = [&](frmTitelBearbeiten* editor) {
        editor->parentWidget()->close();
        EXPECT_TRUE(Bis([&] { return Kind<frmTitelBearbeiten>(QStringLiteral("frmTitelBearbeiten")) == nullptr; }));
        EXPECT_EQ(LeereRahmen(), 0);
    };
    int zeilen = 0;
    for (int zeile = 0; zeile < 8; ++zeile) {
        SCOPED_TRACE(zeile);
        frmTitelBearbeiten* editor = oeffne(zeile);
        ASSERT_NE(editor, nullptr);
        zeilen += editor->AktuellerTitel() <= 4 ? 1 : 0;
        // Through every field with the keyboard, typing nothing.
        for (int i = 0; i < 14; ++i)
            if (QWidget* fokus = QApplication::focusWidget())
                QTest::keyClick(fokus, Qt::Key_Tab);
        zu(editor);
        EXPECT_EQ(meldungen, QStringList());
        meldungen.clear();
    }
    EXPECT_GT(zeilen, 0) << "the odd titles were not among the rows opened";
    EXPECT_EQ(db.OpenRecordset("SELECT COUNT(*) FROM Schreibzaehler").Fields(0).GetValue().AsInt(), 0);

    // Ctrl+V in the comment box while the clipboard holds nothing at all: the program goes on, the
    // comment stays as it was, and the editor closes untouched without a question.
    {
        frmTitelBearbeiten* editor = oeffne(0);
        ASSERT_NE(editor, nullptr);
        auto* kommentar = editor->findChild<QPlainTextEdit*>();
        ASSERT_NE(kommentar, nullptr);
        const QString vorher = kommentar->toPlainText();
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        kommentar->setFocus();
        QTest::keyClick(kommentar, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(kommentar->toPlainText(), vorher);
        zu(editor);
        EXPECT_EQ(meldungen, QStringList());
        meldungen.clear();
        EXPECT_EQ(db.OpenRecordset("SELECT COUNT(*) FROM Schreibzaehler").Fields(0).GetValue().AsInt(), 0);
    }

    frmTitelBearbeiten* editor = oeffne(0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->Feld(frmTitelBearbeiten::TagTitel), QStringLiteral("!"));
    zu(editor);
    EXPECT_EQ(meldungen.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sprachen, EditorFensterGui,
                         ::testing::Values(Sprache{1031, QLocale(QLocale::German, QLocale::Germany), "de",
                                                   "Vorrang\rStimmung\rTanzbar\rGesang\rAlter"},
                                           Sprache{1033, QLocale(QLocale::English, QLocale::UnitedStates), "en",
                                                   "Priority\rMood\rDanceable\rVocals\rAge"}),
                         [](const auto& info) { return std::string(info.param.kuerzel); });

} // namespace
