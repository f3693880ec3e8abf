// The program's windows on a small screen as a user meets them: 1366 x 768 under a real X server
// with a window manager and a panel that reserves 32 pixels at the bottom, in German and in
// English, with the main window maximised and at a size of its own. What the window manager says
// decides: each child window lies whole in the main window's child area, each top-level window
// whole in the work area, and every visible button lies in it or in a scroll area that scrolls to
// it. The priority legend, which stays on top, steps behind a modal dialog.
#include "TestUmgebung.h"
#include "mainwindow/Programmumgebung.h"

#include "core/db/DataEnvironment.h"
#include "core/upkeep/Datenpflege.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/KombiSuche.h"
#include "core/mainwindow/Kernfenster.h"
#include "core/db/Ordner.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmAendereLoeschPW.h"
#include "core/dialogs/frmLoeschPW.h"
#include "core/dialogs/frmPWEingabe.h"
#include "core/dialogs/frmUpdate.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/start/frmMixerErstStartInfo.h"
#include "lists/ListenDaten.h"
#include "grids/EditorModul.h"
#include "grids/Titeltransfer.h"
#include "grids/VTabsModul.h"
#include "import/EinleseModul.h"
#include "lists/ListenModul.h"
#include "lists/frmSchnellSuche.h"
#include "lists/frmTitelliste.h"
#include "planning/PlanungsDialogModul.h"
#include "planning/PlayerModul.h"
#include "planning/WinampDienst.h"
#include "planning/frmZQFlashPlayer.h"
#include "planning/frmVerlaufAnzeigen.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmTitelAnzeige.h"
#include "support/Bildschirm.h"
#include "support/Fensterende.h"
#include "support/Fensterschritt.h"
#include "support/Nutzergroesse.h"
#include "support/Ruhe.h"
#include "support/Sobald.h"
#include "support/XSchirm.h"
#include "winamp/FakePlayer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>
#include <functional>
#include <map>
#include <iostream>

namespace {

constexpr int kLeiste = 32;

struct Fall {
    int sprache;
    QLocale locale;
    const char* kuerzel;
    bool maximiert;
};
void PrintTo(const Fall& f, std::ostream* os) { *os << f.kuerzel << (f.maximiert ? "-max" : "-normal"); }

testhilfe::XSchirm& X()
{
    static testhilfe::XSchirm x;
    return x;
}

QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

QString Text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class Bildschirm : public testumgebung::MitBenutzerordner, public ::testing::WithParamInterface<Fall> {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        ASSERT_TRUE(X().Da());
        X().Leiste(kLeiste);
        // The panel's room is off the work area, for the window manager and for the program.
        ASSERT_TRUE(Bis([] {
            const QRect a = X().Arbeitsflaeche();
            return a.height() == X().Groesse().height() - kLeiste &&
                   X().LeistenOrt() == QRect(0, a.height(), X().Groesse().width(), kLeiste) &&
                   QGuiApplication::primaryScreen()->availableGeometry() == a;
        }, 30000)) << "the work area does not leave out the panel: " << Text(X().Arbeitsflaeche()).toStdString();
        arbeit = X().Arbeitsflaeche();
        QLocale::setDefault(GetParam().locale);
        basGlobal::SprachID = GetParam().sprache;
        ASSERT_TRUE(RichteProgrammEin(Pfad(QStringLiteral("ZQ.mdb")).toStdString(), 300, true));
        // A player that answers at once and a clock that stands: the player window opens and
        // streams, and no title ends while it is looked at.
        spieler = std::make_unique<winamp::FakePlayer>(uhr);
        spieler->Launch();
        planung::SetzeWinampSpieler(spieler.get(), &uhr);
        haupt = new frmMain;
        haupt->show();   // the program's own start: maximised
        ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
        ASSERT_TRUE(Bis([&] { return haupt->isMaximized() && X().Rahmen(haupt->winId()) == arbeit; }))
            << Text(X().Rahmen(haupt->winId())).toStdString();
        // Else restored by the user and put at a size and place of the user's.
        if (!GetParam().maximiert) {
            ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, false, arbeit));
            ASSERT_TRUE(testhilfe::SetzeMitDerMaus(X(), haupt, arbeit.topLeft() + QPoint(89, 50), QSize(1040, 600)))
                << Text(X().Rahmen(haupt->winId())).toStdString();
        }
    }
    void TearDown() override
    {
        testhilfe::SchliesseAlleFenster(haupt);
        planung::SetzeWinampSpieler(nullptr, nullptr);
        Fensterregister::LeereRegister();
        basGlobal::SprachID = 1031;
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }
    template <typename Bedingung>
    static bool Bis(Bedingung b, int ms = 10000)
    {
        return QTest::qWaitFor(b, ms);
    }
    QString Name(const QString& was) const
    {
        return QStringLiteral("%1-%2-%3").arg(was, QString::fromLatin1(GetParam().kuerzel),
                                             GetParam().maximiert ? QStringLiteral("max") : QStringLiteral("normal"));
    }
    void Bild(const QString& was)
    {
        testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("bildschirm"), Name(was));
    }
    QRect Kindbereich() const { return Global(haupt->MdiArea()->viewport()); }
    // The main window in its normal state with the window itself at `ort`, as the X server has
    // it, framed whole in the work area: restored through the window manager where it is
    // maximised, then sized and put there by the user.
    bool HauptAuf(const QRect& ort)
    {
        const auto id = static_cast<uint32_t>(haupt->winId());
        if ((haupt->isMaximized() || X().Maximiert(id)) && !testhilfe::MaximiereWieNutzer(X(), haupt, false, arbeit))
            return false;
        const QRect rahmen = RuhigerRahmen(haupt);
        const QPoint rand = X().Ort(id).topLeft() - rahmen.topLeft();
        return testhilfe::SetzeMitDerMaus(X(), haupt, ort.topLeft() - rand, ort.size()) && arbeit.contains(X().Rahmen(id));
    }
    // The frame of a top-level window where the window manager comes to rest with it, once the
    // program knows that place too; empty when it never does.
    static QRect RuhigerRahmen(QWidget* w)
    {
        const auto z = testhilfe::BisRuhig(
            [w] { return std::make_pair(X().Rahmen(w->winId()), Global(w)); },
            [w](const std::pair<QRect, QRect>& r) { return !r.first.isEmpty() && X().Ort(w->winId()) == r.second; });
        return z ? z->first : QRect();
    }
    QMdiSubWindow* Rahmen(const QString& name) const
    {
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (s->widget() && s->widget()->objectName() == name && s->isVisible())
                return s;
        return nullptr;
    }
    // The active child window once a step opened a new one.
    QMdiSubWindow* NeuesKind(const std::function<void()>& schritt)
    {
        const QList<QMdiSubWindow*> vorher = haupt->MdiArea()->subWindowList();
        schritt();
        QMdiSubWindow* neu = nullptr;
        Bis([&] {
            for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
                if (!vorher.contains(s) && s->isVisible() && s->widget())
                    neu = s;
            return neu != nullptr;
        });
        // Placed where the area and the window's own placing come to rest.
        if (neu)
            (void)testhilfe::BisRuhig([neu] { return neu->geometry(); }, [](const QRect&) { return true; }, 150);
        return neu;
    }

    // A button is reachable when all of it lies in what the user sees of its window, or in a
    // scroll area that scrolls to it and whose view the user sees.
    static bool Erreichbar(const QAbstractButton* b, const QRect& sichtbar)
    {
        for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget())
            if (const auto* s = qobject_cast<const QScrollArea*>(p); s && s->widget() && s->widget()->isAncestorOf(b))
                return sichtbar.contains(Global(s->viewport()));
        return sichtbar.contains(Global(b));
    }
    // The window whole in its area, with every visible button reachable. A child window's area
    // is the child area, which lies in the main window, whose frame lies in the work area.
    void PruefeGanz(QWidget* fenster, const QString& was)
    {
        SCOPED_TRACE(was.toStdString());
        QRect bereich, ort;
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(fenster->parentWidget())) {
            bereich = Kindbereich();
            ort = Global(rahmen);
            // The main window's frame where the window manager's work comes to rest.
            const auto ruhig = testhilfe::BisRuhig([&] { return X().Rahmen(haupt->winId()); },
                                                   [&](const QRect& r) { return arbeit.contains(r); });
            const QRect haupt_ = ruhig ? *ruhig : X().Rahmen(haupt->winId());
            EXPECT_TRUE(arbeit.contains(haupt_)) << "main window " << Text(haupt_).toStdString();
        } else {
            fenster = fenster->window();
            // Framed, and the program knows where the window manager put it.
            ASSERT_TRUE(Bis([&] {
                return !X().Rahmen(fenster->winId()).isEmpty() && X().Ort(fenster->winId()) == Global(fenster);
            })) << "never framed";
            bereich = arbeit;
            // A window that the window manager framed partly outside the area is brought inside
            // by the program a round trip later: what counts is where it comes to rest, once the
            // program knows that place too (its buttons are measured from it).
            (void)Bis([&] {
                ort = X().Rahmen(fenster->winId());
                return bereich.contains(ort) && X().Ort(fenster->winId()) == Global(fenster);
            });
        }
        EXPECT_TRUE(bereich.contains(ort)) << Text(ort).toStdString() << " is not whole in "
                                           << Text(bereich).toStdString();
        const QRect sichtbar = bereich & ort;
        for (QAbstractButton* b : fenster->findChildren<QAbstractButton*>()) {
            if (b->isVisible()) {
                EXPECT_TRUE(Erreichbar(b, sichtbar))
                    << "button " << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\" at "
                    << Text(Global(b)).toStdString() << " out of reach in " << Text(sichtbar).toStdString();
            }
        }
    }

    frmMain* haupt = nullptr;
    QRect arbeit;
    winamp::FakeClock uhr;
    std::unique_ptr<winamp::FakePlayer> spieler;
};

