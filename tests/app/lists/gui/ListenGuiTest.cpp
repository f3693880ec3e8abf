// The list windows as a user meets them under a real X server with a window manager, over 2,000
// titles: "Alle Songs", the explorer with lists and saved searches, a collection list opened from
// the explorer, and titles copied from the title list into that list and cut back out.
#include "TestUmgebung.h"
#include "Titelbestand.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/db/Ordner.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/basTools.h"
#include "core/texts/Systemmeldung.h"
#include "grids/Titeltransfer.h"
#include "import/EinleseModul.h"
#include "import/clsSoundFileCopy.h"
#include "import/frmAktionenAnzeigen.h"
#include "lists/ListenModul.h"
#include "lists/Bereichssuchen.h"
#include "grids/EditorModul.h"
#include "grids/frmBewertungenAendern.h"
#include "lists/frmBewertungenSuchen.h"
#include "lists/frmSQLEingabe.h"
#include "lists/frmSchnellSuche.h"
#include "lists/frmExplorer.h"
#include "lists/frmSammelListe.h"
#include "lists/frmTitelliste.h"
#include "planning/Bereichsregler.h"
#include "support/Bildschirm.h"

#include "jet/Error.h"
#include "jet/Keying.h"
#include "jet/QtValue.h"
#include "jet/Recordset.h"
#include "support/Gitterspalten.h"
#include "support/Speicherspielraum.h"
#include "support/Sobald.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <vector>

#ifdef QUILVAREN_MIT_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kTitel = 2000;

class ListenGui : public testumgebung::MitBenutzerordner {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const std::string pfad = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
        ASSERT_TRUE(OeffneTitelbestand(pfad, kTitel));
        DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() + ";Mode=Read");
        DB().TitelDB.Execute(
            "INSERT INTO tblListen (ListenID, ListenTitel) VALUES (7, 'Sommerfest'), (8, 'Leere Liste'), (9, 'Leere Liste'),"
            " (10, 'Rock'), (11, 'rock')");
        DB().TitelDB.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) SELECT 10, TitelID FROM tblTitel WHERE TitelID <= 40");
        DB().TitelDB.Execute(
            "INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES"
            " ('<all songs with soundfile>', char(13,10) || 'WHERE  Dateiname LIKE ''%''', 1),"
            " ('Gute Laune', 'x' || char(13,10) || 'WHERE Vorrang >= 8', 2),"
            " ('Sechziger', 'x' || char(13,10) || 'WHERE TagJahr LIKE ''196*''', 1)");
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        haupt = new frmMain;
        haupt->resize(1500, 950);
        haupt->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete haupt;
        grids::SetzeZeigeSammelListe({});
        Fensterregister::LeereRegister();
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }
    // Waits for what a step brings about, at most ten seconds.
    template <typename Bedingung>
    static bool Bis(Bedingung b)
    {
        return QTest::qWaitFor(b, 10000);
    }
    // Lets the window manager draw before a picture; nothing is checked on it.
    int Sammellisten() const
    {
        int n = 0;
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            n += s->widget()->objectName() == QLatin1String("frmSammelListe");
        return n;
    }
    template <typename T>
    T* Offen(const QString& name)
    {
        return testsupport::OffenesKind<T>(haupt->MdiArea(), name);
    }
    void KlickSelektor(listen::ListenFenster* w, int zeile, Qt::KeyboardModifiers mods)
    {
        QTest::mouseClick(w->Gitter()->verticalHeader()->viewport(), Qt::LeftButton, mods,
                          QPoint(8, w->Gitter()->rowViewportPosition(zeile) + 4));
    }
    void KlickKnoten(frmExplorer* e, const QString& key)
    {
        QTreeWidgetItem* k = e->Knoten(key);
        ASSERT_NE(k, nullptr) << key.toStdString();
        QTest::mouseClick(e->Baum()->viewport(), Qt::LeftButton, {}, e->Baum()->visualItemRect(k).center());
    }
    QString Liste(int id)
    {
        jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT group_concat(TitelID, ';') FROM (SELECT TitelID FROM tblListenTitel WHERE ListenID = " +
                                                       std::to_string(id) + " ORDER BY TitelID)");
        return rs.Eof() ? QString() : jet::ToQString(rs.Fields(0).GetValue());
    }

    frmMain* haupt = nullptr;
};

