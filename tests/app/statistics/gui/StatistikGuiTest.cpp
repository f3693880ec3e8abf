// The play statistics as a user meets them under a real X server with a window manager, over
// 2,000 titles with a week of real plays around today and a planned playlist: the chart with its
// coloured boxes, today's column and labels, the grid view, the legend narrowing the chart, and
// the rating distribution of a title list.
#include "TestUmgebung.h"
#include "Titelbestand.h"

#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/db/Ordner.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "lists/ListenModul.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmTitelAnzeige.h"
#include "lists/frmTitelliste.h"
#include "grids/DatenGitter.h"
#include "grids/RecordsetModell.h"
#include "statistics/frmVorrangFarben.h"
#include "support/Bildschirm.h"
#include "support/Sobald.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class StatistikGui : public testumgebung::MitBenutzerordner {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const std::string pfad = Pfad(QStringLiteral("ZQ.mdb")).toStdString();
        ASSERT_TRUE(OeffneTitelbestand(pfad, 2000));
        DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                             ";Mode=Read");
        // A week of real plays up to now: one title after the other from 7 to 23 o'clock (today
        // from midnight), each
        // running its length plus a short pause; a few titles come back often.
        const QDate heute = QDate::currentDate();
        DB().TitelDB.BeginTrans();
        int n = 0;
        for (int d = -6; d <= 0; ++d) {
            QDateTime t(heute.addDays(d), QTime(d == 0 ? 0 : 7, 0));
            const QDateTime ende(heute.addDays(d), QTime(23, 0));
            while (t < ende && t < QDateTime::currentDateTime()) {
                ++n;
                const int titel = (n % 5 == 0) ? 1 + n % 12 : 1 + (n * 37) % 2000;
                DB().TitelDB.Execute("INSERT INTO tblTitelLog (TitelID, Einsatz) VALUES (?, ?)",
                                     {titel, t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
                t = t.addSecs(60 + titel % 120 + 20);
            }
        }
        DB().TitelDB.CommitTrans();
        // Tomorrow's planned playlist, 8 to 12.
        DB().TitelDB.Execute(
            "CREATE TABLE PlaylistLog (TitLogID INTEGER PRIMARY KEY AUTOINCREMENT, TitelID INTEGER, Einsatz DATETIME)");
        QDateTime p(heute.addDays(1), QTime(8, 0));
        for (int i = 0; p.time().hour() < 12; ++i) {
            DB().TitelDB.Execute("INSERT INTO PlaylistLog (TitelID, Einsatz) VALUES (?, ?)",
                                 {1 + (i * 53) % 2000, p.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
            p = p.addSecs(60 + (1 + (i * 53) % 2000) % 120);
        }
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
            meldungen << text;
            return 0;
        });
        frmTitelAnzeige::LogWahl() = 0;
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        StatistikModul::Registriere();
        haupt = new frmMain;
        haupt->resize(1500, 950);
        haupt->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(haupt));
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmVorrangFarben"))
                w->close();
        delete haupt;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        Fensterregister::LeereRegister();
        basTools::SetzeMsgBoxZiel({});
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }
    // Waits for what a step brings about, at most ten seconds.
    template <typename Bedingung>
    static bool Bis(Bedingung b)
    {
        return QTest::qWaitFor(b, 10000);
    }
    static QString Bild(const char* name)
    {
        return testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("statistics"), QString::fromLatin1(name));
    }
    frmTitelAnzeige* Statistik()
    {
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (auto* f = qobject_cast<frmTitelAnzeige*>(s->widget()))
                return f;
        return nullptr;
    }

    QStringList meldungen;
    frmMain* haupt = nullptr;
};