// The list windows come whole into the child area: opened over a maximised list, from a stored
// place that lies outside, restored from maximised in a smaller area, and when the main window
// gets smaller. So does the play-log window, which keeps its size from one opening to the next.
TEST_P(Bildschirm, ListWindowsComeWholeIntoTheChildArea)
{
    QMdiSubWindow* alle = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuSucheAll")); });
    ASSERT_NE(alle, nullptr);
    alle->showMaximized();
    ASSERT_TRUE(Bis([&] { return alle->isMaximized(); }));
    QMdiSubWindow* suche = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuSucheQuickTitel")); });
    ASSERT_NE(suche, nullptr);
    auto* schnell = qobject_cast<frmSchnellSuche*>(suche->widget());
    ASSERT_NE(schnell, nullptr);
    for (const QString& text : {QStringLiteral("Love"), QStringLiteral("LOVE")}) {
        QMdiSubWindow* ergebnis = NeuesKind([&] {
            haupt->MdiArea()->setActiveSubWindow(suche);
            QLineEdit* feld = schnell->SuchText()->lineEdit();
            feld->setFocus();
            feld->selectAll();
            QTest::keyClicks(feld, text);
            QTest::keyClick(feld, Qt::Key_Return);
        });
        ASSERT_NE(ergebnis, nullptr) << text.toStdString();
        PruefeGanz(ergebnis->widget(), QStringLiteral("result ") + text);
    }
    Bild(QStringLiteral("listen-ueber-maximiert"));

    // A stored place below and right of the area.
    haupt->Befehl(QStringLiteral("mnuWindowCloseAll"));
    ASSERT_TRUE(Bis([&] { return haupt->MdiArea()->subWindowList().isEmpty(); }));
    const QRect flaeche = haupt->MdiArea()->viewport()->rect();
    const auto speichere = [](const char* fenster, const QRect& r) {
        DB().TitelDB.Execute("DELETE FROM tblUserFormDaten WHERE Formular = ?", {std::string(fenster)});
        DB().TitelDB.Execute(
            "INSERT INTO tblUserFormDaten (UserName, Formular, FormPos) VALUES ('Quilvaren', ?, ?)",
            {std::string(fenster), QStringLiteral("%1;%2;%3;%4")
                                       .arg(r.x() * 15)
                                       .arg(r.y() * 15)
                                       .arg(r.width() * 15)
                                       .arg(r.height() * 15)
                                       .toStdString()});
    };
    speichere("frmTitelliste", QRect(flaeche.width() - 300, flaeche.height() - 200, 694, 475));
    QMdiSubWindow* liste = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuSucheAll")); });
    ASSERT_NE(liste, nullptr);
    PruefeGanz(liste->widget(), QStringLiteral("list from a stored place"));
    EXPECT_EQ(liste->size(), QSize(694, 475));
    Bild(QStringLiteral("liste-gespeicherter-ort"));

    // Restored from maximised after the main window got smaller meanwhile; then smaller again
    // with the list in its normal state.
    liste->move(flaeche.width() - liste->width(), flaeche.height() - liste->height());
    liste->showMaximized();
    ASSERT_TRUE(Bis([&] { return liste->isMaximized(); }));
    ASSERT_TRUE(HauptAuf(QRect(40, 40, 900, 560)));
    liste->showNormal();
    ASSERT_TRUE(Bis([&] { return !liste->isMaximized(); }));
    EXPECT_TRUE(Bis([&] { return Kindbereich().contains(Global(liste)); }))
        << "restored from maximised at " << Text(Global(liste)).toStdString();
    PruefeGanz(liste->widget(), QStringLiteral("list restored from maximised"));
    liste->move(haupt->MdiArea()->viewport()->width() - liste->width(),
                haupt->MdiArea()->viewport()->height() - liste->height());
    // With its place given too: a bare resize after the window was maximised lets the window
    // manager frame it at the screen's corner, one border width outside the area.
    ASSERT_TRUE(HauptAuf(QRect(40, 40, 760, 480)));
    EXPECT_TRUE(Bis([&] { return Kindbereich().contains(Global(liste)); }))
        << "after the main window got smaller at " << Text(Global(liste)).toStdString();
    Bild(QStringLiteral("liste-hauptfenster-kleiner"));

    // The play-log window from a stored place past the area's right edge, twice.
    haupt->Befehl(QStringLiteral("mnuWindowCloseAll"));
    ASSERT_TRUE(Bis([&] { return haupt->MdiArea()->subWindowList().isEmpty(); }));
    ASSERT_TRUE(HauptAuf(QRect(40, 60, 1200, 640)));
    const QRect klein = haupt->MdiArea()->viewport()->rect();
    speichere("frmTitelAnzeige", QRect(klein.width() - 100, 10, 500, 300));
    QSize ersteGroesse;
    for (int mal = 1; mal <= 2; ++mal) {
        SCOPED_TRACE(mal);
        QMdiSubWindow* log = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele")); });
        ASSERT_NE(log, nullptr);
        auto* f = qobject_cast<frmTitelAnzeige*>(log->widget());
        ASSERT_TRUE(f && Bis([&] { return f->Geoeffnet(); }));
        QApplication::processEvents();
        EXPECT_TRUE(Bis([&] { return Kindbereich().contains(Global(log)); }))
            << "play-log window at " << Text(Global(log)).toStdString();
        PruefeGanz(f, QStringLiteral("play-log window"));
        if (mal == 1)
            ersteGroesse = log->size();
        else
            EXPECT_EQ(log->size(), ersteGroesse);
        Bild(QStringLiteral("statistik-gespeicherter-ort-%1").arg(mal));
        log->close();
        ASSERT_TRUE(Bis([&] { return haupt->MdiArea()->subWindowList().isEmpty(); }));
    }
}

