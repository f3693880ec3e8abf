// What a user sees of the list and search windows on a small screen (1366 x 768, under a real X
// server with a window manager), in German and in English: the fixed-size windows keep their frame
// and size over a maximised list, which stays maximised while they and the modal dialogs come and
// go; a list opens at its design size or at the size the user gave it, with whole captions; the
// quick search keeps the letter case typed; the scans name their count; the search and edit
// windows show the tiled background.
#include "TestUmgebung.h"
#include "Titelbestand.h"

#include "core/DataEnvironment.h"
#include "core/Fensterregister.h"
#include "core/Ordner.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/frmMain.h"
#include "grids/EditorModul.h"
#include "lists/ListenModul.h"
#include "lists/frmSchnellSuche.h"
#include "lists/frmTitelliste.h"
#include "planning/PlanungsDialogModul.h"
#include "statistics/frmVorrangFarben.h"
#include "support/Bildschirm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>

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
        Warte();
    }
    void TearDown() override
    {
        delete haupt;
        Fensterregister::LeereRegister();
        basGlobal::SprachID = 1031;
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }
    void Warte()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(20);
        }
    }
    QString Bild(const QString& name)
    {
        Warte();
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
    frmTitelliste* OeffneAlleSongs()
    {
        haupt->Befehl(QStringLiteral("mnuSucheAll"));
        Warte();
        QMdiSubWindow* s = haupt->MdiArea()->activeSubWindow();
        return s ? qobject_cast<frmTitelliste*>(s->widget()) : nullptr;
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
    Warte();
    liste->Gitter()->Auswahl().SetzeListe({3, 4, 5});
    liste->SLTimer_Timer();
    Warte();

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
        Warte();
        QMdiSubWindow* s = Rahmen(name);
        ASSERT_NE(s, nullptr);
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
        if (name != QLatin1String("frmTitelBearbeiten") && name != QLatin1String("frmAuswahlAuto"))
            EXPECT_TRUE(Gekachelt(fenster));
        EXPECT_TRUE(listenrahmen->isMaximized());
        EXPECT_FALSE(haupt->windowTitle().contains(s->windowTitle()));
        Bild(QStringLiteral("maximiert-") + name);
        s->close();
        Warte();
        EXPECT_TRUE(listenrahmen->isMaximized());
    }

    // A modal dialog over the maximised list.
    for (const char* befehl : {"mnuSucheSQL", "mnuSucheZeitfelder"}) {
        SCOPED_TRACE(befehl);
        bool gesehen = false;
        QTimer::singleShot(300, [&] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                gesehen = true;
                Bild(QStringLiteral("maximiert-") + QString::fromUtf8(befehl));
                d->close();
            }
        });
        haupt->Befehl(QString::fromUtf8(befehl));
        Warte();
        EXPECT_TRUE(gesehen);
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
    Warte();
    rahmen->close();
    Warte();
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
        Warte();
    };
    // The rows follow the order the heading shows.
    const auto folgtAnzeige = [&] {
        const QString a = g->Modell()->index(0, 1).data().toString();
        const QString b = g->Modell()->index(1, 1).data().toString();
        return kopf->sortIndicatorOrder() == Qt::AscendingOrder ? a < b : a > b;
    };
    klick(1);
    EXPECT_TRUE(folgtAnzeige());
    EXPECT_TRUE(kopf->isSortIndicatorShown());
    EXPECT_EQ(kopf->sortIndicatorSection(), 1);
    const Qt::SortOrder erste = kopf->sortIndicatorOrder();
    klick(1);   // the same heading again turns the order
    EXPECT_EQ(kopf->sortIndicatorSection(), 1);
    EXPECT_NE(kopf->sortIndicatorOrder(), erste);
    EXPECT_TRUE(folgtAnzeige());
    Bild(QStringLiteral("sortiert"));
    liste->Toolbar_ButtonClick(QStringLiteral("KeineSortierung"));
    Warte();
    EXPECT_FALSE(kopf->isSortIndicatorShown());
}

TEST_P(FensterGui, QuickSearchKeepsTheLetterCaseTyped)
{
    haupt->Befehl(QStringLiteral("mnuSucheQuickTitel"));
    Warte();
    QMdiSubWindow* s = Rahmen(QStringLiteral("frmSchnellSuche"));
    ASSERT_NE(s, nullptr);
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
        Warte();
        // One result window for one search, headed by the text as typed.
        int ergebnisse = 0;
        for (QMdiSubWindow* r : haupt->MdiArea()->subWindowList())
            ergebnisse += r->widget()->objectName() == QLatin1String("frmTitelliste") &&
                          r->windowTitle().contains(QLatin1Char('\'') + text + QLatin1Char('\''));
        EXPECT_EQ(ergebnisse, 1) << text.toStdString();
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
        QObject::connect(&bediener, &QTimer::timeout, [&, anzahl = anzahl, befehl = befehl] {
            QWidget* d = QApplication::activeModalWidget();
            auto* zahl = d ? d->findChild<QLabel*>(QStringLiteral("lblGefunden")) : nullptr;
            auto* label = d ? d->findChild<QLabel*>(QStringLiteral("Label1")) : nullptr;
            if (!zahl || !label || zahl->text() != QLatin1String(anzahl))
                return;
            bediener.stop();
            gesehen = true;
            QTest::qWait(300);   // the scan's end
            EXPECT_FALSE(label->text().trimmed().isEmpty());
            EXPECT_TRUE(label->isVisible());
            EXPECT_LE(label->geometry().left() + label->fontMetrics().horizontalAdvance(label->text()), zahl->geometry().left());
            EXPECT_GT(d->width(), d->fontMetrics().horizontalAdvance(d->windowTitle()));
            // A fixed dialog frame: no maximise or minimise button, the size fixed.
            EXPECT_FALSE(d->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
            EXPECT_EQ(d->minimumSize(), d->maximumSize());
            if (QLatin1String(befehl) == QLatin1String("mnuSucheKeinSoundfile"))
                EXPECT_TRUE(Gekachelt(d));
            Bild(QStringLiteral("scan-") + QString::fromUtf8(befehl));
            d->close();
        });
        bediener.start(50);
        haupt->Befehl(QString::fromUtf8(befehl));
        Warte();
        EXPECT_TRUE(gesehen);
    }
}

TEST_P(FensterGui, PriorityLegendIsTiled)
{
    auto* legende = new frmVorrangFarben;
    legende->show();
    Warte();
    EXPECT_TRUE(Gekachelt(legende));
    Bild(QStringLiteral("vorrangfarben"));
    legende->close();
}

INSTANTIATE_TEST_SUITE_P(Sprachen, FensterGui,
                         ::testing::Values(Sprache{1031, QLocale(QLocale::German, QLocale::Germany), "de"},
                                           Sprache{1033, QLocale(QLocale::English, QLocale::UnitedStates), "en"}),
                         [](const ::testing::TestParamInfo<Sprache>& i) { return std::string(i.param.kuerzel); });

} // namespace
