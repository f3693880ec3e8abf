// What a user sees of the list and search windows on a small screen (1366 x 768, under a real X
// server with a window manager), in German and in English: the fixed-size windows keep their frame
// and size over a maximised list, which stays maximised while they and the modal dialogs come and
// go; a list opens at its design size or at the size the user gave it, with whole captions; the
// quick search keeps the letter case typed; the scans name their count; the search and edit
// windows show the tiled background.
#include "TestUmgebung.h"
#include "Titelbestand.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/db/Ordner.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "grids/EditorModul.h"
#include "lists/ListenModul.h"
#include "lists/Scandialoge.h"
#include "lists/frmExplorer.h"
#include "lists/frmSchnellSuche.h"
#include "lists/frmTitelliste.h"
#include "planning/PlanungsDialogModul.h"
#include "statistics/frmVorrangFarben.h"
#include "support/Bildschirm.h"
#include "support/Sobald.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QScreen>
#include <QTreeWidget>

#include <functional>

namespace {

constexpr int kTitel = 300;

struct Sprache {
    int id;
    QLocale locale;
    const char* kuerzel;
};
void PrintTo(const Sprache& s, std::ostream* os) { *os << s.kuerzel; }

class FensterGui : public testumgebung::MitBenutzerordner, public ::testing::WithParamInterface<Sprache> {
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
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        EditorModul::Registriere();
        PlanungsDialogModul::Registriere();
        haupt = new frmMain;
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
    // Lets the window manager draw before a picture; nothing is checked on it.
    static void VorDemBild()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(20);
        }
    }
    QString Bild(const QString& name)
    {
        VorDemBild();
        return testhilfe::SpeichereBildschirm(QStringLiteral("lists"),
                                              QStringLiteral("fenster-%1-%2").arg(name, QString::fromUtf8(GetParam().kuerzel)));
    }
    QMdiSubWindow* Rahmen(const QString& name)
    {
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == name && s->isVisible())
                return s;
        return nullptr;
    }
    // The new list window, once it is shown and active.
    frmTitelliste* OeffneAlleSongs()
    {
        const QList<QMdiSubWindow*> vorher = haupt->MdiArea()->subWindowList();
        haupt->Befehl(QStringLiteral("mnuSucheAll"));
        frmTitelliste* liste = nullptr;
        Bis([&] {
            QMdiSubWindow* s = haupt->MdiArea()->activeSubWindow();
            if (s && !vorher.contains(s) && s->isVisible())
                liste = qobject_cast<frmTitelliste*>(s->widget());
            return liste != nullptr;
        });
        return liste;
    }
    // The list explorer, once it is shown; null when it did not come.
    frmExplorer* OeffneExplorer()
    {
        haupt->Befehl(QStringLiteral("mnuListenExplorer"));
        frmExplorer* explorer = nullptr;
        const bool da = Bis([&] {
            explorer = qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")));
            return explorer && explorer->isVisible();
        });
        return da ? explorer : nullptr;
    }
    // The caption fits the space its frame's title bar gives it.
    static bool CaptionGanz(QMdiSubWindow* s)
    {
        QStyleOptionTitleBar o;
        o.initFrom(s);
        o.text = s->windowTitle();
        o.titleBarFlags = s->windowFlags();
        o.titleBarState = s->windowState();
        o.subControls = QStyle::SC_All;
        o.rect = QRect(0, 0, s->width(), s->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, s));
        const QRect platz = s->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarLabel, s);
        QFont f = QApplication::font("QMdiSubWindowTitleBar");
        f.setBold(true);
        return QFontMetrics(f).horizontalAdvance(s->windowTitle()) <= platz.width();
    }

    // The main window's background picture tiled over the window.
    static bool Gekachelt(QWidget* w) { return !w->palette().brush(w->backgroundRole()).texture().isNull(); }

    frmMain* haupt = nullptr;
};