// The planning dialog whole in the child area, with its buttons reachable, at every opening: at
// its design size, made smaller only by a child area that is smaller, never by a place stored at
// an earlier opening. Opened, closed by its own button, opened again, closed with all child
// windows, opened beside the list explorer; then the main window gets smaller and larger again.
TEST_P(Bildschirm, PlanningDialogIsWholeWithEveryButtonReachable)
{
    // At its design size where the area has room: as large as its controls, with a scroll bar
    // beside them where it scrolls; it scrolls only where the area is too small, and then takes
    // the area's whole width or height. The mode buttons beside the source and the dialog's own
    // buttons are in view without scrolling sideways where it does not scroll sideways.
    const auto soll = [&](QMdiSubWindow* plan) {
        QWidget* dialog = plan->widget();
        auto* rolle = dialog->findChild<QScrollArea*>(QStringLiteral("Rollflaeche"));
        if (!rolle)
            return plan->sizeHint().boundedTo(Kindbereich().size());
        const QSize rand = plan->size() - dialog->size();
        const int senkrecht = rolle->verticalScrollBar()->isVisible() ? rolle->verticalScrollBar()->width() : 0;
        const int waagrecht = rolle->horizontalScrollBar()->isVisible() ? rolle->horizontalScrollBar()->height() : 0;
        return (rolle->widget()->size() + rand + QSize(senkrecht, waagrecht)).boundedTo(Kindbereich().size());
    };
    const auto pruefeGroesse = [&](QMdiSubWindow* plan, const QString& was) {
        SCOPED_TRACE(was.toStdString());
        QWidget* dialog = plan->widget();
        auto* rolle = dialog->findChild<QScrollArea*>(QStringLiteral("Rollflaeche"));
        EXPECT_EQ(plan->size(), soll(plan)) << "frame " << Text(Global(plan)).toStdString() << " in "
                                            << Text(Kindbereich()).toStdString();
        if (rolle && rolle->horizontalScrollBar()->isVisible())
            return;
        const QRect sicht = rolle ? Global(rolle->viewport()) : Global(dialog);
        QList<QWidget*> knoepfe;
        for (QWidget* k : dialog->findChildren<QWidget*>(QStringLiteral("optPlanungsArt")))
            if (k->property("ControlIndex").toInt() == 1)
                knoepfe << k;
        for (const char* name : {"OKButton", "CancelButton", "chkTesten", "icbQuelle"})
            knoepfe << dialog->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_EQ(knoepfe.size(), 5);
        for (QWidget* k : knoepfe) {
            ASSERT_NE(k, nullptr);
            const QRect r = Global(k);
            EXPECT_TRUE(r.left() >= sicht.left() && r.right() <= sicht.right())
                << k->objectName().toStdString() << " at " << Text(r).toStdString() << " beside the view "
                << Text(sicht).toStdString();
        }
    };
    for (int mal = 1; mal <= 3; ++mal) {
        SCOPED_TRACE(mal);
        if (mal == 3) {
            QMdiSubWindow* explorer = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuListenExplorer")); });
            ASSERT_NE(explorer, nullptr);
            ASSERT_EQ(explorer->widget()->objectName(), QStringLiteral("frmExplorer"));
        }
        QMdiSubWindow* plan = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuPlayListMake")); });
        ASSERT_NE(plan, nullptr);
        ASSERT_EQ(plan->widget()->objectName(), QStringLiteral("frmAuswahlAuto"));
        PruefeGanz(plan->widget(), QStringLiteral("frmAuswahlAuto"));
        pruefeGroesse(plan, QStringLiteral("opening %1").arg(mal));
        Bild(QStringLiteral("planung-%1").arg(mal));
        if (mal == 3) {
            // Smaller, then as large as before: the dialog follows the area both ways.
            const QRect vorher = haupt->geometry();
            const bool maximiert = haupt->isMaximized();
            ASSERT_TRUE(HauptAuf(QRect(40, 40, 760, 480)));
            EXPECT_TRUE(Bis([&] { return Kindbereich().contains(Global(plan)); }));
            pruefeGroesse(plan, QStringLiteral("main window 760 x 480"));
            Bild(QStringLiteral("planung-hauptfenster-klein"));
            if (maximiert) {
                ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, true, arbeit));
            } else {
                ASSERT_TRUE(HauptAuf(vorher));
            }
            QApplication::processEvents();
            (void)Bis([&] { return plan->size() == soll(plan); });
            pruefeGroesse(plan, QStringLiteral("main window large again"));
            Bild(QStringLiteral("planung-hauptfenster-wieder-gross"));
        }
        QWidget* dialog = plan->widget();
        if (mal == 1)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        else
            haupt->Befehl(QStringLiteral("mnuWindowCloseAll"));
        // Gone, as it is for a user once the program has handled its closing.
        const QPointer<QWidget> weg(dialog);
        ASSERT_TRUE(Bis([&] { return !weg && haupt->MdiArea()->subWindowList().isEmpty(); }));
    }
}

// The main window leaves its maximised state by the title bar's button whole in the work area,
// its status bar above the panel: at the size it had before the user maximised it, or from its
// start state at its design size of 1180 x 760, made smaller where the area is smaller. A window
// the user left partly below the panel is brought whole into the work area at the restore, and
// the window manager keeps that place for the next one.
TEST_P(Bildschirm, MainWindowRestoredFromMaximisedIsWhole)
{
    const auto id = static_cast<uint32_t>(haupt->winId());
    QSize vorher(1180, 760);
    if (!GetParam().maximiert) {
        vorher = haupt->size();
        ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, true, arbeit));
    }
    ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, false, arbeit));
    // The window manager frames the window again once it has taken its size: the state to judge
    // is the one it comes to rest in.
    const QRect rahmen = RuhigerRahmen(haupt);
    ASSERT_FALSE(rahmen.isEmpty()) << "never came to rest: frame " << Text(X().Rahmen(id)).toStdString();
    EXPECT_TRUE(arbeit.contains(rahmen)) << "frame " << Text(rahmen).toStdString() << " in " << Text(arbeit).toStdString();
    EXPECT_TRUE(arbeit.contains(Global(haupt->statusBar())))
        << "status bar " << Text(Global(haupt->statusBar())).toStdString() << " in " << Text(arbeit).toStdString();
    const QSize rand = rahmen.size() - haupt->size();
    EXPECT_EQ(haupt->width(), std::min(vorher.width(), arbeit.width() - rand.width()));
    if (GetParam().maximiert)
        EXPECT_LE(haupt->height(), std::min(vorher.height(), arbeit.height() - rand.height()));
    else
        EXPECT_EQ(haupt->height(), vorher.height());
    Bild(QStringLiteral("hauptfenster-wiederhergestellt"));

    // Partly below the panel, at a size that fits.
    const QSize klein(900, 500);
    const QPoint unten(arbeit.left() + 120, arbeit.bottom() - 300);
    ASSERT_TRUE(testhilfe::SetzeMitDerMaus(X(), haupt, unten, klein)) << Text(X().Rahmen(id)).toStdString();
    ASSERT_FALSE(arbeit.contains(X().Rahmen(id)));
    QRect eingepasst;
    for (int mal = 1; mal <= 2; ++mal) {
        SCOPED_TRACE(mal);
        ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, true, arbeit));
        ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, false, arbeit));
        const auto ganz = testhilfe::BisRuhig([&] { return X().Rahmen(id); }, [&](const QRect& r) { return arbeit.contains(r); });
        ASSERT_TRUE(ganz) << "frame " << Text(X().Rahmen(id)).toStdString() << " in " << Text(arbeit).toStdString();
        EXPECT_EQ(haupt->size(), klein);
        EXPECT_EQ(ganz->left(), unten.x());
        EXPECT_EQ(ganz->bottom(), arbeit.bottom()) << "frame " << Text(*ganz).toStdString();
        if (mal == 2) {
            EXPECT_EQ(*ganz, eingepasst);
        }
        eingepasst = *ganz;
    }
}

// From its maximised start the main window is restored and sized by the user through the window
// manager, by the corner as soon as the restored frame is seen and by the edge without waiting
// for it: it stays whole in the work area, its title bar within reach, and keeps the user's place
// and size from one maximise and restore to the next.
TEST_P(Bildschirm, MainWindowKeepsTheUsersSizeFromItsMaximisedStart)
{
    if (!GetParam().maximiert) {
        ASSERT_TRUE(testhilfe::MaximiereWieNutzer(X(), haupt, true, arbeit));
    }
    testhilfe::PruefeGroesseDesNutzers(X(), haupt, arbeit);
    Bild(QStringLiteral("hauptfenster-groesse-nach-maximiertem-start"));
}

// The main window's restore takes the window's own place and the user's size: a place the user
// gave it and a size the user set right after a restore (at once, by the order of events) both
// come back at the next maximise and restore.
TEST_P(Bildschirm, MainWindowRestoresItsOwnPlaceAndTheUsersSize)
{
    const auto ruhig = [&] {
        const auto z = testhilfe::BisRuhig(
            [&] { return std::make_tuple(X().Rahmen(haupt->winId()), X().Ort(haupt->winId()), Global(haupt), haupt->isMaximized()); },
            [&](const std::tuple<QRect, QRect, QRect, bool>& z) { return !std::get<0>(z).isEmpty() && std::get<1>(z) == std::get<2>(z); });
        return z ? std::get<0>(*z) : QRect();
    };
    const auto maximiere = [&](bool an) {
        X().Maximiere(static_cast<uint32_t>(haupt->winId()), an);
        return Bis([&] { return haupt->isMaximized() == an && (!an || X().Rahmen(haupt->winId()) == arbeit); });
    };
    if (GetParam().maximiert) {
        ASSERT_TRUE(maximiere(false));
    }
    const auto id = static_cast<uint32_t>(haupt->winId());
    // The user sizes the window by its corner and drags it to a place of its own (as with Alt
    // held), where it is whole.
    const QPoint ort(arbeit.left() + 89, arbeit.top() + 50);
    const QSize groesse(1000, 560);
    ASSERT_TRUE(testhilfe::SetzeMitDerMaus(X(), haupt, ort, groesse))
        << "frame " << Text(X().Rahmen(id)).toStdString() << ", window " << haupt->width() << "x" << haupt->height();
    for (int mal = 1; mal <= 2; ++mal) {
        SCOPED_TRACE(mal);
        ASSERT_TRUE(maximiere(true));
        ASSERT_TRUE(maximiere(false));
        const QRect r = ruhig();
        EXPECT_EQ(r.topLeft(), ort) << "frame " << Text(r).toStdString();
        EXPECT_EQ(haupt->size(), groesse);
        Bild(QStringLiteral("hauptfenster-eigener-ort-%1").arg(mal));
    }

    // A notice of a place where the window is not (as Qt reads a window manager's answer half
    // done: the maximised window's place with the size of before) is not the window's own place.
    const QPoint maximiertOrt = arbeit.topLeft() + QPoint(0, 19);
    X().MeldeOrt(static_cast<uint32_t>(haupt->winId()), QRect(maximiertOrt, haupt->size()));
    ASSERT_TRUE(Bis([&] { return haupt->geometry().topLeft() == maximiertOrt; }));
    ASSERT_TRUE(maximiere(true));
    ASSERT_TRUE(maximiere(false));
    const QRect nachMeldung = ruhig();
    EXPECT_EQ(nachMeldung.topLeft(), ort) << "frame " << Text(nachMeldung).toStdString() << " after a notice of the place ("
                                          << maximiertOrt.x() << "," << maximiertOrt.y() << ")";

    // A size the user sets as soon as the restore is seen, while the window manager may still be
    // at work, is the user's.
    ASSERT_TRUE(maximiere(true));
    const QSize nutzer(groesse.width() - 120, groesse.height() - 90);
    X().Maximiere(id, false);
    ASSERT_TRUE(Bis([&] { return !haupt->isMaximized(); }));
    ASSERT_TRUE(X().Ziehe(id, testhilfe::XSchirm::Kante::UntenRechts, QPoint(-120, -90)));
    ASSERT_TRUE(Bis([&] { return haupt->size() == nutzer; })) << haupt->width() << "x" << haupt->height();
    ASSERT_FALSE(ruhig().isEmpty());
    ASSERT_TRUE(maximiere(true));
    ASSERT_TRUE(maximiere(false));
    const QRect r = ruhig();
    EXPECT_EQ(haupt->size(), nutzer) << haupt->width() << "x" << haupt->height();
    EXPECT_EQ(r.topLeft(), ort) << "frame " << Text(r).toStdString();
    Bild(QStringLiteral("hauptfenster-groesse-des-nutzers"));

    // A place the program gives the window is the window manager's to keep as well.
    const QPoint versatz = X().Ort(id).topLeft() - X().Rahmen(id).topLeft();
    const QPoint gegeben(arbeit.left() + 140, arbeit.top() + 90);
    haupt->setGeometry(QRect(gegeben + versatz, haupt->size()));
    ASSERT_TRUE(Bis([&] { return X().Rahmen(id).topLeft() == gegeben; })) << "frame " << Text(X().Rahmen(id)).toStdString();
    ASSERT_TRUE(maximiere(true));
    ASSERT_TRUE(maximiere(false));
    const QRect nachProgramm = ruhig();
    EXPECT_EQ(nachProgramm.topLeft(), gegeben) << "frame " << Text(nachProgramm).toStdString();
    EXPECT_EQ(haupt->size(), nutzer) << haupt->width() << "x" << haupt->height();
}