TEST_F(ListenGui, AllSongsExplorerAndACollectionList)
{
    // "Alle Songs" from the search menu.
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    frmTitelliste* alle = nullptr;
    ASSERT_TRUE(Bis([&] {
        return (alle = Offen<frmTitelliste>(QStringLiteral("frmTitelliste"))) && alle->Geladen() &&
               !alle->Gitter()->Modell()->Liest();
    }));
    EXPECT_EQ(alle->Gitter()->Modell()->rowCount(), kTitel);
    EXPECT_TRUE(alle->windowTitle().startsWith(QStringLiteral("Alle Songs [2000")));

    // The explorer with its lists and saved searches.
    haupt->Befehl(QStringLiteral("mnuListenExplorer"));
    auto* explorer = qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")));
    ASSERT_NE(explorer, nullptr);
    ASSERT_TRUE(Bis([&] { return explorer->isVisible() && explorer->Knoten(QStringLiteral("Sammellisten")); }));
    EXPECT_EQ(explorer->Knoten(QStringLiteral("Sammellisten"))->childCount(), 5);
    EXPECT_EQ(explorer->Knoten(QStringLiteral("Suchlisten"))->childCount(), 3);
    alle->parentWidget()->setGeometry(240, 0, 1200, 420);

    // Both "Leere Liste" and "Rock" beside "rock" open, each in its own window.
    for (const char* key : {"Sammel~8", "Sammel~9", "Sammel~11", "Sammel~10"})
        KlickKnoten(explorer, QString::fromUtf8(key));
    ASSERT_TRUE(Bis([&] { return Sammellisten() == 4; })) << Sammellisten();
    auto* rock = qobject_cast<frmSammelListe*>(haupt->Formular(10));
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->windowTitle(), QStringLiteral("Rock [40]"));
    EXPECT_EQ(haupt->MdiArea()->activeSubWindow(), rock->parentWidget());
    for (qint64 id : {8, 9, 11})
        haupt->Formular(id)->parentWidget()->close();
    ASSERT_TRUE(Bis([&] { return Sammellisten() == 1; })) << Sammellisten();
    rock->parentWidget()->setGeometry(240, 430, 1200, 330);
    KlickKnoten(explorer, QStringLiteral("Suche~3"));   // "Sechziger": a new title list
    const auto neueListe = [&]() -> frmTitelliste* {
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (s->widget()->objectName() == QLatin1String("frmTitelliste") && s->widget() != alle)
                return qobject_cast<frmTitelliste*>(s->widget());
        return nullptr;
    };
    frmTitelliste* sechziger = nullptr;
    ASSERT_TRUE(Bis([&] { return (sechziger = neueListe()) && sechziger->Geladen(); }));
    EXPECT_GT(sechziger->Gitter()->Modell()->rowCount(), 0);
    EXPECT_LT(sechziger->Gitter()->Modell()->rowCount(), kTitel);
    sechziger->parentWidget()->close();
    ASSERT_TRUE(Bis([&] { return neueListe() == nullptr; }));

    // Select titles 3, 5 and 1001 in "Alle Songs", copy them, paste them into "Rock", cut two out.
    haupt->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(alle->parentWidget()));
    ASSERT_TRUE(Bis([&] { return haupt->MdiArea()->activeSubWindow() == alle->parentWidget(); }));
    KlickSelektor(alle, 2, Qt::NoModifier);
    KlickSelektor(alle, 4, Qt::ControlModifier);
    alle->Gitter()->Auswahl().Add(1001);   // far down the grid, as a user scrolls to it
    EXPECT_TRUE(Bis([&] { return alle->Knopf(QStringLiteral("Copy"))->isEnabled() && alle->Combo()->isVisible(); }));
    EXPECT_TRUE(alle->Knopf(QStringLiteral("Copy"))->isEnabled());
    EXPECT_TRUE(alle->Combo()->isVisible());
    QTest::keyClick(alle->Gitter(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("[Quilvaren]:3;5;1001"));

    haupt->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(rock->parentWidget()));
    rock->Gitter()->setFocus();
    EXPECT_TRUE(Bis([&] {
        return haupt->Aktion(QStringLiteral("mnuSammelPopsSongsInsert"))->isVisible() &&
               rock->Knopf(QStringLiteral("Paste"))->isEnabled();
    }));
    QTest::keyClick(rock->Gitter(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Bis([&] { return rock->Gitter()->Modell()->rowCount() == 41; }))   // 3 and 5 were in the list already
        << rock->Gitter()->Modell()->rowCount();
    EXPECT_EQ(rock->windowTitle(), QStringLiteral("Rock [41]"));

    rock->Gitter()->Auswahl().SetzeListe({5, 1001});
    rock->SLTimer_Timer();
    EXPECT_TRUE(rock->Knopf(QStringLiteral("Cut"))->isEnabled());
    QTest::keyClick(rock->Gitter(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(Bis([&] { return rock->Gitter()->Modell()->rowCount() == 39; })) << rock->Gitter()->Modell()->rowCount();
    EXPECT_FALSE(Liste(10).split(';').contains(QStringLiteral("5")));
    EXPECT_FALSE(Liste(10).split(';').contains(QStringLiteral("1001")));
    EXPECT_EQ(alle->Gitter()->Modell()->rowCount(), kTitel);
    explorer->Timer1_Timer();
    testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("lists"), QStringLiteral("listen-1-alle-explorer-sammelliste"));
}

} // namespace