TEST_P(FensterGui, FixedWindowsOverAMaximisedListKeepTheirFrameAndTheListItsState)
{
    frmTitelliste* liste = OeffneAlleSongs();
    ASSERT_NE(liste, nullptr);
    auto* listenrahmen = qobject_cast<QMdiSubWindow*>(liste->parentWidget());
    listenrahmen->showMaximized();
    ASSERT_TRUE(Bis([&] { return listenrahmen->isMaximized(); }));
    liste->Gitter()->Auswahl().SetzeListe({3, 4, 5});
    liste->SLTimer_Timer();

    struct Weg {
        const char* fenster;
        std::function<void()> oeffne;
    };
    const auto knopf = [&](const char* key) {
        return [&, key] {
            haupt->MdiArea()->setActiveSubWindow(listenrahmen);
            liste->Toolbar_ButtonClick(QString::fromUtf8(key));
        };
    };
    const auto menue = [&](const char* name) { return [&, name] { haupt->Befehl(QString::fromUtf8(name)); }; };
    const Weg wege[] = {
        {"frmSchnellSuche", menue("mnuSucheQuickTitel")},
        {"frmBewertungenSuchen", menue("mnuSucheBewertungen")},
        {"frmBewertungenÄndern", knopf("BewertungenÄndern")},
        {"frmSongDatenÄndern", knopf("DatenÄndern")},
        {"frmSuchenErsetzen", knopf("Suchen")},
        {"frmTitelBearbeiten", knopf("TitelBearbeiten")},
        {"frmAuswahlAuto", menue("mnuPlayListMake")},
    };
    for (const Weg& w : wege) {
        const QString name = QString::fromUtf8(w.fenster);
        SCOPED_TRACE(w.fenster);
        w.oeffne();
        QMdiSubWindow* s = nullptr;
        ASSERT_TRUE(Bis([&] { return (s = Rahmen(name)) != nullptr; }));
        QWidget* fenster = s->widget();
        EXPECT_FALSE(s->isMaximized());
        EXPECT_FALSE(s->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(s->windowFlags() & Qt::CustomizeWindowHint);
        // The frame holds the window at its own fixed size, with its title bar in the area.
        const bool festesFenster = fenster->minimumSize() == fenster->maximumSize() && fenster->size() == fenster->minimumSize();
        const bool festerRahmen = s->minimumSize() == s->maximumSize() && s->size() == s->minimumSize();
        EXPECT_TRUE(festesFenster || festerRahmen) << fenster->size().width() << "x" << fenster->size().height();
        EXPECT_GT(s->height(), fenster->height());
        EXPECT_TRUE(haupt->MdiArea()->viewport()->rect().contains(s->geometry().topLeft()));
        EXPECT_TRUE(haupt->MdiArea()->viewport()->rect().contains(s->geometry().topRight()));
        EXPECT_TRUE(CaptionGanz(s)) << s->windowTitle().toStdString();
        if (name != QLatin1String("frmTitelBearbeiten") && name != QLatin1String("frmAuswahlAuto")) {
            EXPECT_TRUE(Gekachelt(fenster));
        }
        EXPECT_TRUE(listenrahmen->isMaximized());
        EXPECT_FALSE(haupt->windowTitle().contains(s->windowTitle()));
        Bild(QStringLiteral("maximiert-") + name);
        s->close();
        ASSERT_TRUE(Bis([&] { return Rahmen(name) == nullptr; }));
        EXPECT_TRUE(listenrahmen->isMaximized());
    }

    // A modal dialog over the maximised list.
    for (const char* befehl : {"mnuSucheSQL", "mnuSucheZeitfelder"}) {
        SCOPED_TRACE(befehl);
        bool gesehen = false;
        testhilfe::Sobald([] { return QApplication::activeModalWidget() != nullptr; },
                          [&] {
                              gesehen = true;
                              Bild(QStringLiteral("maximiert-") + QString::fromUtf8(befehl));
                              if (QWidget* d = QApplication::activeModalWidget())
                                  d->close();
                          },
                          befehl);
        haupt->Befehl(QString::fromUtf8(befehl));
        ASSERT_TRUE(Bis([&] { return gesehen && QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(listenrahmen->isMaximized());
    }
}

TEST_P(FensterGui, ListOpensAtTheDesignSizeThenAtTheUsersSize)
{
    frmTitelliste* liste = OeffneAlleSongs();
    ASSERT_NE(liste, nullptr);
    auto* rahmen = qobject_cast<QMdiSubWindow*>(liste->parentWidget());
    EXPECT_EQ(rahmen->size(), QSize(10410 / 15, 7125 / 15));
    EXPECT_TRUE(CaptionGanz(rahmen)) << rahmen->windowTitle().toStdString();
    // No column heading is cut on the first open.
    QHeaderView* kopf = liste->Gitter()->horizontalHeader();
    for (int i = 0; i < kopf->count(); ++i) {
        if (kopf->isSectionHidden(i))
            continue;
        const QString text = liste->Gitter()->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_GE(kopf->sectionSize(i), kopf->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
    Bild(QStringLiteral("liste-erstes-mal"));

    rahmen->setGeometry(30, 20, 820, 430);
    const QPointer<QMdiSubWindow> erster = rahmen;
    rahmen->close();
    ASSERT_TRUE(Bis([&] { return !erster || !erster->isVisible(); }));
    liste = OeffneAlleSongs();
    ASSERT_NE(liste, nullptr);
    rahmen = qobject_cast<QMdiSubWindow*>(liste->parentWidget());
    EXPECT_EQ(rahmen->geometry(), QRect(30, 20, 820, 430));
    Bild(QStringLiteral("liste-zweites-mal"));
}

TEST_P(FensterGui, SortedColumnShowsTheSortIndicator)
{
    frmTitelliste* liste = OeffneAlleSongs();
    ASSERT_NE(liste, nullptr);
    grids::DatenGitter* g = liste->Gitter();
    QHeaderView* kopf = g->horizontalHeader();
    const auto klick = [&](int spalte) {
        const QPoint p(kopf->sectionViewportPosition(spalte) + kopf->sectionSize(spalte) / 2, kopf->height() / 2);
        QTest::mouseMove(kopf->viewport(), p);
        QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, p);
    };
    const auto ersteZeilen = [&] {
        return QStringList{g->Modell()->index(0, 1).data().toString(), g->Modell()->index(1, 1).data().toString()};
    };
    // The rows follow the order the heading shows.
    const auto folgtAnzeige = [&] {
        const QStringList z = ersteZeilen();
        return kopf->sortIndicatorOrder() == Qt::AscendingOrder ? z[0] < z[1] : z[0] > z[1];
    };
    const QStringList ungeordnet = ersteZeilen();
    klick(1);
    EXPECT_TRUE(Bis([&] { return kopf->isSortIndicatorShown() && kopf->sortIndicatorSection() == 1 && folgtAnzeige(); }));
    const Qt::SortOrder erste = kopf->sortIndicatorOrder();
    klick(1);   // the same heading again turns the order
    EXPECT_TRUE(Bis([&] { return kopf->sortIndicatorOrder() != erste; }));
    EXPECT_EQ(kopf->sortIndicatorSection(), 1);
    EXPECT_TRUE(folgtAnzeige());
    Bild(QStringLiteral("sortiert"));
    // Without sorting the rows come back in their stored order; then the heading shows no arrow.
    ASSERT_NE(ersteZeilen(), ungeordnet);
    liste->Toolbar_ButtonClick(QStringLiteral("KeineSortierung"));
    ASSERT_TRUE(Bis([&] { return ersteZeilen() == ungeordnet; }));
    EXPECT_FALSE(kopf->isSortIndicatorShown());
}

TEST_P(FensterGui, QuickSearchKeepsTheLetterCaseTyped)
{
    haupt->Befehl(QStringLiteral("mnuSucheQuickTitel"));
    QMdiSubWindow* s = nullptr;
    ASSERT_TRUE(Bis([&] { return (s = Rahmen(QStringLiteral("frmSchnellSuche"))) != nullptr; }));
    auto* suche = qobject_cast<frmSchnellSuche*>(s->widget());
    QLineEdit* feld = suche->SuchText()->lineEdit();
    // "Lo" after "Love" in the history: no completion takes the place of what was typed.
    const QStringList texte = {QStringLiteral("Love"), QStringLiteral("LOVE"), QStringLiteral("Lo")};
    for (const QString& text : texte) {
        haupt->MdiArea()->setActiveSubWindow(s);
        feld->setFocus();
        feld->selectAll();
        QTest::keyClicks(feld, text);
        EXPECT_EQ(feld->text(), text);
        QTest::keyClick(feld, Qt::Key_Return);
        // One result window for one search, headed by the text as typed.
        const auto ergebnisse = [&] {
            int n = 0;
            for (QMdiSubWindow* r : haupt->MdiArea()->subWindowList())
                n += r->widget()->objectName() == QLatin1String("frmTitelliste") &&
                     r->windowTitle().contains(QLatin1Char('\'') + text + QLatin1Char('\''));
            return n;
        };
        EXPECT_TRUE(Bis([&] { return ergebnisse() > 0; })) << text.toStdString();
        EXPECT_EQ(ergebnisse(), 1) << text.toStdString();
    }
    QStringList historie;
    for (int i = 0; i < suche->SuchText()->count(); ++i)
        historie << suche->SuchText()->itemText(i);
    EXPECT_EQ(historie, (QStringList{QStringLiteral("Lo"), QStringLiteral("LOVE"), QStringLiteral("Love")}));
    Bild(QStringLiteral("schnellsuche-gross-klein"));
}

TEST_P(FensterGui, ScansShowTheirLabelBeforeTheCount)
{
    // One group of three titles sharing title and interpreter; no sound file exists at all.
    DB().TitelDB.Execute("UPDATE tblTitel SET TagTitel = 'Titel 2', InterpretID = (SELECT InterpretID FROM tblTitel WHERE TitelID = 2)"
                         " WHERE TitelID IN (3, 4)");
    const std::pair<const char*, const char*> scans[] = {{"mnuSucheGleicheTitel", "1"}, {"mnuSucheKeinSoundfile", "300"}};
    for (const auto& [befehl, anzahl] : scans) {
        SCOPED_TRACE(befehl);
        bool gesehen = false;
        QTimer bediener;
        const QDeadlineTimer frist(30000);
        QObject::connect(&bediener, &QTimer::timeout, [&, anzahl = anzahl, befehl = befehl] {
            QWidget* d = QApplication::activeModalWidget();
            auto* scan = qobject_cast<ScanDialog*>(d);
            auto* zahl = d ? d->findChild<QLabel*>(QStringLiteral("lblGefunden")) : nullptr;
            auto* label = d ? d->findChild<QLabel*>(QStringLiteral("Label1")) : nullptr;
            // The scan has ended with its count.
            if (!scan || !zahl || !label || scan->Stand() != ScanDialog::Zustand::Gefunden ||
                zahl->text() != QLatin1String(anzahl)) {
                if (frist.hasExpired()) {
                    bediener.stop();
                    ADD_FAILURE() << "the scan did not end with " << anzahl << " found";
                    if (d)
                        d->close();
                }
                return;
            }
            bediener.stop();
            gesehen = true;
            EXPECT_FALSE(label->text().trimmed().isEmpty());
            EXPECT_TRUE(label->isVisible());
            EXPECT_LE(label->geometry().left() + label->fontMetrics().horizontalAdvance(label->text()), zahl->geometry().left());
            EXPECT_GT(d->width(), d->fontMetrics().horizontalAdvance(d->windowTitle()));
            // A fixed dialog frame: no maximise or minimise button, the size fixed.
            EXPECT_FALSE(d->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
            EXPECT_EQ(d->minimumSize(), d->maximumSize());
            if (QLatin1String(befehl) == QLatin1String("mnuSucheKeinSoundfile")) {
                EXPECT_TRUE(Gekachelt(d));
            }
            Bild(QStringLiteral("scan-") + QString::fromUtf8(befehl));
            d->close();
        });
        bediener.start(50);
        haupt->Befehl(QString::fromUtf8(befehl));
        EXPECT_TRUE(Bis([&] { return gesehen && QApplication::activeModalWidget() == nullptr; }));
    }
}

TEST_P(FensterGui, PriorityLegendIsTiled)
{
    auto* legende = new frmVorrangFarben;
    legende->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(legende));
    EXPECT_TRUE(Gekachelt(legende));
    Bild(QStringLiteral("vorrangfarben"));
    legende->close();
}

TEST_P(FensterGui, ExplorerFillsTheChildAreaAndShowsItselfAgainOnceUncovered)
{
    basTools::SetzeOption(5, 1);   // the explorer stays docked at the left, as when it opens with the program
    frmExplorer* explorer = OeffneExplorer();
    ASSERT_TRUE(explorer);
    QWidget* rahmen = explorer->parentWidget();
    QWidget* flaeche = haupt->MdiArea()->viewport();
    // The user drags the main window's border: the explorer keeps to the height of the child area,
    // its last rows and its lower edge in sight.
    for (const QSize groesse : {QSize(1000, 560), QSize(1200, 680)}) {
        haupt->resize(groesse);
        ASSERT_TRUE(Bis([&] { return haupt->size() == groesse; }));
        EXPECT_TRUE(Bis([&] { return rahmen->geometry() == QRect(0, 0, rahmen->width(), flaeche->height()); }))
            << rahmen->height() << " high in a child area " << flaeche->height() << " high";
    }

    // A list window over the explorer; while it covers it a new list is made, and the window moves
    // away: the screen shows the explorer as it draws itself, with the new list.
    frmTitelliste* liste = OeffneAlleSongs();
    ASSERT_NE(liste, nullptr);
    QWidget* listenrahmen = liste->parentWidget();
    listenrahmen->move(10, 10);
    ASSERT_TRUE(Bis([&] { return listenrahmen->pos() == QPoint(10, 10) && listenrahmen->isVisible(); }));
    DB().TitelDB.Execute("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (77, 'Neu unter dem Fenster')");
    explorer->Timer1_Timer();
    ASSERT_NE(explorer->Knoten(QStringLiteral("Sammel~77")), nullptr);
    listenrahmen->move(rahmen->width() + 40, 30);
    const QRect sichtbar = explorer->rect() & QRect(explorer->mapFrom(flaeche, QPoint(0, 0)), flaeche->size());
    const auto gleich = [&] {
        const QPoint oben = explorer->mapToGlobal(sichtbar.topLeft());
        const QImage schirm = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, oben.x(), oben.y(), sichtbar.width(), sichtbar.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        return schirm == explorer->grab(sichtbar).toImage().convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(Bis(gleich)) << "the screen does not show the explorer as it draws itself";
    Bild(QStringLiteral("explorer-wieder-frei"));
}

// A list whose place the user left beside the docked explorer, wider than the room beside it on
// this screen, and one the user put over the explorer; then a double click on a collection list in
// the explorer, which makes the explorer the active window: the explorer keeps its width and
// covers no list window, whose left edge, toolbar and row headers stay in sight.
TEST_P(FensterGui, TheDockedExplorerCoversNoListWindow)
{
    DB().TitelDB.Execute("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (7, 'Road Trip')");
    DB().TitelDB.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) SELECT 7, TitelID FROM tblTitel WHERE TitelID <= 18");
    QMdiArea* flaeche = haupt->MdiArea();
    const int kExplorer = 3500 / 15;
    {
        frmTitelliste* erste = OeffneAlleSongs();
        ASSERT_NE(erste, nullptr);
        QPointer<QWidget> r = erste->parentWidget();
        r->setGeometry(kExplorer + 3, 0, flaeche->viewport()->width() - kExplorer + 40, 480);
        r->close();
        ASSERT_TRUE(Bis([&] { return !r; }));
    }
    frmExplorer* explorer = OeffneExplorer();
    ASSERT_TRUE(explorer);
    QWidget* rahmen = explorer->parentWidget();
    frmTitelliste* daneben = OeffneAlleSongs();
    ASSERT_NE(daneben, nullptr);
    frmTitelliste* darueber = OeffneAlleSongs();
    ASSERT_NE(darueber, nullptr);
    darueber->parentWidget()->setGeometry(10, 300, 600, 300);

    QTreeWidgetItem* knoten = explorer->Knoten(QStringLiteral("Sammel~7"));
    ASSERT_NE(knoten, nullptr);
    const QPoint punkt = explorer->Baum()->visualItemRect(knoten).center();
    QTest::mouseClick(explorer->Baum()->viewport(), Qt::LeftButton, {}, punkt);
    QTest::mouseDClick(explorer->Baum()->viewport(), Qt::LeftButton, {}, punkt);
    ASSERT_TRUE(Bis([&] { return Rahmen(QStringLiteral("frmSammelListe")) != nullptr; }));
    // The double click's second click comes to the explorer once the list has opened.
    flaeche->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(rahmen));
    VorDemBild();

    EXPECT_EQ(rahmen->geometry(), QRect(0, 0, kExplorer, flaeche->viewport()->height()));
    const QRect neben = daneben->parentWidget()->geometry();
    EXPECT_GE(neben.left(), kExplorer) << "placed over the explorer at x " << neben.left();
    EXPECT_LE(neben.right(), flaeche->viewport()->width() - 1);
    // What lies at the left edge of each list window is the list's own.
    for (frmTitelliste* liste : {daneben, darueber}) {
        QWidget* r = liste->parentWidget();
        const QPoint kopf = r->geometry().topLeft() + QPoint(8, r->height() / 2);
        QWidget* dort = flaeche->viewport()->childAt(kopf);
        while (dort && !qobject_cast<QMdiSubWindow*>(dort))
            dort = dort->parentWidget();
        EXPECT_EQ(dort, r) << liste->windowTitle().toStdString() << " at " << r->x() << ": covered by "
                           << (dort ? static_cast<QMdiSubWindow*>(dort)->widget()->objectName().toStdString() : "nothing");
    }
    Bild(QStringLiteral("explorer-neben-listen"));
}

INSTANTIATE_TEST_SUITE_P(Sprachen, FensterGui,
                         ::testing::Values(Sprache{1031, QLocale(QLocale::German, QLocale::Germany), "de"},
                                           Sprache{1033, QLocale(QLocale::English, QLocale::UnitedStates), "en"}),
                         [](const ::testing::TestParamInfo<Sprache>& i) { return std::string(i.param.kuerzel); });

} // namespace