// Every child window that keeps its place opens where it was left, at every opening, from the
// first on, which has no stored place yet: closed by Ctrl+F4, by its frame's close button and with
// all child windows, then put elsewhere by the user. Windows stored with their size come back at
// that size, the others at their own; a list of the SQL search shares the title list's place. The
// list explorer stays where it is docked, and the scan window, a window of its own, comes back
// where it was and where the user put it.
TEST_P(Bildschirm, ChildWindowsKeepTheirPlaceAtEveryOpening)
{
    const qint64 sammel = listen::ListenDaten(DB().TitelDB).NeueListe();
    grids::TrageInListeEin(DB().TitelDB, sammel, {1, 2}, false);
    struct Kind {
        const char* name;
        bool mitGroesse;
        std::function<void()> oeffne;
    };
    const auto befehl = [&](const char* b) { return [this, b] { haupt->Befehl(QString::fromUtf8(b)); }; };
    // A key as the user types it: to the main window once it is active, where it has the focus.
    const auto taste = [&](Qt::Key k, QWidget* sonst) {
        haupt->activateWindow();
        EXPECT_TRUE(Bis([&] { return QApplication::activeWindow() == haupt; })) << "the main window is not active";
        QWidget* fokus = QApplication::focusWidget();
        QTest::keyClick(fokus && fokus->window() == haupt ? fokus : sonst, k, Qt::ControlModifier);
    };
    const std::vector<Kind> kinder{
        {"frmTitelliste", true, [&] { taste(Qt::Key_T, haupt); }},
        {"frmBewertungenSuchen", false, befehl("mnuSucheBewertungen")},
        {"frmVTabsBearbeiten", true, befehl("mnuTabsInterpreten")},
        {"frmTitelAnzeige", true, befehl("mnuStatistikTitelAbspiele")},
        {"frmSammelListe", true, [sammel] { ListenModul::ZeigeSammelListe(sammel); }},
    };
    // Closed by Ctrl+F4, by the frame's close button, with all child windows, and so on.
    const auto schliesse = [&](QMdiSubWindow* r, int mal) {
        if (mal % 3 == 1) {
            haupt->MdiArea()->setActiveSubWindow(r);
            QWidget* fokus = QApplication::focusWidget();
            QTest::keyClick(fokus && r->isAncestorOf(fokus) ? fokus : r->widget(), Qt::Key_F4, Qt::ControlModifier);
        } else if (mal % 3 == 2) {
            r->close();   // what the frame's close button does
        } else {
            haupt->Befehl(QStringLiteral("mnuWindowCloseAll"));
        }
    };
    constexpr int kVerschoben = 4;   // the opening at which the user puts the window elsewhere
    for (const Kind& k : kinder) {
        const QString name = QString::fromUtf8(k.name);
        SCOPED_TRACE(k.name);
        QRect soll;
        for (int mal = 1; mal <= kVerschoben + 1; ++mal) {
            SCOPED_TRACE(mal);
            QMdiSubWindow* r = NeuesKind(k.oeffne);
            ASSERT_NE(r, nullptr);
            ASSERT_EQ(r->widget()->objectName(), name);
            QApplication::processEvents();
            if (mal == 1)
                soll = r->geometry();
            else
                EXPECT_EQ(r->geometry(), soll) << Text(r->geometry()).toStdString() << " against " << Text(soll).toStdString();
            if (mal == kVerschoben) {
                // Left somewhere else by the user, and larger where it keeps its size and the
                // area has room.
                const QRect flaeche = haupt->MdiArea()->viewport()->rect();
                if (k.mitGroesse)
                    soll.setSize((soll.size() + QSize(40, 30)).boundedTo(flaeche.size()).expandedTo(soll.size()));
                soll.moveTo(std::max(0, std::min(soll.x() + 37, flaeche.width() - soll.width())),
                            std::max(0, std::min(soll.y() + 23, flaeche.height() - soll.height())));
                r->setGeometry(soll);
                ASSERT_TRUE(Bis([&] { return r->geometry() == soll; })) << Text(r->geometry()).toStdString();
            }
            Bild(QStringLiteral("kind-%1-%2").arg(name).arg(mal));
            schliesse(r, mal);
            ASSERT_TRUE(Bis([&] { return Rahmen(name) == nullptr; })) << "did not close";
        }
    }
    // The list explorer, docked without a frame: taken away by its command twice, then with all
    // child windows.
    QRect explorerOrt;
    for (int mal = 1; mal <= 3; ++mal) {
        SCOPED_TRACE(mal);
        haupt->Befehl(QStringLiteral("mnuListenExplorer"));
        QMdiSubWindow* r = nullptr;
        ASSERT_TRUE(Bis([&] { return (r = Rahmen(QStringLiteral("frmExplorer"))) != nullptr; }));
        QApplication::processEvents();
        if (mal == 1)
            explorerOrt = r->geometry();
        else
            EXPECT_EQ(r->geometry(), explorerOrt) << Text(r->geometry()).toStdString();
        Bild(QStringLiteral("kind-frmExplorer-%1").arg(mal));
        haupt->Befehl(mal < 3 ? QStringLiteral("mnuListenExplorer") : QStringLiteral("mnuWindowCloseAll"));
        ASSERT_TRUE(Bis([&] { return Rahmen(QStringLiteral("frmExplorer")) == nullptr; }));
    }

    // The title list of an SQL search takes the place the last title list left.
    QMdiSubWindow* liste = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuSucheAll")); });
    ASSERT_NE(liste, nullptr);
    const QRect gelassen = liste->geometry().translated(-11, -7);
    liste->setGeometry(gelassen);
    liste->close();
    ASSERT_TRUE(Bis([&] { return Rahmen(QStringLiteral("frmTitelliste")) == nullptr; }));
    haupt->SetzeModalAnzeige([](QWidget* w) { w->setProperty("SetzeSQLString", QStringLiteral("TitelID < 50")); });
    QMdiSubWindow* sql = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuSucheSQL")); });
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(sql->geometry(), gelassen) << Text(sql->geometry()).toStdString();
    Bild(QStringLiteral("kind-sql-liste"));
    sql->close();

    // The scan window, where it first opened, then put elsewhere by the user.
    QPoint scanOrt;
    for (int mal = 1; mal <= 4; ++mal) {
        SCOPED_TRACE(mal);
        haupt->Befehl(QStringLiteral("mnuDBmp3suchen"));
        QWidget* scan = nullptr;
        ASSERT_TRUE(Bis([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmMusikDatenSuchen") && w->isVisible())
                    scan = w;
            return scan != nullptr;
        }));
        const QRect r = RuhigerRahmen(scan);
        ASSERT_FALSE(r.isEmpty());
        if (mal == 1)
            scanOrt = r.topLeft();
        else
            EXPECT_EQ(r.topLeft(), scanOrt) << Text(r).toStdString();
        if (mal == 2) {
            scanOrt = r.topLeft() + QPoint(arbeit.right() - r.right() > 40 ? 31 : -31, arbeit.bottom() - r.bottom() > 40 ? 19 : -19);
            X().SetzeWieNutzer(static_cast<uint32_t>(scan->winId()), scanOrt);
            ASSERT_TRUE(Bis([&] { return X().Rahmen(scan->winId()).topLeft() == scanOrt && X().Ort(scan->winId()) == Global(scan); }));
        }
        Bild(QStringLiteral("scanfenster-%1").arg(mal));
        const QPointer<QWidget> weg(scan);
        scan->close();
        ASSERT_TRUE(Bis([&] { return !weg || !weg->isVisible(); }));
        // Gone, as it is for a user once the program has handled its closing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Kept dialogs open where they belong at every opening: the range searches where they first
// opened while no place is stored (closed by cancel and by Escape, which store none), then at their
// stored place, closed by cancel, by Escape and by the close box (which stores the place and ends
// the dialog); the SQL condition dialog centred on its owner, closed by cancel, by OK and by the
// close box.
TEST_P(Bildschirm, DialogsOpenWhereTheyBelongAtEveryOpening)
{
    const auto modal = [&](const QString& befehl, const QString& bild, const std::function<void(QWidget*)>& schliesse) {
        QRect rahmen, besitzer;
        bool gesehen = false;
        testhilfe::Sobald(
            [] {
                QWidget* d = QApplication::activeModalWidget();
                return d && d->isVisible() && !X().Rahmen(d->winId()).isEmpty();
            },
            [&] {
                QWidget* d = QApplication::activeModalWidget();
                rahmen = RuhigerRahmen(d);
                besitzer = X().Rahmen(haupt->winId());
                Bild(QStringLiteral("%1-%2").arg(d->objectName(), bild));
                gesehen = true;
                schliesse(d);
            },
            befehl.toStdString());
        haupt->Befehl(befehl);
        EXPECT_TRUE(Bis([&] { return gesehen && QApplication::activeModalWidget() == nullptr; }));
        // A dialog closed by its close box is gone, as it is for a user once the program has
        // handled its closing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A list the search opened.
        haupt->Befehl(QStringLiteral("mnuWindowCloseAll"));
        return std::make_pair(rahmen, besitzer);
    };
    const QPoint gespeichert(arbeit.left() + 210, arbeit.top() + 130);
    const auto knopf = [](QWidget* d, const char* name, int index) {
        for (QPushButton* b : d->findChildren<QPushButton*>(QString::fromLatin1(name)))
            if (b->property("ControlIndex").toInt() == index)
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    for (const char* name : {"frmZeitfelderSuchen", "frmZahlenFelderSuchen"}) {
        SCOPED_TRACE(name);
        const QString befehl = QString::fromLatin1(name) == QLatin1String("frmZeitfelderSuchen") ? QStringLiteral("mnuSucheZeitfelder")
                                                                                               : QStringLiteral("mnuSucheZahlenfelder");
        // No place stored: kept and shown again where it first opened, then ended by its close
        // box, which stores that place, and opened anew there.
        QPoint erster;
        for (int mal = 1; mal <= 5; ++mal) {
            SCOPED_TRACE(mal);
            const QRect r = modal(befehl, QStringLiteral("ohne-ort-%1").arg(mal), [&](QWidget* d) {
                if (mal == 2)
                    QTest::keyClick(d, Qt::Key_Escape);
                else if (mal >= 4)
                    d->close();
                else
                    knopf(d, "cmdAktion", 0)->click();
            }).first;
            ASSERT_FALSE(r.isEmpty());
            if (mal == 1) {
                erster = r.topLeft();
            } else {
                EXPECT_EQ(r.topLeft(), erster) << Text(r).toStdString();
            }
            if (mal == 3) {
                ASSERT_TRUE(DB().TitelDB.OpenRecordset("SELECT FormPos FROM tblUserFormDaten WHERE Formular = '" +
                                                       std::string(name) + "'")
                                .Eof())
                    << "cancel stored a place";
            }
        }
        // A place of the user's own stored.
        DB().TitelDB.Execute("UPDATE tblUserFormDaten SET FormPos = ? WHERE Formular = ?",
                             {QStringLiteral("%1;%2;0;0").arg(gespeichert.x() * 15).arg(gespeichert.y() * 15).toStdString(),
                              std::string(name)});
        for (int mal = 1; mal <= 4; ++mal) {
            SCOPED_TRACE(mal);
            const QRect r = modal(befehl, QString::number(mal), [&](QWidget* d) {
                if (mal == 1 || mal == 4)
                    knopf(d, "cmdAktion", 0)->click();
                else if (mal == 2)
                    QTest::keyClick(d, Qt::Key_Escape);
                else
                    d->close();
            }).first;
            EXPECT_EQ(r.topLeft(), gespeichert) << Text(r).toStdString();
        }
    }
    for (int mal = 1; mal <= 4; ++mal) {
        SCOPED_TRACE(mal);
        const auto [r, besitzer] = modal(QStringLiteral("mnuSucheSQL"), QString::number(mal), [&](QWidget* d) {
            if (mal == 1 || mal == 4) {
                knopf(d, "cndAktion", 0)->click();
            } else if (mal == 2) {
                d->setProperty("SetzeSQLString", QStringLiteral("TitelID < 5"));
                knopf(d, "cndAktion", 1)->click();
            } else {
                d->close();
            }
        });
        ASSERT_FALSE(r.isEmpty());
        const QPoint abstand = r.center() - besitzer.center();
        // Within two pixels: before the window manager has framed the dialog, its frame is taken
        // from another window's, whose title bar may differ by a few pixels.
        const int spiel = 2;
        EXPECT_LE(std::abs(abstand.x()), spiel) << Text(r).toStdString() << " on " << Text(besitzer).toStdString();
        EXPECT_LE(std::abs(abstand.y()), spiel) << Text(r).toStdString() << " on " << Text(besitzer).toStdString();
        EXPECT_TRUE(arbeit.contains(r));
    }
}

// Every text the player window draws stands out from its face by at least 4.5:1, measured on the
// screen: the strongest pixel of the text against the colour behind it.
TEST_P(Bildschirm, PlayerTextsAreReadable)
{
    // Every title has its file, so the player asks nothing about missing ones.
    for (int id = 1; id <= 300; ++id) {
        const QString datei = Pfad(QStringLiteral("T%1.mp3").arg(id));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        DB().TitelDB.Execute("UPDATE tblTitel SET VollerPfad = ? WHERE TitelID = ?", {datei.toStdString(), id});
    }
    DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES ('mit Datei', ?, 1)",
                         {std::string("state\r\nWHERE tblTitel.TitelID <= 20")});
    basTools::SetzeOption(21, QString::fromStdString(DB().TitelDB.OpenRecordset(
        "SELECT MAX(CrossqueryID) FROM tblCrossquery", {}, jet::LockType::ReadOnly)[0].GetValue().AsText()));
    basTools::SetzeOption(28, 1);
    haupt->Befehl(QStringLiteral("ZumMixer"));
    frmZQFlashPlayer* p = nullptr;
    QLabel* info = nullptr;
    ASSERT_TRUE(Bis([&] {
        p = frmZQFlashPlayer::Geladen();
        if (!p || !p->isVisible() || X().Rahmen(p->winId()).isEmpty())
            return false;
        for (QLabel* l : p->findChildren<QLabel*>())
            if (l->isVisible() &&
                (l->text().startsWith(QLatin1String("Vorausgeplant")) || l->text().startsWith(QLatin1String("Planned ahead"))))
                info = l;
        return info != nullptr;
    }, 20000)) << "no status line of the planning: " << [&] {
        QStringList t;
        if (p)
            for (QLabel* l : p->findChildren<QLabel*>())
                t << l->text();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                t << QStringLiteral("[%1]").arg(w->objectName());
        return t.join(QStringLiteral(" | ")).toStdString();
    }();
    ASSERT_FALSE(RuhigerRahmen(p).isEmpty());
    QApplication::processEvents();
    const QString datei = testhilfe::SpeichereBildschirm(QStringLiteral("bildschirm"), Name(QStringLiteral("player-texte")));
    const QImage bild = QImage(datei).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(bild.isNull());
    const auto helligkeit = [](QRgb c) {
        const auto kanal = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * kanal(qRed(c)) + 0.7152 * kanal(qGreen(c)) + 0.0722 * kanal(qBlue(c));
    };
    const auto kontrast = [&](QRgb a, QRgb b) {
        const double x = helligkeit(a), y = helligkeit(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    };
    // The colour most of the rectangle has is behind the text; the pixel that differs most from
    // it is the text's own colour. A ground drawn as a gradient (a box, a button) has a colour of
    // its own in each row: the text counts against the lightest, or darkest, of the rows it lies
    // on, where it stands out least.
    const auto meiste = [](const std::map<QRgb, int>& zahl) {
        QRgb farbe = 0;
        int meist = -1;
        for (const auto& [f, n] : zahl)
            if (n > meist) {
                meist = n;
                farbe = f;
            }
        return farbe;
    };
    const auto miss = [&](const QRect& global) {
        const QRect r = global & bild.rect();
        std::map<QRgb, int> zahl;
        std::vector<std::map<QRgb, int>> zeilen;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            zeilen.emplace_back();
            for (int x = r.left(); x <= r.right(); ++x) {
                ++zahl[bild.pixel(x, y)];
                ++zeilen.back()[bild.pixel(x, y)];
            }
        }
        const QRgb grund = meiste(zahl);
        QRgb text = grund;
        for (const auto& [farbe, n] : zahl)
            if (kontrast(grund, farbe) > kontrast(grund, text))
                text = farbe;
        double schwaechste = kontrast(grund, text);
        for (const std::map<QRgb, int>& zeile : zeilen) {
            // The row's ground is the shade of the ground most of it has, not the text where it
            // fills most of the row (a letter's bar).
            std::map<QRgb, int> grundfarben;
            bool mitText = false;
            for (const auto& [farbe, n] : zeile) {
                if (kontrast(grund, farbe) < 1.5)
                    grundfarben[farbe] = n;
                mitText = mitText || kontrast(grund, farbe) >= 2.0;
            }
            if (mitText && !grundfarben.empty())
                schwaechste = std::min(schwaechste, kontrast(meiste(grundfarben), text));
        }
        return schwaechste;
    };
    struct Gemessen {
        QString was;
        QRect wo;
    };
    QList<Gemessen> texte;
    const auto global = [](const QWidget* w, const QRect& r) { return QRect(w->mapToGlobal(r.topLeft()), r.size()); };
    for (QWidget* w : p->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().trimmed().isEmpty()) {
            texte.append({l->text(), global(l, l->contentsRect())});
        } else if (auto* c = qobject_cast<QCheckBox*>(w); c && !c->text().isEmpty()) {
            QStyleOptionButton o;
            o.initFrom(c);
            o.text = c->text();
            texte.append({c->text(), global(c, c->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, c))});
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            QStyleOptionGroupBox o;
            o.initFrom(g);
            o.text = g->title();
            o.subControls = QStyle::SC_GroupBoxLabel;
            texte.append({g->title(), global(g, g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g))});
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && !qobject_cast<QCheckBox*>(w)) {
            texte.append({b->text(), global(b, b->rect().adjusted(4, 4, -4, -4))});
        } else if (auto* liste = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < liste->count(); ++i)
                texte.append({liste->item(i)->text(), global(liste->viewport(), liste->visualItemRect(liste->item(i)))});
        } else if (auto* k = qobject_cast<QComboBox*>(w); k && !k->currentText().isEmpty()) {
            // The text only, where the style draws it in the edit field: the box's rim and
            // arrow, which stand out more, would count as the text otherwise (the rating rows'
            // on/off boxes are hardly wider than their text).
            QStyleOptionComboBox o;
            o.initFrom(k);
            const QRect feld = k->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, k);
            const QFontMetrics m(k->font());
            const QRect text = QStyle::alignedRect(k->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                                   QSize(m.horizontalAdvance(k->currentText()), m.height()),
                                                   feld.adjusted(1, 0, -1, 0)) & feld;
            texte.append({k->currentText(), global(k, text)});
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            texte.append({s->text(), global(s, s->rect().adjusted(3, 3, -20, -3))});
        }
    }
    ASSERT_GT(texte.size(), 10);
    bool infoGemessen = false;
    for (const Gemessen& t : texte) {
        const double k = miss(t.wo);
        EXPECT_GE(k, 4.5) << "\"" << t.was.toStdString() << "\" at " << Text(t.wo).toStdString() << ": " << k << ":1";
        infoGemessen = infoGemessen || t.was == info->text();
    }
    EXPECT_TRUE(infoGemessen);
    p->close();
    ASSERT_TRUE(Bis([] { return frmZQFlashPlayer::Geladen() == nullptr; }));
}