TEST_F(StatistikGui, ChartGridLegendAndDistribution)
{
    haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele"));
    frmTitelAnzeige* f = nullptr;
    ASSERT_TRUE(Bis([&] { return (f = Statistik()) != nullptr; }));
    f->parentWidget()->showMaximized();
    ASSERT_TRUE(Bis([&] { return f->Geoeffnet() && f->parentWidget()->isMaximized(); }));
    const int plays = f->TAZ()->RecCount();
    EXPECT_GT(plays, 500);
    EXPECT_EQ(f->windowTitle(), haupt->Text(7) + QStringLiteral(" [") + QString::number(plays) + QLatin1Char(']'));
    // Coloured boxes, today's blue column and the yellow label strips in what the user sees.
    const QImage bild = f->Zeichenflaeche()->grab().toImage();
    ASSERT_FALSE(bild.isNull());
    int farbig = 0;
    for (int x = 0; x < bild.width(); x += 3)
        for (int y = 0; y < bild.height(); y += 3) {
            const QColor c = bild.pixelColor(x, y);
            if (c.saturation() > 200 && c.value() > 200)
                ++farbig;
        }
    EXPECT_GT(farbig, 100);
    EXPECT_EQ(bild.pixelColor(2, bild.height() / 2).red(), 255) << "hour label strip";
    Bild("01-chart-week");

    // Hover over a box shows the title.
    ASSERT_FALSE(f->TAZ()->Kaesten().isEmpty());
    // A move that reached the server before the chart was on screen is lost: move again until the
    // label shows. Each try comes from the hour strip, where no play is: the play hovered last
    // shows no label again, and on a busy machine the label's 3 s may have run out unseen. Each try
    // takes the box where it is now: the chart lays itself out anew once the maximized window's
    // layout has run, which on a busy machine may come after the first try.
    EXPECT_TRUE(Bis([&] {
        if (!f->TitelInfo()->isVisible()) {
            const auto kaesten = f->TAZ()->Kaesten();
            if (kaesten.isEmpty())
                return false;
            const QRectF k = kaesten.at(kaesten.size() / 2).rechteck;
            const QPoint mitte((k.center().x() / 15), (k.center().y() / 15));
            QTest::mouseMove(f->Zeichenflaeche(), QPoint(2, mitte.y()));
            QTest::mouseMove(f->Zeichenflaeche(), mitte);
        }
        return f->TitelInfo()->isVisible();
    }));
    Bild("02-chart-hover");
    {
        const QImage info = f->TitelInfo()->grab().toImage();
        EXPECT_NE(info.pixelColor(info.width() - 3, info.height() / 2), QColor(Qt::black)) << "a readable label";
    }

    // Zoomed to three hours of yesterday and today, the boxes have room.
    f->Navigiere(QStringLiteral("Heute"));
    f->Datum(0)->setDate(QDate::currentDate().addDays(-1));
    f->DatumVerlassen();
    f->ZeitCombo(0)->setEditText(QStringLiteral("9"));
    f->ZeitCombo(1)->setEditText(QStringLiteral("12"));
    f->NeueZeiten(1);
    EXPECT_TRUE(Bis([&] { return f->VonZeit() == 9 && f->BisZeit() == 12; }))
        << f->VonZeit() << " to " << f->BisZeit();
    Bild("02b-chart-zoomed");
    f->Navigiere(QStringLiteral("Heute"));
    f->Datum(0)->setDate(QDate::currentDate().addDays(-3));
    f->Datum(1)->setDate(QDate::currentDate().addDays(3));
    f->DatumVerlassen();
    EXPECT_TRUE(Bis([&] { return f->TAZ()->RecCount() == plays; })) << f->TAZ()->RecCount();

    // The grid of the same rows.
    f->Werkzeug(QStringLiteral("Liste"));
    EXPECT_TRUE(Bis([&] { return f->Gitter()->isVisible() && f->Gitter()->Modell()->rowCount() == plays; }))
        << f->Gitter()->isVisible() << " " << f->Gitter()->Modell()->rowCount();
    Bild("03-grid");
    f->Werkzeug(QStringLiteral("Liste"));
    ASSERT_TRUE(Bis([&] { return !f->Gitter()->isVisible(); }));

    // The legend narrows the chart to the ticked priorities.
    f->Werkzeug(QStringLiteral("Legende"));
    frmVorrangFarben* legende = nullptr;
    ASSERT_TRUE(Bis([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<frmVorrangFarben*>(w); l && l->isVisible())
                legende = l;
        return legende != nullptr;
    }));
    legende->move(haupt->geometry().right() - 260, haupt->geometry().top() + 120);
    {
        // On the screen, as the user sees it, once the window manager has drawn it there.
        QColor farbe;
        EXPECT_TRUE(Bis([&] {
            const QPoint mitte = legende->Feld(9)->mapToGlobal(legende->Feld(9)->rect().center());
            farbe = QGuiApplication::primaryScreen()->grabWindow(0, mitte.x() - 2, mitte.y() - 2, 5, 5).toImage().pixelColor(2, 2);
            return farbe == QColor(255, 0, 0);
        })) << "priority 10 red, not " << farbe.name().toStdString();
    }
    legende->Haken(9)->setChecked(true);
    legende->Haken(8)->setChecked(true);
    legende->Knopf(1)->click();
    EXPECT_TRUE(Bis([&] { return f->AuswahlSQL() == QStringLiteral("Vorrang=9 OR Vorrang=10"); }))
        << f->AuswahlSQL().toStdString();
    EXPECT_LT(f->TAZ()->RecCount(), plays);
    EXPECT_GT(f->TAZ()->RecCount(), 0);
    Bild("04-legend-filter");
    legende->close();

    // Tomorrow's planned playlist, 8 to 12.
    f->LogGewaehlt(1);
    f->Navigiere(QStringLiteral("Heute"));
    f->Navigiere(QStringLiteral("WocheVor"));
    f->ZeitCombo(0)->setEditText(QStringLiteral("8"));
    f->ZeitCombo(1)->setEditText(QStringLiteral("12"));
    f->NeueZeiten(1);
    EXPECT_TRUE(Bis([&] { return f->TAZ()->RecCount() > 50; })) << f->TAZ()->RecCount();
    Bild("05-planned-playlist");
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
    f->parentWidget()->close();
    ASSERT_TRUE(Bis([&] { return Statistik() == nullptr; }));

    // The distribution of "Alle Songs".
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    QWidget* liste = nullptr;
    ASSERT_TRUE(Bis([&] {
        liste = haupt->AktivesKindfenster();
        return liste && liste->objectName() == QLatin1String("frmTitelliste");
    }));
    // It opens modally: it is looked at while its modal loop runs, then closed.
    bool gesehen = false;
    QTimer wache;
    wache.setInterval(50);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        QWidget* verteilung = QApplication::activeModalWidget();
        if (gesehen || !verteilung || verteilung->objectName() != QLatin1String("frmListenAnalyse") || !verteilung->isVisible())
            return;
        gesehen = true;
        EXPECT_TRUE(verteilung->isWindow());
        auto* wahl = verteilung->findChild<QComboBox*>(QStringLiteral("cmbDefs"));
        EXPECT_TRUE(wahl && wahl->count() == 5) << meldungen.join(QLatin1Char('|')).toStdString();
        EXPECT_GE(verteilung->width(), 5010 / 15) << "the window has its size, not its layout's smallest";
        EXPECT_GE(verteilung->height(), 3300 / 15);
        Bild("06-distribution");
        verteilung->close();
    });
    wache.start();
    auto* info = liste->findChild<QAction*>(QStringLiteral("Info"));
    ASSERT_TRUE(info);
    info->trigger();
    wache.stop();
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(haupt->MdiArea()->findChildren<QWidget*>(QStringLiteral("frmListenAnalyse")).isEmpty());
}