// "Alle Songs" shows its first rows while the rest are read: the window is there with rows in its
// grid and no count in its caption; a sort, a selection of every row and an edit wait for the
// last row, and then the list is whole, with its count in the caption. The rest are read only
// while the event loop runs, so the state in between is looked at before it runs again.
TEST_F(ListenGui, AllSongsShowsItsFirstRowsWhileTheRestAreRead)
{
    auto spalte = [](grids::DatenGitter* g, const char* feld) {
        return testsupport::SpalteDesFelds(g->Modell(), QString::fromUtf8(feld));
    };
    struct Fall {
        const char* was;
        std::function<void(frmTitelliste*)> tun;
        std::function<void(frmTitelliste*)> pruefe;
    };
    const qint64 hoechste = DB().TitelDB.OpenRecordset("SELECT MAX(TitelID) FROM tblTitel").Fields(0).GetValue().AsInt();
    // A step of reading is bounded by time: on this clock, which moves a millisecond each time it
    // is read, a step brings a screenful of rows and more, and never the whole list, whatever the
    // machine.
    jet::SetReadingClock([] {
        static std::chrono::steady_clock::time_point t{};
        t += std::chrono::milliseconds(1);
        return t;
    });
    struct Uhrende {
        ~Uhrende() { jet::SetReadingClock({}); }
    } uhrende;
    const std::vector<Fall> faelle = {
        {"sort by the ID column, twice (descending)",
         [&](frmTitelliste* w) {
             w->Controller().DGSortieren(spalte(w->Gitter(), "TitelID"), false);
             w->Controller().DGSortieren(spalte(w->Gitter(), "TitelID"), false);
         },
         [&](frmTitelliste* w) { EXPECT_EQ(w->Gitter()->Modell()->Schluessel(0), hoechste); }},
        {"Ctrl+A in the grid",
         [](frmTitelliste* w) { QTest::keyClick(w->Gitter(), Qt::Key_A, Qt::ControlModifier); },
         [](frmTitelliste* w) { EXPECT_EQ(w->Gitter()->selectionModel()->selectedRows().size(), kTitel); }},
        {"a digit typed into a rating cell",
         [&](frmTitelliste* w) {
             grids::DatenGitter* g = w->Gitter();
             g->setFocus();
             g->setCurrentIndex(g->Modell()->index(0, spalte(g, "Vorrang")));
             QTest::keyClick(g, Qt::Key_5);
         },
         [](frmTitelliste* w) {
             EXPECT_TRUE(w->Gitter()->EditorOffen());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        haupt->Befehl(QStringLiteral("mnuSucheAll"));
        // No event has run since the command: the window holds the rows read before it showed.
        frmTitelliste* w = nullptr;
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (auto* l = qobject_cast<frmTitelliste*>(s->widget()))
                w = l;
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->Geladen());
        grids::DatenGitter* g = w->Gitter();
        EXPECT_TRUE(g->Modell()->Liest());
        EXPECT_GT(g->Modell()->rowCount(), 0);
        EXPECT_LT(g->Modell()->rowCount(), kTitel);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Alle Songs"));
        const QImage bild = w->grab().toImage();   // painted without running the event loop
        EXPECT_GE(g->rowAt(g->viewport()->height() / 2), 0);   // rows fill the grid
        if (f.was == faelle.front().was)
            bild.save(testhilfe::Bildschirmordner(QStringLiteral("lists")) + QStringLiteral("/alle_songs_erste_zeilen.png"));

        f.tun(w);
        EXPECT_FALSE(g->Modell()->Liest());
        EXPECT_EQ(g->Modell()->rowCount(), kTitel);
        f.pruefe(w);
        // The count reaches the caption once every row is there.
        EXPECT_TRUE(Bis([&] { return w->windowTitle().startsWith(QStringLiteral("Alle Songs [2000")); }))
            << w->windowTitle().toStdString();
        if (f.was == faelle.front().was)
            testhilfe::SpeichereFenster(w, QStringLiteral("lists"), QStringLiteral("alle_songs_sortiert"));
        w->parentWidget()->close();
        ASSERT_TRUE(Bis([&] { return Offen<frmTitelliste>(QStringLiteral("frmTitelliste")) == nullptr; }));
    }
}

TEST_F(ListenGui, RatingSearchWithTwoRowsAndGenresThenItsResultFollowingABulkRatingChange)
{
    haupt->Befehl(QStringLiteral("mnuSucheBewertungen"));
    frmBewertungenSuchen* w = nullptr;
    ASSERT_TRUE(Bis([&] { return (w = Offen<frmBewertungenSuchen>(QStringLiteral("frmBewertungenSuchen"))) != nullptr; }));
    // Vorrang dragged from 3 to 7; Def3 a single value 5.
    QTest::mouseClick(w->Bewertung(0), Qt::LeftButton);
    Bereichsregler* r0 = w->Regler(0);
    const int mitte = r0->height() / 2;
    QTest::mousePress(r0, Qt::LeftButton, {}, QPoint(r0->XVon(3), mitte));
    QMouseEvent zug(QEvent::MouseMove, QPointF(r0->XVon(7), mitte), r0->mapToGlobal(QPointF(r0->XVon(7), mitte)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(r0, &zug);
    QTest::mouseRelease(r0, Qt::LeftButton, {}, QPoint(r0->XVon(7), mitte));
    QTest::mouseClick(w->Bewertung(2), Qt::LeftButton);
    Bereichsregler* r2 = w->Regler(2);
    QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(r2->XVon(5), r2->height() / 2));
    QTest::mouseClick(w->Genre(), Qt::LeftButton);
    for (int i = 0; i < w->GenreListe()->count(); ++i) {
        const qint64 id = w->GenreListe()->item(i)->data(Qt::UserRole).toLongLong();
        w->GenreListe()->item(i)->setSelected(id == 17 || id == 13);
    }
    const QString where = w->MachWhereString();
    EXPECT_EQ(where.toStdString(),
              "WHERE (Vorrang>=3 AND Vorrang<=7) AND Def3=5 AND ( tblTitel.GenreID=13 OR  tblTitel.GenreID=17)");
    jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblTitel " + where.toStdString());
    const qint64 anzahl = rs.Fields(0).GetValue().AsInt();
    ASSERT_GT(anzahl, 0);
    // The live count's ticks bring the count into the caption and enable OK.
    EXPECT_TRUE(Bis([&] { return w->windowTitle().endsWith(w->Text(1) + QString::number(anzahl) + QLatin1Char(']')); }))
        << w->windowTitle().toStdString();
    EXPECT_TRUE(Bis([&] { return w->OKButton()->isEnabled(); }));
    testhilfe::SpeichereBildschirm(QStringLiteral("lists"), QStringLiteral("bewertungssuche"));

    QTest::mouseClick(w->OKButton(), Qt::LeftButton);
    frmTitelliste* liste = nullptr;
    ASSERT_TRUE(Bis([&] {
        return (liste = qobject_cast<frmTitelliste*>(w->Ergebnis())) && liste->Geladen() && !liste->Gitter()->Modell()->Liest();
    }));
    EXPECT_EQ(liste->Gitter()->Modell()->rowCount(), anzahl);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(liste->windowTitle().contains(QStringLiteral(" [%1 ").arg(anzahl))) << liste->windowTitle().toStdString();
    testhilfe::SpeichereBildschirm(QStringLiteral("lists"), QStringLiteral("bewertungssuche_ergebnis"));

    // The first title rated 9 with the bulk rating change: it no longer matches, its row leaves the
    // grid and the caption's count follows.
    KlickSelektor(liste, 0, Qt::NoModifier);
    ASSERT_TRUE(Bis([&] { return liste->Gitter()->Auswahl().Count() == 1; }));
    EditorModul::Registriere();
    liste->Knopf(QStringLiteral("BewertungenÄndern"))->trigger();
    frmBewertungenAendern* aendern = nullptr;
    ASSERT_TRUE(Bis([&] { return (aendern = Offen<frmBewertungenAendern>(QStringLiteral("frmBewertungenÄndern"))) != nullptr; }));
    QTest::mouseClick(aendern->Haken(0), Qt::LeftButton);
    aendern->Wert(0)->clear();
    QTest::keyClicks(aendern->Wert(0), QStringLiteral("9"));
    QPointer<frmBewertungenAendern> offen(aendern);
    aendern->Ok();
    ASSERT_TRUE(Bis([&] { return (offen.isNull() || !offen->isVisible()) && liste->Gitter()->Modell()->rowCount() == anzahl - 1; }))
        << liste->Gitter()->Modell()->rowCount();
    EXPECT_TRUE(Bis([&] { return liste->windowTitle().contains(QStringLiteral(" [%1 ").arg(anzahl - 1)); }))
        << liste->windowTitle().toStdString();
    testhilfe::SpeichereBildschirm(QStringLiteral("lists"), QStringLiteral("bewertungssuche_ergebnis_nach_aenderung"));
}

TEST_F(ListenGui, SearchWindowsAsTheUserSeesThem)
{
    // The two MDI searches side by side: the rating search and the quick search of the titles.
    haupt->Befehl(QStringLiteral("mnuSucheBewertungen"));
    frmBewertungenSuchen* bewertung = nullptr;
    ASSERT_TRUE(Bis([&] { return (bewertung = Offen<frmBewertungenSuchen>(QStringLiteral("frmBewertungenSuchen"))) != nullptr; }));
    bewertung->parentWidget()->move(10, 10);
    haupt->Befehl(QStringLiteral("mnuSucheQuickTitel"));
    frmSchnellSuche* schnell = nullptr;
    ASSERT_TRUE(Bis([&] { return (schnell = Offen<frmSchnellSuche>(QStringLiteral("frmSchnellSuche"))) != nullptr; }));
    schnell->parentWidget()->move(bewertung->parentWidget()->geometry().right() + 20, 10);
    schnell->SuchText()->setEditText(QStringLiteral("Sommer Regen"));
    for (QWidget* w : {static_cast<QWidget*>(bewertung), static_cast<QWidget*>(schnell)}) {
        EXPECT_FALSE(w->windowIcon().isNull()) << w->objectName().toStdString();
        EXPECT_FALSE(w->palette().brush(w->backgroundRole()).texture().isNull()) << w->objectName().toStdString();
    }
    EXPECT_EQ(schnell->windowTitle(), haupt->Text(10));
    testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("lists"), QStringLiteral("suchen-1-bewertung-schnellsuche"));

    // The three dialogs, shown without waiting for them so the picture holds all of them.
    haupt->SetzeModalAnzeige([](QWidget* w) { w->show(); });
    haupt->Befehl(QStringLiteral("mnuSucheZeitfelder"));
    haupt->Befehl(QStringLiteral("mnuSucheZahlenfelder"));
    auto* sql = new frmSQLEingabe(haupt);
    sql->SetzeSQLString(QStringLiteral("Vorrang >= 7 AND Genre LIKE 'Rock*'"));
    sql->show();
    QWidget* zeit = nullptr;
    QWidget* zahl = nullptr;
    ASSERT_TRUE(Bis([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName() == QLatin1String("frmZeitfelderSuchen"))
                zeit = w;
            if (w->isVisible() && w->objectName() == QLatin1String("frmZahlenFelderSuchen"))
                zahl = w;
        }
        return zeit && zahl && sql->isVisible();
    }));
    zeit->move(40, 520);
    zahl->move(zeit->frameGeometry().right() + 30, 520);
    sql->move(zahl->frameGeometry().right() + 30, 520);
    for (QWidget* w : {zeit, zahl, static_cast<QWidget*>(sql)}) {
        EXPECT_FALSE(w->windowIcon().isNull() && w != sql) << w->objectName().toStdString();
        EXPECT_FALSE(w->palette().brush(w->backgroundRole()).texture().isNull()) << w->objectName().toStdString();
    }
    testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("lists"), QStringLiteral("suchen-2-dialoge"));
    sql->hide();
    zeit->hide();
    zahl->hide();
}