// The play-log window keeps the size and place the user left it at: opened, closed by its frame,
// opened again and closed with all child windows, then opened beside the list explorer.
TEST_P(Bildschirm, PlayLogKeepsItsSizeFromOneOpeningToTheNext)
{
    QRect erster;
    for (int mal = 1; mal <= 3; ++mal) {
        SCOPED_TRACE(mal);
        if (mal == 3) {
            ASSERT_NE(NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuListenExplorer")); }), nullptr);
        }
        QMdiSubWindow* log = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele")); });
        ASSERT_NE(log, nullptr);
        auto* f = qobject_cast<frmTitelAnzeige*>(log->widget());
        ASSERT_TRUE(f && Bis([&] { return f->Geoeffnet(); }));
        PruefeGanz(f, QStringLiteral("play-log window"));
        // Beside the docked explorer it keeps its size; a place under the explorer moves beside it.
        const QRect erwartet = mal < 3 ? erster : erster.translated(std::max(0, 3500 / 15 - erster.x()), 0);
        if (mal == 1)
            erster = log->geometry();
        else
            EXPECT_EQ(log->geometry(), erwartet) << Text(log->geometry()).toStdString() << " after "
                                                 << Text(erster).toStdString();
        Bild(QStringLiteral("statistik-%1").arg(mal));
        if (mal == 1)
            log->close();
        else
            haupt->Befehl(QStringLiteral("mnuWindowCloseAll"));
        ASSERT_TRUE(Bis([&] { return Rahmen(QStringLiteral("frmTitelAnzeige")) == nullptr; }));
    }
}

// The legend opens beside the top right of its play-log window, in the work area, and covers
// neither the main window's menus and toolbar nor the play-log's toolbars with their date fields.
TEST_P(Bildschirm, LegendOpensByItsPlayLogWindow)
{
    QMdiSubWindow* log = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele")); });
    ASSERT_NE(log, nullptr);
    auto* statistik = qobject_cast<frmTitelAnzeige*>(log->widget());
    ASSERT_TRUE(statistik && Bis([&] { return statistik->Geoeffnet(); }));
    statistik->Werkzeug(QStringLiteral("Legende"));
    QWidget* legende = nullptr;
    ASSERT_TRUE(Bis([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmVorrangFarben") && w->isVisible())
                legende = w;
        return legende && !X().Rahmen(legende->winId()).isEmpty() && X().Ort(legende->winId()) == Global(legende);
    }));
    const QRect ort = X().Rahmen(legende->winId());
    EXPECT_TRUE(arbeit.contains(ort)) << Text(ort).toStdString();
    QList<QWidget*> frei{haupt->menuBar()};
    for (QToolBar* t : haupt->findChildren<QToolBar*>())
        if (t->isVisible())
            frei << t;
    QList<QToolBar*> leisten = statistik->findChildren<QToolBar*>();
    ASSERT_GE(leisten.size(), 2);
    int unterLeisten = 0;
    for (QToolBar* t : leisten) {
        frei << t;
        unterLeisten = std::max(unterLeisten, Global(t).bottom());
    }
    for (QWidget* w : frei)
        EXPECT_FALSE(ort.intersects(Global(w))) << "covers " << w->objectName().toStdString() << " at "
                                                << Text(Global(w)).toStdString() << " from " << Text(ort).toStdString();
    // By the top right of the window's chart.
    const QRect fenster = Global(statistik);
    EXPECT_LE(ort.right(), fenster.right());
    EXPECT_GE(ort.right(), fenster.right() - 40) << Text(ort).toStdString() << " by " << Text(fenster).toStdString();
    EXPECT_GT(ort.top(), unterLeisten);
    EXPECT_LE(ort.top(), unterLeisten + 40) << Text(ort).toStdString() << " under " << unterLeisten;
    Bild(QStringLiteral("legende-erste-oeffnung"));
}

// The legend stays on top of the program's windows, but a modal dialog opened while it is open
// (the combined search, Ctrl+K) is not covered by it; once the dialog is gone the legend is back
// on top where it was.
TEST_P(Bildschirm, LegendStepsBehindAModalDialog)
{
    QMdiSubWindow* log = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele")); });
    ASSERT_NE(log, nullptr);
    auto* statistik = qobject_cast<frmTitelAnzeige*>(log->widget());
    ASSERT_TRUE(statistik && Bis([&] { return statistik->Geoeffnet(); }));
    statistik->Werkzeug(QStringLiteral("Legende"));
    QWidget* legende = nullptr;
    ASSERT_TRUE(Bis([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmVorrangFarben") && w->isVisible())
                legende = w;
        return legende && !X().Rahmen(legende->winId()).isEmpty();
    }));
    // In the middle of the screen, where a dialog opens.
    // Moved there once the window manager has put it there (its frame's corner within a title
    // bar of the place asked for): it opens by its play-log window, which may be near the middle
    // already.
    const QPoint mitte = arbeit.center() - QPoint(legende->width() / 2, legende->height() / 2);
    legende->move(mitte);
    ASSERT_TRUE(Bis([&] {
        const QRect r = X().Rahmen(legende->winId());
        return r.contains(arbeit.center()) && (r.topLeft() - mitte).manhattanLength() <= 30 &&
               X().Ort(legende->winId()) == Global(legende);
    })) << Text(X().Rahmen(legende->winId())).toStdString();
    const QRect ort = X().Rahmen(legende->winId());
    const auto ueber = [](WId oben, WId unten) {
        const QList<uint32_t> s = X().Stapel();
        return s.contains(static_cast<uint32_t>(oben)) && s.indexOf(static_cast<uint32_t>(oben)) > s.indexOf(static_cast<uint32_t>(unten));
    };
    // A button is covered by any window stacked above its dialog whose frame overlaps it.
    const auto bedeckt = [](const QAbstractButton* b, WId dialog) {
        const QList<uint32_t> s = X().Stapel();
        for (qsizetype i = s.indexOf(static_cast<uint32_t>(dialog)) + 1; i > 0 && i < s.size(); ++i)
            if (X().Rahmen(s.at(i)).intersects(Global(b)))
                return true;
        return false;
    };
    bool gesehen = false;
    testhilfe::Sobald(
        [] {
            QWidget* d = QApplication::activeModalWidget();
            return d && d->isVisible() && !X().Rahmen(d->winId()).isEmpty();
        },
        [&] {
            QWidget* d = QApplication::activeModalWidget();
            gesehen = true;
            const QList<QAbstractButton*> knoepfe = d->findChildren<QAbstractButton*>();
            const auto frei = [&] {
                for (QAbstractButton* b : knoepfe)
                    if (b->isVisible() && bedeckt(b, d->winId()))
                        return false;
                return true;
            };
            EXPECT_TRUE(Bis(frei)) << "the legend covers the buttons of " << d->objectName().toStdString();
            EXPECT_TRUE(Bis([&] { return ueber(d->winId(), legende->winId()); }));
            Bild(QStringLiteral("legende-und-kombisuche"));
            d->close();
        },
        "the combined search");
    haupt->Befehl(QStringLiteral("mnuSucheKombi"));
    ASSERT_TRUE(Bis([&] { return gesehen && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(Bis([&] { return ueber(legende->winId(), haupt->winId()); })) << "the legend did not come back on top";
    EXPECT_TRUE(legende->isVisible());
    EXPECT_EQ(X().Rahmen(legende->winId()), ort) << Text(X().Rahmen(legende->winId())).toStdString();
    Bild(QStringLiteral("legende-wieder-oben"));
}

// Every window and dialog of the program, opened as a user opens it: by the menus and the
// toolbar keys of the main window, of a title list and of the play-log window. Each is checked
// and pictured once the window manager has framed it, then closed.
TEST_P(Bildschirm, EveryWindowIsWholeWithEveryButtonReachable)
{
    QStringList gesehen;
    // Checks each window that a step opens: the modal ones while they are open, the others after.
    // `auchModal` names a dialog that the new window opens on its own a moment later: the step is
    // done once that has been seen too. A dialog that still comes while the windows are checked
    // is answered as well.
    const auto oeffne = [&](const QString& was, const QString& erwartet, const std::function<void()>& schritt,
                            const QString& auchModal = {}) {
        SCOPED_TRACE(was.toStdString());
        QStringList modal;
        testhilfe::Fensterschritt fenster(
            haupt->MdiArea(), [](QWidget* w) { return !X().Rahmen(w->winId()).isEmpty(); },
            [&](QWidget* m, const QString& name) {
                modal << name;
                PruefeGanz(m, was + QLatin1Char('/') + name);
                Bild(was + QLatin1Char('-') + name);
            });
        fenster.Laufe(schritt);
        const auto neueFenster = [&] { return fenster.Neue(); };
        const auto da = [&] {
            if (QApplication::activeModalWidget() || (!auchModal.isEmpty() && !modal.contains(auchModal)))
                return false;
            if (erwartet.isEmpty())
                return !modal.isEmpty() || !neueFenster().isEmpty();
            if (modal.contains(erwartet))
                return true;
            for (QWidget* w : neueFenster())
                if (w->objectName() == erwartet)
                    return true;
            return false;
        };
        EXPECT_TRUE(Bis(da, 20000)) << "no window " << erwartet.toStdString() << " " << auchModal.toStdString() << [&] {
            QStringList offen;
            for (QWidget* w : neueFenster())
                offen << w->objectName();
            if (QWidget* m = QApplication::activeModalWidget())
                offen << QStringLiteral("modal ") + QString::fromLatin1(m->metaObject()->className());
            return QStringLiteral(" (seen: %1; open: %2)").arg(modal.join(QLatin1Char(',')), offen.join(QLatin1Char(','))).toStdString();
        }();
        QApplication::processEvents();
        for (QWidget* w : neueFenster()) {
            const QString name = w->objectName();
            gesehen << name;
            PruefeGanz(w, was + QLatin1Char('/') + name);
            Bild(was + QLatin1Char('-') + name);
            testhilfe::Fensterschritt::Schliesse(w);
        }
        EXPECT_TRUE(Bis([&] { return neueFenster().isEmpty(); })) << "a window did not close";
        fenster.Halte();
        gesehen << modal;
    };
    const auto befehl = [&](const char* name, const char* fenster) {
        oeffne(QString::fromUtf8(name), QString::fromUtf8(fenster), [&, name] { haupt->Befehl(QString::fromUtf8(name)); });
    };

    // The main window's own commands.
    befehl("mnuSucheAll", "frmTitelliste");
    befehl("mnuSucheBewertungen", "frmBewertungenSuchen");
    befehl("mnuSucheQuickTitel", "frmSchnellSuche");
    befehl("mnuPlayListMake", "frmAuswahlAuto");
    befehl("mnuStatistikTitelAbspiele", "frmTitelAnzeige");
    befehl("mnuListenExplorer", "frmExplorer");
    for (const char* tabelle : {"mnuTabsInterpreten", "mnuTabsKomponisten", "mnuTabsAlben", "mnuTabsGenres"})
        befehl(tabelle, "frmVTabsBearbeiten");
    befehl("mnuDBmp3suchen", "frmMusikDatenSuchen");
    befehl("mnuDatenNeuerSong", "frmTitelBearbeiten");
    befehl("mnuDatenAbMix", "frmAbspieleMixen");
    befehl("mnuSucheZeitfelder", "frmZeitfelderSuchen");
    befehl("mnuSucheZahlenfelder", "frmZahlenFelderSuchen");
    befehl("mnuSucheSQL", "frmSQLEingabe");
    befehl("mnuSucheGleicheTitel", "frmGleicheTitelUndInterpreten");
    befehl("mnuSucheKeinSoundfile", "frmLeichenSuchen");
    befehl("mnuSucheKombi", "frmSuchForm");
    befehl("mnuHelpAbout", "frmSplash");
    befehl("Config", "frmOptions");
    // A tip: its headline, its text and its picture, apart by \x01.
    DB().TitelDB.Execute(
        "INSERT INTO tblTips (\"1031_TipTexte\", \"1033_TipTexte\") VALUES (?, ?)",
        {std::string("Alles auf einmal suchen\x01" "Mit Strg+K suchen Sie in allen Feldern zugleich. Eine gespeicherte "
                     "Suche lässt sich im Player als Quelle wählen.\x01" "tip1"),
         std::string("Search everything at once\x01" "Ctrl+K searches all fields at once. A saved search can be picked "
                     "as the player's source.\x01" "tip1")});
    befehl("mnuHelpTagesTipp", "dlgTipps");
    befehl("mnuHelpContents", "HilfeFenster");
    befehl("mnuHelpTutorial", "");
    befehl("mnuEditLPWChange", "");

    // A collection list that holds titles already, so that adding to it asks first.
    const qint64 sammel = listen::ListenDaten(DB().TitelDB).NeueListe();
    grids::TrageInListeEin(DB().TitelDB, sammel, {1, 2}, false);

    // The windows a title list opens for its selected titles.
    QMdiSubWindow* liste = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuSucheAll")); });
    ASSERT_NE(liste, nullptr);
    auto* titel = qobject_cast<frmTitelliste*>(liste->widget());
    ASSERT_NE(titel, nullptr);
    const auto knopf = [&](const char* key, const char* fenster, const std::function<void()>& vorher = {}) {
        oeffne(QStringLiteral("liste-") + QString::fromUtf8(key), QString::fromUtf8(fenster), [&, key] {
            haupt->MdiArea()->setActiveSubWindow(liste);
            titel->Gitter()->Auswahl().SetzeListe({3, 4, 5});
            titel->SLTimer_Timer();
            if (vorher)
                vorher();
            titel->Toolbar_ButtonClick(QString::fromUtf8(key));
        });
    };
    knopf("BewertungenÄndern", "frmBewertungenÄndern");
    knopf("DatenÄndern", "frmSongDatenÄndern");
    knopf("TitelBearbeiten", "frmTitelBearbeiten");
    knopf("Info", "frmListenAnalyse");
    knopf("Splitten", "frmDateinameSplit");
    knopf("TitelCopy", "frmAktionenAnzeigen");
    knopf("Taggen", "frmAktionenAnzeigen");
    // Search and replace in a column, from the popup of its header.
    oeffne(QStringLiteral("liste-Ersetzen"), QStringLiteral("frmSuchenErsetzen"), [&] {
        haupt->MdiArea()->setActiveSubWindow(liste);
        QTimer popup;
        QObject::connect(&popup, &QTimer::timeout, [&] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!m || !m->isVisible())
                return;
            popup.stop();
            m->close();
            haupt->Aktion(QStringLiteral("mnuSammelPopsErsetzen"))->trigger();
        });
        popup.start(20);
        QHeaderView* kopf = titel->Gitter()->horizontalHeader();
        const QPoint p(kopf->sectionViewportPosition(1) + kopf->sectionSize(1) / 2, 8);
        QTest::mouseMove(kopf->viewport(), p);
        QTest::mouseClick(kopf->viewport(), Qt::RightButton, Qt::NoModifier, p);
        EXPECT_TRUE(Bis([&] { return !popup.isActive(); })) << "no popup on the column header";
    });
    // Into the collection list, which holds titles: add or replace?
    knopf("InListeEintragen", "QMessageBox", [&] {
        QComboBox* listen = titel->Combo();
        listen->setCurrentIndex(listen->findData(sammel));
    });
    liste->close();

    // The collection list of its own.
    oeffne(QStringLiteral("sammelliste"), QStringLiteral("frmSammelListe"), [&] { ListenModul::ZeigeSammelListe(sammel); });

    // The dialogs the program opens on its own: the delete-password prompts, the database update,
    // the first-start notice and the player's progress window. The update is held before it
    // touches the data.
    const auto direkt = [&](const char* was, const char* name, const std::function<QWidget*()>& mach) {
        oeffne(QString::fromUtf8(was), QString::fromUtf8(name), [&] {
            QWidget* d = mach();
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->show();
        });
    };
    direkt("frmLoeschPW", "frmLöschPW", [&] { return new frmLoeschPW(haupt); });
    direkt("frmAendereLoeschPW", "frmÄndereLöschPW", [&] { return new frmAendereLoeschPW(haupt); });
    direkt("frmAendereLoeschPW-neu", "frmÄndereLöschPW", [&] { return new frmAendereLoeschPW(haupt, true); });
    direkt("frmPWEingabe", "frmPWEingabe", [&] { return new frmPWEingabe(haupt); });
    direkt("frmUpdate", "frmUpdate", [&] {
        auto* d = new frmUpdate(haupt);
        d->Timer1()->stop();
        return d;
    });
    direkt("frmMixerErstStartInfo", "frmMixerErstStartInfo", [&] { return new frmMixerErstStartInfo(haupt); });
    direkt("frmVerlaufAnzeigen", "frmVerlaufAnzeigen", [&] {
        auto* v = new frmVerlaufAnzeigen;
        v->LabelString(QStringLiteral("Pool"));
        return v;
    });

    // The play-log window's legend.
    QMdiSubWindow* log = NeuesKind([&] { haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele")); });
    ASSERT_NE(log, nullptr);
    auto* statistik = qobject_cast<frmTitelAnzeige*>(log->widget());
    ASSERT_TRUE(statistik && Bis([&] { return statistik->Geoeffnet(); }));
    oeffne(QStringLiteral("legende"), QStringLiteral("frmVorrangFarben"),
           [&] { statistik->Werkzeug(QStringLiteral("Legende")); });
    // A colour of the legend, picked by a click on its field. The legend closed above is gone
    // first, as it is for a user once the program has handled its closing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    statistik->Werkzeug(QStringLiteral("Legende"));
    QPointer<QWidget> legende;
    ASSERT_TRUE(Bis([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmVorrangFarben") && w->isVisible())
                legende = w;
        return legende && !X().Rahmen(legende->winId()).isEmpty();
    }));
    oeffne(QStringLiteral("legende-farbe"), QStringLiteral("QColorDialog"), [&] {
        QWidget* feld = legende->findChild<QWidget*>(QStringLiteral("picVrng"));
        ASSERT_NE(feld, nullptr);
        QTest::mouseClick(feld, Qt::LeftButton);
    });
    if (legende)
        legende->close();
    log->close();

    // The data care commands ask first; each question is answered by closing it.
    befehl("mnuDBSave", "");
    befehl("mnuDBRestore", "");
    befehl("mnuDBLogListeLöschen", "");
    befehl("mnuDBaufräumen", "");

    // With a delete password set: the question behind it when the database is to be emptied (the
    // prompt itself is opened above), and the security question of a forgotten password.
    LoeschPasswort::Setze(QStringLiteral("geheim"), QStringLiteral("Erstes Haustier?"), QStringLiteral("Minka"));
    LoeschPasswort::SetzeDialoge({{}, [](QWidget*) { return std::optional<QString>(QStringLiteral("geheim")); }});
    befehl("mnuDBLeeren", "frmMsgBox");
    LoeschPasswort::SetzeDialoge({});
    oeffne(QStringLiteral("frmPWEingabe-vergessen"), QStringLiteral("QInputDialog"), [&] {
        auto* eingabe = new frmPWEingabe(haupt);
        eingabe->setAttribute(Qt::WA_DeleteOnClose);
        eingabe->show();
        auto* vergessen = eingabe->findChild<QPushButton*>(QStringLiteral("cmdErsatzFrage"));
        ASSERT_NE(vergessen, nullptr);
        vergessen->click();
    });

    // The player window as the toolbar key opens it, streaming from a saved search over titles
    // whose files are there. Its first start shows the notice about the player's repeat.
    for (int id = 1; id <= 20; ++id) {
        const QString datei = Pfad(QStringLiteral("T%1.mp3").arg(id));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        DB().TitelDB.Execute("UPDATE tblTitel SET VollerPfad = ? WHERE TitelID = ?", {datei.toStdString(), id});
    }
    DB().TitelDB.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES ('mit Datei', ?, 1)",
                         {std::string("state\r\nWHERE tblTitel.TitelID <= 20")});
    basTools::SetzeOption(21, QString::fromStdString(DB().TitelDB.OpenRecordset(
        "SELECT MAX(CrossqueryID) FROM tblCrossquery", {}, jet::LockType::ReadOnly)[0].GetValue().AsText()));
    basTools::SetzeOption(28, 0);
    oeffne(QStringLiteral("ZumMixer"), QStringLiteral("frmZQFlashPlayer"),
           [&] { haupt->Befehl(QStringLiteral("ZumMixer")); }, QStringLiteral("frmWinampRepeatWarnung"));
    // A double click on a title in the player's list edits it in a window of its own.
    basTools::SetzeOption(28, 1);
    haupt->Befehl(QStringLiteral("ZumMixer"));
    QListWidget* folge = nullptr;
    ASSERT_TRUE(Bis([&] {
        frmZQFlashPlayer* p = frmZQFlashPlayer::Geladen();
        folge = p && p->isVisible() ? p->findChild<QListWidget*>(QStringLiteral("Titelliste")) : nullptr;
        // The list takes input once the player has built its pool.
        return folge && folge->count() > 0 && folge->isEnabled() && !X().Rahmen(p->winId()).isEmpty();
    }));
    oeffne(QStringLiteral("player-titel"), QStringLiteral("frmTitelBearbeiten"), [&] {
        const QRect zeile = folge->visualItemRect(folge->item(0));
        // A double click is a click, then the second press.
        QTest::mouseClick(folge->viewport(), Qt::LeftButton, Qt::NoModifier, zeile.center());
        QTest::mouseDClick(folge->viewport(), Qt::LeftButton, Qt::NoModifier, zeile.center());
    });
    frmZQFlashPlayer::Geladen()->close();
    ASSERT_TRUE(Bis([] { return frmZQFlashPlayer::Geladen() == nullptr; }));

    // Leaving the program without a backup reminds of one first.
    befehl("mnuDBEnde", "frmMsgBox");

    std::cout << "checked: " << gesehen.join(QStringLiteral(", ")).toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(
    Schirme, Bildschirm,
    ::testing::Values(Fall{1031, QLocale(QLocale::German, QLocale::Germany), "de", true},
                      Fall{1031, QLocale(QLocale::German, QLocale::Germany), "de", false},
                      Fall{1033, QLocale(QLocale::English, QLocale::UnitedStates), "en", true},
                      Fall{1033, QLocale(QLocale::English, QLocale::UnitedStates), "en", false}),
    [](const ::testing::TestParamInfo<Fall>& i) {
        return std::string(i.param.kuerzel) + (i.param.maximiert ? "_max" : "_normal");
    });

} // namespace