// The grid popups belong to the main window and every grid window shares them: each window shows
// its own entries whichever window was active before it. Its heading popup and its row popup by
// a right click, with the entries a user sees, greyed ones marked.
TEST_F(StatistikGui, TheGridPopupsShowWhatTheActiveWindowOffers)
{
    const auto liste = [&](const std::function<void()>& oeffne) {
        const QList<QMdiSubWindow*> vorher = haupt->MdiArea()->subWindowList();
        oeffne();
        frmTitelliste* l = nullptr;
        EXPECT_TRUE(Bis([&] {
            for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
                if (!vorher.contains(s))
                    l = qobject_cast<frmTitelliste*>(s->widget());
            return l && l->Geladen() && !l->Gitter()->Modell()->Liest();
        }));
        return l;
    };
    frmTitelliste* alle = liste([&] { haupt->Befehl(QStringLiteral("mnuSucheAll")); });
    ASSERT_TRUE(alle);
    frmTitelliste* leer = liste([&] {
        haupt->OeffneKind(QStringLiteral("frmTitelliste"),
                          {{QStringLiteral("Filter"), QStringLiteral("TitelID < 0")}, {QStringLiteral("Ueberschrift"), QStringLiteral("Leer")}});
    });
    ASSERT_TRUE(leer);
    ASSERT_EQ(leer->Gitter()->Modell()->rowCount(), 0);
    haupt->Befehl(QStringLiteral("mnuStatistikTitelAbspiele"));
    frmTitelAnzeige* log = nullptr;
    ASSERT_TRUE(Bis([&] { return (log = Statistik()) != nullptr && log->Geoeffnet(); }));
    log->Werkzeug(QStringLiteral("Liste"));
    ASSERT_TRUE(Bis([&] { return log->Gitter()->isVisible() && log->Gitter()->Modell()->rowCount() > 0; }));
    alle->parentWidget()->setGeometry(0, 0, 700, 380);
    leer->parentWidget()->setGeometry(700, 0, 700, 380);
    log->parentWidget()->setGeometry(0, 380, 1400, 420);

    // The popup's entries as the user sees them, greyed ones marked; a submenu by its name.
    const auto eintraege = [](QMenu* m) {
        QStringList e;
        for (QAction* a : m->actions()) {
            if (!a->isVisible())
                continue;
            QString n = a->menu() ? a->menu()->objectName() : a->objectName();
            if (!a->isSeparator() && !a->isEnabled())
                n += QStringLiteral(" (grau)");
            e << n;
        }
        return e;
    };
    // A right click on the heading of the first column or on the first row's selector.
    const auto popup = [&](grids::DatenGitter* g, bool kopf) {
        QStringList gesehen;
        testhilfe::Sobald(
            [] {
                auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return m && m->isVisible();
            },
            [&] {
                auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                gesehen = eintraege(m);
                m->close();
            },
            "the popup menu");
        QWidget* ziel = kopf ? g->horizontalHeader()->viewport() : g->verticalHeader()->viewport();
        const int spalte = g->horizontalHeader()->logicalIndexAt(10);
        const QPoint p = kopf ? QPoint(g->horizontalHeader()->sectionViewportPosition(spalte) + 10, 8)
                              : QPoint(8, g->rowViewportPosition(0) + 4);
        QTest::mouseMove(ziel, p);
        QTest::mouseClick(ziel, Qt::RightButton, Qt::NoModifier, p);
        EXPECT_TRUE(Bis([&] { return !gesehen.isEmpty(); }));
        return gesehen;
    };
    const QStringList listenKopf{"mnuSammelPopsSuchen", "mnuSammelPopsErsetzen", "mnuTrenner2", "mnuDGPopAusblenden", "mnuDGPopÄndern"};
    const QStringList leerKopf{"mnuSammelPopsSuchen (grau)", "mnuSammelPopsErsetzen (grau)", "mnuTrenner2", "mnuDGPopAusblenden",
                               "mnuDGPopÄndern"};
    const QStringList listenZeile{"mnuSammelPopsSongsCopy (grau)", "mnuSammelPopsSongsCut (grau)", "mnuSammelPopsSongsTrenner2",
                                  "mnuSammelPopsSongsKill (grau)", "mnuSammelPopsSongsTrenner",
                                  "mnuSammelPopsSongsBewertungÄndern (grau)", "mnuSammelPopsSongsDatenÄndern (grau)",
                                  "mnuSammelPopsSongsTaggen (grau)"};
    const QStringList logKopf{"mnuSammelPopsSuchen", "mnuDGPopAusblenden", "mnuDGPopÄndern"};
    const QStringList logZeile{"mnuSammelPopsSongsTrenner2", "mnuSammelPopsSongsTaggen (grau)"};
    struct Schritt {
        QWidget* fenster;
        grids::DatenGitter* gitter;
        QStringList kopf, zeile;   // no row popup in a list without rows
    };
    // Each window after each other one.
    const Schritt schritte[] = {
        {alle, alle->Gitter(), listenKopf, listenZeile}, {log, log->Gitter(), logKopf, logZeile},
        {alle, alle->Gitter(), listenKopf, listenZeile}, {leer, leer->Gitter(), leerKopf, {}},
        {log, log->Gitter(), logKopf, logZeile},         {leer, leer->Gitter(), leerKopf, {}},
        {alle, alle->Gitter(), listenKopf, listenZeile},
    };
    int nr = 0;
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(std::to_string(++nr) + " " + s.fenster->windowTitle().toStdString());
        haupt->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(s.fenster->parentWidget()));
        ASSERT_TRUE(Bis([&] { return haupt->AktivesKindfenster() == s.fenster; }));
        const auto text = [](const QStringList& e) { return e.join(QStringLiteral(", ")).toStdString(); };
        EXPECT_EQ(text(popup(s.gitter, true)), text(s.kopf));
        if (!s.zeile.isEmpty()) {
            EXPECT_EQ(text(popup(s.gitter, false)), text(s.zeile));
        }
    }
}

} // namespace