namespace {

// A key or text as the X server gets it from a keyboard, to the window that has the focus.
void XTaste(const QString& taste)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), taste}), 0) << taste.toStdString();
}
void XTippe(const QString& text)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), text}), 0) << text.toStdString();
}

// Counted on a connection of its own, past the program's database layer.
qint64 RohAnzahl(const QString& datei, const char* sql)
{
    sqlite3* db = nullptr;
    qint64 n = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(datei.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return n;
}

} // namespace

// F3, a typed text and Return (then the keypad's Enter) on the keyboard of the X server: each
// opens a title list of what the text finds and enters the text into the history, in German and
// in English.
TEST_F(ListenGui, EnterOnTheKeyboardStartsTheQuickSearchInBothLanguages)
{
    DB().TitelDB.Execute("UPDATE tblTitel SET TagTitel = 'Night Train ' || TitelID WHERE TitelID % 40 = 0");
    DB().TitelDB.Execute("UPDATE tblTitel SET TagTitel = 'Midnight ' || TitelID WHERE TitelID % 40 = 7");
    const qint64 night = RohAnzahl(Pfad(QStringLiteral("ZQ.mdb")), "SELECT COUNT(*) FROM tblTitel WHERE TagTitel LIKE '%Night%'");
    const qint64 train = RohAnzahl(Pfad(QStringLiteral("ZQ.mdb")), "SELECT COUNT(*) FROM tblTitel WHERE TagTitel LIKE '%Train%'");
    ASSERT_EQ(night, 100);
    ASSERT_EQ(train, 50);

    const auto titellisten = [this] {
        QList<frmTitelliste*> l;
        for (QMdiSubWindow* w : haupt->MdiArea()->subWindowList())
            if (auto* t = qobject_cast<frmTitelliste*>(w->widget()))
                l << t;
        return l;
    };
    QStringList knopftexte;
    for (const QLocale& sprache : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(sprache.name().toStdString());
        if (sprache.language() == QLocale::English) {
            delete haupt;
            QLocale::setDefault(sprache);
            haupt = new frmMain;
            haupt->resize(1500, 950);
            haupt->show();
        }
        haupt->activateWindow();
        ASSERT_TRUE(Bis([&] { return haupt->isActiveWindow(); }));

        XTaste(QStringLiteral("F3"));
        frmSchnellSuche* schnell = nullptr;
        ASSERT_TRUE(Bis([&] { return (schnell = Offen<frmSchnellSuche>(QStringLiteral("frmSchnellSuche"))) != nullptr; }));
        QComboBox* text = schnell->SuchText();
        ASSERT_TRUE(Bis([&] { return text->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == text; }));
        for (QPushButton* k : schnell->findChildren<QPushButton*>())
            if (k->property("ControlIndex").toInt() == 1)
                knopftexte << k->text();

        // Each key: a result window more, with what the text finds; the text tops the history.
        struct Schritt {
            const char* tippen;
            const char* taste;
            qint64 anzahl;
        };
        // The history is kept per user: the second language types other letter cases, which are
        // new entries of it and find the same titles.
        const bool de = sprache.language() == QLocale::German;
        for (const Schritt& s : {Schritt{de ? "Night" : "night", "Return", night}, Schritt{de ? "Train" : "TRAIN", "KP_Enter", train}}) {
            SCOPED_TRACE(s.taste);
            XTaste(QStringLiteral("ctrl+a"));
            XTippe(QString::fromLatin1(s.tippen));
            ASSERT_TRUE(Bis([&] { return text->currentText() == QLatin1String(s.tippen); })) << text->currentText().toStdString();
            const qsizetype vorher = titellisten().size();
            XTaste(QString::fromLatin1(s.taste));
            frmTitelliste* liste = nullptr;
            ASSERT_TRUE(Bis([&] {
                const QList<frmTitelliste*> f = titellisten();
                liste = f.size() > vorher ? f.last() : nullptr;
                return liste && liste->Geladen() && !liste->Gitter()->Modell()->Liest();
            })) << "Enter opened no result";
            EXPECT_EQ(titellisten().size(), vorher + 1) << "one search per key";
            EXPECT_TRUE(liste->Filter().contains(QLatin1String(s.tippen))) << liste->Filter().toStdString();
            EXPECT_EQ(liste->Gitter()->Modell()->rowCount(), s.anzahl);
            EXPECT_EQ(text->itemText(0), QLatin1String(s.tippen));
            // The quick search stays in front, ready for the next text.
            ASSERT_TRUE(Bis([&] { return text->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == text; }));
        }
        testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("lists"), QStringLiteral("schnellsuche-enter-") + sprache.name());
    }
    EXPECT_NE(knopftexte.first(), knopftexte.last()) << "the second round ran in the other language";
}

// Enter searches from each option button and the check box of the quick search as well, not only
// from its text box: clicked, then Return or the keypad's Enter on the keyboard of the X server,
// in German and in English; each key opens one result with the window's settings.
TEST_F(ListenGui, EnterFromEachOptionOfTheQuickSearchSearches)
{
    DB().TitelDB.Execute("UPDATE tblTitel SET TagTitel = 'Night Train ' || TitelID WHERE TitelID % 40 = 0");
    const auto titellisten = [this] {
        QList<frmTitelliste*> l;
        for (QMdiSubWindow* w : haupt->MdiArea()->subWindowList())
            if (auto* t = qobject_cast<frmTitelliste*>(w->widget()))
                l << t;
        return l;
    };
    QStringList knopftexte;
    for (const QLocale& sprache : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(sprache.name().toStdString());
        if (sprache.language() == QLocale::English) {
            delete haupt;
            QLocale::setDefault(sprache);
            haupt = new frmMain;
            haupt->resize(1500, 950);
            haupt->show();
        }
        haupt->activateWindow();
        ASSERT_TRUE(Bis([&] { return haupt->isActiveWindow(); }));
        XTaste(QStringLiteral("F3"));
        frmSchnellSuche* schnell = nullptr;
        ASSERT_TRUE(Bis([&] { return (schnell = Offen<frmSchnellSuche>(QStringLiteral("frmSchnellSuche"))) != nullptr; }));
        QComboBox* text = schnell->SuchText();
        ASSERT_TRUE(Bis([&] { return text->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == text; }));
        XTaste(QStringLiteral("ctrl+a"));
        XTippe(QStringLiteral("night train"));
        ASSERT_TRUE(Bis([&] { return text->currentText() == QLatin1String("night train"); }));
        for (QPushButton* k : schnell->findChildren<QPushButton*>())
            if (k->property("ControlIndex").toInt() == 1)
                knopftexte << k->text();

        QList<QAbstractButton*> optionen;
        for (const char* name : {"optWoerterSuchen", "chkGanzeWoerter", "optInkEx"})
            for (QAbstractButton* k : schnell->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
                optionen << k;
        ASSERT_EQ(optionen.size(), 6);
        int n = 0;
        for (QAbstractButton* option : optionen) {
            const char* taste = n++ % 2 ? "KP_Enter" : "Return";
            SCOPED_TRACE(option->objectName().toStdString() + " " + option->text().toStdString() + " " + taste);
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
            ASSERT_TRUE(Bis([&] { return option->hasFocus(); }));
            const qsizetype vorher = titellisten().size();
            XTaste(QString::fromLatin1(taste));
            frmTitelliste* liste = nullptr;
            ASSERT_TRUE(Bis([&] {
                const QList<frmTitelliste*> f = titellisten();
                liste = f.size() > vorher ? f.last() : nullptr;
                return liste && liste->Geladen() && !liste->Gitter()->Modell()->Liest();
            })) << "Enter opened no result";
            EXPECT_EQ(titellisten().size(), vorher + 1) << "one search per key";
            // The heading names the word mode and inclusive or exclusive as the options stand.
            int modus = 0;
            const QList<QAbstractButton*> woerter = schnell->findChildren<QAbstractButton*>(QStringLiteral("optWoerterSuchen"));
            for (int i = 0; i < woerter.size(); ++i)
                if (woerter.at(i)->isChecked())
                    modus = i;
            const bool aus = schnell->findChildren<QAbstractButton*>(QStringLiteral("optInkEx")).value(1)->isChecked();
            EXPECT_TRUE(liste->windowTitle().contains(schnell->Text(modus) + schnell->Text(aus ? 4 : 3)))
                << liste->windowTitle().toStdString();
            EXPECT_TRUE(liste->Filter().contains(QLatin1String("night"))) << liste->Filter().toStdString();
            ASSERT_TRUE(Bis([&] { return schnell->isAncestorOf(QApplication::focusWidget()); }));
        }
        testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("lists"), QStringLiteral("schnellsuche-enter-optionen-") + sprache.name());
    }
    EXPECT_NE(knopftexte.first(), knopftexte.last()) << "the second round ran in the other language";
}

// A copy of a list without rows copies nothing, and the program goes on: the list's copy button
// is off while the list is empty, and the copy window, however it is started, leaves the copy
// folder as it was (a run would first clear the copies made before).
struct LeereKopie {
    const char* was;
    bool spaeterLeer;   // the list had rows when the copy window opened
    bool perTasten;     // Down Down Return in the copy window, else a click on its button
};

// The boxes go where they went before once the test ends, however it ends.
struct Zielende {
    ~Zielende()
    {
        basTools::SetzeMsgBoxZiel({});
        Systemmeldung::SetzeZiel({});
    }
};

class LeereListeKopieren : public ListenGui, public ::testing::WithParamInterface<LeereKopie> {};

TEST_P(LeereListeKopieren, CopiesNothingAndTheProgramGoesOn)
{
    const LeereKopie& fall = GetParam();
    EinleseModul::Registriere();
    QStringList boxen;
    basTools::SetzeMsgBoxZiel([&](const QString& text, auto&&...) {
        boxen << text;
        return 0;
    });
    Systemmeldung::SetzeZiel([&](const QString& text, QMessageBox::Icon) { boxen << text; });
    const Zielende zielende;
    // A copy made before: the folder's list claims it as the program's own.
    const QString ziel = Pfad(QStringLiteral("Kopien"));
    ASSERT_TRUE(QDir().mkpath(ziel));
    const QString alt = ziel + QStringLiteral("/Titel 1 - (Band) [1].mp3");
    const QString liste = ziel + QLatin1Char('/') + QLatin1String(einlesen::clsSoundFileCopy::kManifest);
    for (const auto& [datei, inhalt] : {std::pair{alt, QByteArray("mp3")}, std::pair{liste, QByteArray("Titel 1 - (Band) [1].mp3\n")}}) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    basTools::SetzeOption(19, ziel);
    const auto leere = [] {
        DB().TitelDB.Execute("DELETE FROM tblListenTitel");
        DB().TitelDB.Execute("DELETE FROM tblTitel");
    };
    if (!fall.spaeterLeer)
        leere();

    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    frmTitelliste* alle = nullptr;
    ASSERT_TRUE(Bis([&] {
        return (alle = Offen<frmTitelliste>(QStringLiteral("frmTitelliste"))) && alle->Geladen() &&
               !alle->Gitter()->Modell()->Liest() && haupt->MdiArea()->activeSubWindow() == alle->parentWidget();
    }));
    QAction* kopieren = alle->Knopf(QStringLiteral("TitelCopy"));
    // The button follows the rows, as its neighbours do.
    EXPECT_TRUE(Bis([&] { return kopieren->isEnabled() == fall.spaeterLeer; })) << kopieren->isEnabled();
    EXPECT_EQ(kopieren->isEnabled(), alle->Knopf(QStringLiteral("M3USchreiben"))->isEnabled());
    // The copy window is modal: it is worked from inside its own loop.
    QPointer<frmAktionenAnzeigen> akt;
    bool fertig = false;
    const auto pruefe = [&] {
            if (fall.spaeterLeer) {
                // Every title goes while the copy window is open; the list reads its rows again.
                EXPECT_EQ(akt->AktuellerZustand(), frmAktionenAnzeigen::Zustand::Bereit);
                leere();
                alle->Controller().AktualisiereGitter();
                ASSERT_TRUE(Bis([&] { return alle->Gitter()->Modell()->rowCount() == 0 && !alle->Gitter()->Modell()->Liest(); }));
            }
            if (fall.perTasten) {
                akt->activateWindow();
                akt->cmdAktion()->setFocus();
                ASSERT_TRUE(Bis([&] { return QApplication::focusWidget() == akt->cmdAktion(); }));
                for (const Qt::Key taste : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
                    QTest::keyClick(QApplication::focusWidget(), taste);
            } else {
                QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
            }
            QApplication::processEvents();

            // Nothing ran, nothing was copied or cleared; no error was shown; the windows are there.
            ASSERT_FALSE(akt.isNull());
            EXPECT_NE(akt->AktuellerZustand(), frmAktionenAnzeigen::Zustand::Fertig);
            EXPECT_NE(akt->AktuellerZustand(), frmAktionenAnzeigen::Zustand::FehlerGestoppt);
            EXPECT_EQ(QDir(ziel).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                      (QStringList{QLatin1String(einlesen::clsSoundFileCopy::kManifest), QStringLiteral("Titel 1 - (Band) [1].mp3")}));
            EXPECT_TRUE(boxen.isEmpty()) << boxen.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(alle->Gitter()->Modell()->rowCount(), 0);
            // A second start does the same.
            QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(QDir(ziel).entryList(QDir::Files | QDir::Hidden).size(), 2);
            EXPECT_TRUE(boxen.isEmpty()) << boxen.join(QLatin1Char('\n')).toStdString();
            ASSERT_FALSE(akt.isNull()) << "the button closed the window: a run had ended";
            fertig = true;
    };
    testhilfe::Sobald(
        [&] { return (akt = haupt->findChild<frmAktionenAnzeigen*>(QStringLiteral("frmAktionenAnzeigen"))) && akt->isVisible(); },
        [&] {
            pruefe();
            if (akt)
                akt->close();   // however the checks ended: the click that opened it returns then
        },
        "the copy window");
    if (kopieren->isEnabled())
        QTest::mouseClick(alle->Toolbar2()->widgetForAction(kopieren), Qt::LeftButton);
    else
        alle->Toolbar_ButtonClick(QStringLiteral("TitelCopy"));   // the road the button takes
    EXPECT_TRUE(Bis([&] { return akt.isNull(); }));
    EXPECT_TRUE(fertig);
}

INSTANTIATE_TEST_SUITE_P(Tueren, LeereListeKopieren,
                         ::testing::Values(LeereKopie{"EmptyLibraryClick", false, false},
                                           LeereKopie{"EmptyLibraryKeys", false, true},
                                           LeereKopie{"EmptiedAfterTheWindowOpenedClick", true, false},
                                           LeereKopie{"EmptiedAfterTheWindowOpenedKeys", true, true}),
                         [](const ::testing::TestParamInfo<LeereKopie>& i) { return std::string(i.param.was); });

// An error that no handler of the program catches reaches the application's dispatch of the
// event: it is shown in a box once the event is over, one box at a time, and the program goes on;
// the next error gets its own box. The doors: a slot of a button's click, a timer's tick and a
// widget's paint (a filter of the test's own throws in each).
TEST_F(ListenGui, AnErrorNoHandlerCatchesIsShownOnceTheEventIsOverAndTheProgramGoesOn)
{
#ifdef QUILVAREN_MIT_ASAN
    // The errors pass through Qt's own frames on their way to the net, and Qt, built without
    // exceptions, frees nothing of those frames (the event's copies, the guards they hold on the
    // window's widgets): their blocks are the price of the error, not a leak of the program's.
    const __lsan::ScopedDisabler ohneLeckpruefung;
#endif
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    frmTitelliste* alle = nullptr;
    ASSERT_TRUE(Bis([&] {
        return (alle = Offen<frmTitelliste>(QStringLiteral("frmTitelliste"))) && alle->Geladen() &&
               !alle->Gitter()->Modell()->Liest();
    }));
    const Zielende zielende;
    int fehler = 0;
    const auto wirf = [&fehler] {
        const std::string text = "Fehler " + std::to_string(++fehler);
        throw jet::JetError(jet::errNoCurrentRecord, text, text);
    };

    struct Tuer {
        const char* was;
        std::function<void()> tun;   // brings one error about
        const char* ereignis;        // what the box says the user did
    };
    // A slot of the list's "Aktualisieren" button.
    QAction* aktualisieren = alle->Knopf(QStringLiteral("Aktualisieren"));
    QObject::connect(aktualisieren, &QAction::triggered, alle, wirf);
    QWidget* knopf = alle->Toolbar1()->widgetForAction(aktualisieren);
    // A tick of a timer of the window.
    auto* uhr = new QTimer(alle);
    uhr->setSingleShot(true);
    QObject::connect(uhr, &QTimer::timeout, alle, wirf);
    // The grid's paint.
    struct Malfilter : QObject {
        std::function<void()> wirf;
        bool scharf = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && scharf) {
                scharf = false;
                wirf();
            }
            return false;
        }
    } malfilter;
    malfilter.wirf = wirf;
    alle->Gitter()->viewport()->installEventFilter(&malfilter);
    const std::vector<Tuer> tueren = {
        {"a click", [&] { QTest::mouseClick(knopf, Qt::LeftButton); }, "MouseButtonRelease"},
        {"a tick", [&] { uhr->start(0); }, "Timer"},
        {"a paint",
         [&] {
             malfilter.scharf = true;
             alle->Gitter()->viewport()->repaint();
         },
         "Paint"},
    };

    for (const Tuer& tuer : tueren) {
        SCOPED_TRACE(tuer.was);
        QStringList boxen;
        int tiefe = 0;
        int tiefste = 0;
        basTools::SetzeMsgBoxZiel([&](const QString& text, const QString&, int typ, auto&&...) {
            tiefste = std::max(tiefste, ++tiefe);
            boxen << text;
            EXPECT_EQ(typ, 4);   // the stop icon
            // Another error while the box is up waits for it.
            if (boxen.size() == 1) {
                tuer.tun();
                QApplication::processEvents();
            }
            --tiefe;
            return 0;
        });
        const int vorher = fehler;
        tuer.tun();
        EXPECT_TRUE(boxen.isEmpty()) << "shown inside the event";
        ASSERT_TRUE(Bis([&] { return boxen.size() == 2; })) << boxen.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(tiefste, 1) << "a box over a box";
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(boxen[i].startsWith(QStringLiteral("Error %1 (").arg(jet::errNoCurrentRecord))) << boxen[i].toStdString();
            EXPECT_TRUE(boxen[i].contains(QStringLiteral("Fehler %1").arg(vorher + 1 + i))) << boxen[i].toStdString();
            EXPECT_TRUE(boxen[i].contains(QStringLiteral(") in procedure "))) << boxen[i].toStdString();
            // The window and what the user did, not the toolkit's inner object.
            EXPECT_TRUE(boxen[i].endsWith(QStringLiteral(") in procedure %1 of Formular frmTitelliste").arg(QLatin1String(tuer.ereignis))))
                << boxen[i].toStdString();
        }
        // The program goes on: the next error gets its box too, and the list is as it was.
        basTools::SetzeMsgBoxZiel([&](const QString& text, auto&&...) {
            boxen << text;
            return 0;
        });
        tuer.tun();
        ASSERT_TRUE(Bis([&] { return boxen.size() == 3; })) << boxen.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxen[2].contains(QStringLiteral("Fehler %1").arg(vorher + 3))) << boxen[2].toStdString();
        EXPECT_EQ(alle->Gitter()->Modell()->rowCount(), kTitel);
        EXPECT_TRUE(haupt->isVisible());
    }
}
