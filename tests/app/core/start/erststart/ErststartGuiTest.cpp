// The first start of a new user on a small screen (1366 x 768, a real X server with a window
// manager), in German and in English: the real start on an empty user folder opens the scan
// window; the user scans a folder, which asks for a delete password and whether new titles take
// the default ratings; then the user closes the scan window. The short help keeps itself above the
// program's windows, so it must stay away until all of that has closed, and come then. Each window
// keeps its frame, its size and its whole caption.
#include "TestUmgebung.h"
#include "support/Knoepfe.h"
#include "support/Warten.h"
#include "support/Bildschirm.h"

#include "core/db/DataEnvironment.h"
#include "core/start/Einzelinstanz.h"
#include "core/start/NachDenDialogen.h"
#include "core/start/Startablauf.h"
#include "core/texts/Sprachtexte.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "import/EinleseModul.h"
#include "import/frmMusikDatenSuchen.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using testsupport::WarteBis;
using testsupport::Knoepfe;

struct Sprache {
    int id;
    const char* lang;
    const char* kuerzel;
};
void PrintTo(const Sprache& s, std::ostream* os) { *os << s.kuerzel; }

QWidget* Sichtbar(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

QWidget* Hilfe() { return Sichtbar(QStringLiteral("HilfeFenster")); }

// The watcher that opens the short help once the first start's dialogs have gone: null before the
// first start made it and once it has done its work.
NachDenDialogen* HilfeWaechter()
{
    frmMain* haupt = frmMain::Instanz();
    return haupt ? haupt->findChild<NachDenDialogen*>() : nullptr;
}
int WaechterStand()
{
    const NachDenDialogen* w = HilfeWaechter();
    return w ? w->Pruefungen() : -1;
}
// The watcher has looked again since it stood at `stand`, or is done (then the help has come).
bool WaechterSahSeit(int stand)
{
    const NachDenDialogen* w = HilfeWaechter();
    return !w || w->Pruefungen() > stand;
}
// Waits until the watcher has looked at what is on the screen now: a help it was to open is open.
[[nodiscard]] bool WaechterHatGeschaut()
{
    const int stand = WaechterStand();
    return WarteBis([stand] { return WaechterSahSeit(stand); });
}

// The frame the window manager drew around a window, as it told the X server (left, right, top,
// bottom); empty while it has none.
QList<int> Rahmen(const QWidget* w)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()),
                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    // The tool's answer, however long a busy machine takes to give it (a hang meets the test's timeout).
    if (!xprop.waitForFinished(-1))
        return {};
    const QString aus = QString::fromLatin1(xprop.readAllStandardOutput());
    const int gleich = aus.indexOf(QLatin1Char('='));
    QList<int> r;
    if (gleich >= 0)
        for (const QString& teil : aus.mid(gleich + 1).split(QLatin1Char(',')))
            r << teil.trimmed().toInt();
    return r.size() == 4 ? r : QList<int>{};
}
bool Gerahmt(const QWidget* w) { return Rahmen(w).value(2) > 0; }

// The window with the frame the window manager drew around it, where Qt last heard it lies.
QRect Aussen(const QWidget* w)
{
    const QList<int> r = Rahmen(w);
    const QRect innen(w->mapToGlobal(QPoint(0, 0)), w->size());
    return innen.adjusted(-r.value(0), -r.value(2), r.value(1), r.value(3));
}
// Framed and placed whole on its screen: the window manager is done with it (it may move a window
// after it has framed it).
bool Platziert(const QWidget* w)
{
    return Gerahmt(w) && w->screen() && w->screen()->geometry().contains(Aussen(w));
}

// The program's windows as the window manager stacks them, from the bottom up.
QList<WId> Stapel()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(-1))
        return {};
    const QString aus = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<WId> ids;
    for (const QString& teil : aus.mid(aus.indexOf(QLatin1Char('#')) + 1).split(QLatin1Char(',')))
        ids << teil.trimmed().toULongLong(nullptr, 16);
    return ids;
}

// The short help is open and lies above the window.
bool HilfeDarueber(const QWidget* w)
{
    const QWidget* hilfe = Hilfe();
    if (!hilfe)
        return false;
    const QList<WId> s = Stapel();
    return s.indexOf(hilfe->winId()) > s.indexOf(w->winId());
}

// What a user sees of a top-level window: the window manager's frame around it, all of it on the
// screen, and room in the title bar for the whole caption beside the frame's icon and buttons.
struct Ansicht {
    QString name;
    QString caption;
    QSize groesse;
    bool rahmen = false;
    bool aufDemSchirm = false;
    bool captionGanz = false;
    bool hilfeOffen = false;
    bool hilfeDarueber = false;
    bool groesseFest = false;
};

Ansicht Sieh(QWidget* w)
{
    Ansicht a;
    a.name = w->objectName();
    a.caption = w->windowTitle();
    a.groesse = w->size();
    a.rahmen = !(w->windowFlags() & Qt::FramelessWindowHint) && Gerahmt(w);
    const QRect aussen = Aussen(w);
    a.aufDemSchirm = w->screen() && w->screen()->geometry().contains(aussen);
    QFont f = QApplication::font();
    f.setBold(true);
    // The frame's icon and its three buttons take about 90 pixels of the title bar.
    a.captionGanz = QFontMetrics(f).horizontalAdvance(a.caption) + 90 <= aussen.width();
    a.hilfeOffen = Hilfe() != nullptr;
    a.hilfeDarueber = HilfeDarueber(w);
    // What the window manager lets the user do with the window: no resize, no maximise for a
    // window of fixed size.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    xprop.waitForFinished(-1);
    const QString aktionen = QString::fromLatin1(xprop.readAllStandardOutput());
    a.groesseFest = aktionen.contains(QLatin1String("_NET_WM_ACTION_MOVE")) &&
                    !aktionen.contains(QLatin1String("_NET_WM_ACTION_RESIZE")) &&
                    !aktionen.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE"));
    return a;
}

void PruefeAnsicht(const Ansicht& a)
{
    SCOPED_TRACE(a.name.toStdString() + " \"" + a.caption.toStdString() + "\"");
    EXPECT_FALSE(a.caption.isEmpty());
    EXPECT_TRUE(a.rahmen) << "no window frame";
    EXPECT_TRUE(a.aufDemSchirm) << "not all of the window is on the screen";
    EXPECT_TRUE(a.captionGanz) << "the caption does not fit its title bar";
}

class Erststart : public testumgebung::MitBenutzerordner, public ::testing::WithParamInterface<Sprache> {
protected:
    void SetUp() override
    {
        // The language of the desktop, read when the application starts.
        if (!QApplication::instance()) {
            qputenv("LANG", GetParam().lang);
            qputenv("LC_ALL", GetParam().lang);
            qputenv("LANGUAGE", QByteArray(GetParam().kuerzel));
        }
        MitBenutzerordner::SetUp();
        if (Sprachtexte::SprachIdDesSystems() != GetParam().id)
            GTEST_SKIP() << "each language needs a process of its own (ctest runs every case alone)";
        // A home folder with two real MP3 files.
        heim_ = Pfad(QStringLiteral("heim"));
        ASSERT_TRUE(QDir().mkpath(heim_ + QStringLiteral("/Musik")));
        const std::string wav = Pfad(QStringLiteral("ton.wav")).toStdString();
        ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 -b 16 '" + wav + "' synth 2 sine 440 2>/dev/null").c_str()), 0);
        for (const char* n : {"eins", "zwei"})
            ASSERT_EQ(std::system(("lame --quiet -b 8 --tt " + std::string(n) + " '" + wav + "' '" +
                                   heim_.toStdString() + "/Musik/" + n + ".mp3'")
                                      .c_str()),
                      0);
        altesHeim_ = qgetenv("HOME");
        qputenv("HOME", heim_.toUtf8());
        qputenv("QUILVAREN_HOME", Pfad(QStringLiteral("daten")).toUtf8());
        EinleseModul::Registriere();
    }
    void TearDown() override
    {
        if (!altesHeim_.isNull())
            qputenv("HOME", altesHeim_);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("HilfeFenster"))
                w->close();
        delete frmMain::Instanz();
        MitBenutzerordner::TearDown();
    }
    QString Bild(const QString& name)
    {
        // The window manager draws what changed last.
        (void)WarteBis([] { return false; }, 300);
        return testhilfe::SpeichereBildschirm(QStringLiteral("erststart"),
                                              name + QLatin1Char('-') + QString::fromLatin1(GetParam().kuerzel));
    }

    // "Scannen", and the modal questions it asks answered in turn as a user does: each is looked at
    // (with a picture) once the window manager has framed it.
    void Scanne(frmMusikDatenSuchen* scanFenster, const QString& bild, std::vector<Ansicht>& fragen)
    {
        QPointer<frmMusikDatenSuchen> scan(scanFenster);
        ASSERT_TRUE(WarteBis([&] { return scan->cmdScan()->isEnabled(); }));
        QList<QPointer<QWidget>> erledigt;
        QPointer<QWidget> frage;   // the question being looked at
        int waechterStand = -1;    // the help's watcher when it came
        int ruhig = 0;
        QTimer bediener;
        bediener.setInterval(100);
        QObject::connect(&bediener, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || erledigt.contains(m)) {
                ruhig = 0;
                return;
            }
            if (m != frage) {
                frage = m;
                waechterStand = WaechterStand();
                ruhig = 0;
            }
            // Taken once the window manager has framed and placed it and the help's watchers have
            // dealt with it: the one that opens the help has looked since it came, and a help that
            // is open has stepped behind it. A window that never gets there is taken after ten
            // seconds, and its check says so.
            ++ruhig;
            if (!(Platziert(m) && WaechterSahSeit(waechterStand) && !HilfeDarueber(m)) && ruhig < 100)
                return;
            ruhig = 0;
            erledigt << m;
            fragen.push_back(Sieh(m));
            Bild(QStringLiteral("%1-%2").arg(bild).arg(fragen.size()));
            if (m->objectName() == QString::fromUtf8("frmLöschPW")) {
                const auto tippe = [m](const char* feld, const char* text) {
                    QWidget* w = m->findChild<QWidget*>(QString::fromUtf8(feld));
                    ASSERT_NE(w, nullptr) << feld;
                    w->setFocus();
                    QTest::keyClicks(w, QString::fromUtf8(text));
                };
                tippe("txtPW(0)", "geheim1");
                tippe("txtPW(1)", "geheim1");
                tippe("txtErsatzFrage", "Erstes Haustier?");
                tippe("txtPW(2)", "Minka");
                QTest::mouseClick(m->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            } else {
                // The ratings question: new titles take the defaults.
                const QList<QPushButton*> k = Knoepfe(m);
                ASSERT_GE(k.size(), 2) << m->objectName().toStdString();
                QTest::mouseClick(k[1], Qt::LeftButton);
            }
        });
        bediener.start();
        QTest::mouseClick(scan->cmdScan(), Qt::LeftButton);
        ASSERT_TRUE(WarteBis([&] { return scan && !scan->ScanAktiv(); }, 60000));
    }
    // The first start up to its scan window, as the program opens it by itself.
    void Starte(QPointer<frmMusikDatenSuchen>& scan)
    {
        instanz_ = std::make_unique<Einzelinstanz>(
            QStringLiteral("quilvaren-erststart-%1").arg(QCoreApplication::applicationPid()));
        ASSERT_EQ(Startablauf::Main(*instanz_), std::nullopt);
        ASSERT_TRUE(basGlobal::DBLeer);
        ASSERT_TRUE(WarteBis([&] {
            scan = qobject_cast<frmMusikDatenSuchen*>(Sichtbar(QStringLiteral("frmMusikDatenSuchen")));
            return scan && Platziert(scan);
        })) << "no scan window";
        ASSERT_TRUE(WarteBis([] { return frmMain::Instanz() && DB().rstblTitel.IsOpen(); }));
    }
    static void TickeHeim(frmMusikDatenSuchen* scan)
    {
        QTreeWidgetItem* heimKnoten = scan->tvwDir()->topLevelItem(0)->child(0);
        ASSERT_NE(heimKnoten, nullptr);
        heimKnoten->setCheckState(0, Qt::Checked);
    }

    std::unique_ptr<Einzelinstanz> instanz_;
    QString heim_;
    QByteArray altesHeim_;
};

TEST_P(Erststart, TheShortHelpComesAfterTheScanWindowAndItsQuestions)
{
    // The scan window opens by itself; the short help does not come over it.
    QPointer<frmMusikDatenSuchen> scan;
    ASSERT_NO_FATAL_FAILURE(Starte(scan));
    // The help's watcher has looked at the open scan window.
    ASSERT_TRUE(WaechterHatGeschaut()) << "the help's watcher did not look";
    Bild(QStringLiteral("1-scanfenster"));
    const Ansicht scanAnsicht = Sieh(scan);
    PruefeAnsicht(scanAnsicht);
    EXPECT_FALSE(scanAnsicht.hilfeOffen) << "the short help opened over the scan window";
    EXPECT_EQ(scanAnsicht.groesse, QSize(565, 450));
    EXPECT_TRUE(scanAnsicht.groesseFest) << "the scan window can be resized or maximised";

    // The home folder ticked, then "Scannen": the modal questions come in turn.
    ASSERT_NO_FATAL_FAILURE(TickeHeim(scan));
    std::vector<Ansicht> fragen;
    ASSERT_NO_FATAL_FAILURE(Scanne(scan, QStringLiteral("2-frage"), fragen));
    ASSERT_EQ(fragen.size(), 2u);
    EXPECT_EQ(fragen[0].name, QString::fromUtf8("frmLöschPW"));
    EXPECT_EQ(fragen[1].name, QStringLiteral("frmMsgBox"));
    EXPECT_TRUE(fragen[1].groesseFest) << "the message box can be resized or maximised";
    for (const Ansicht& a : fragen) {
        PruefeAnsicht(a);
        EXPECT_FALSE(a.hilfeOffen) << "the short help was open over " << a.name.toStdString();
    }
    EXPECT_EQ(DB().TitelDB.OpenRecordset("SELECT count(*) AS n FROM tblTitel").GetValue("n").AsInt(), 2);

    // The scan has ended and its window is still open: no help yet.
    ASSERT_TRUE(WaechterHatGeschaut()) << "the help's watcher did not look";
    Bild(QStringLiteral("3-nach-dem-scan"));
    EXPECT_EQ(Hilfe(), nullptr) << "the short help opened over the scan window";

    // The user closes the scan window: now the short help comes.
    scan->close();
    ASSERT_TRUE(WarteBis([&] { return scan.isNull() || !scan->isVisible(); }));
    QWidget* hilfe = nullptr;
    ASSERT_TRUE(WarteBis([&] { return (hilfe = Hilfe()) && Platziert(hilfe); }))
        << "no short help after the first-start dialogs";
    Bild(QStringLiteral("4-kurzhilfe"));
    PruefeAnsicht(Sieh(hilfe));
    EXPECT_TRUE(frmMain::Instanz() && frmMain::Instanz()->isVisible());
}

// The user reads the short help first and follows it with the help left open: "Read in your
// music" from the toolbar. The help stays above the scan window, but steps behind for each question
// of the scan and comes back once it is answered.
TEST_P(Erststart, TheShortHelpLeftOpenStepsAsideForEachQuestion)
{
    QPointer<frmMusikDatenSuchen> scan;
    ASSERT_NO_FATAL_FAILURE(Starte(scan));
    scan->close();
    QPointer<QWidget> hilfe;
    ASSERT_TRUE(WarteBis([&] { return (hilfe = Hilfe()) && Platziert(hilfe); }))
        << "no short help after the scan window closed";
    Bild(QStringLiteral("5-kurzhilfe-offen"));
    const QPoint hilfeOrt = hilfe->mapToGlobal(QPoint(0, 0));

    frmMain* haupt = frmMain::Instanz();
    QAction* einlesen = haupt->Taste(QStringLiteral("DatenEinlesen"));
    ASSERT_NE(einlesen, nullptr);
    QTest::mouseClick(haupt->Toolbar1()->widgetForAction(einlesen), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([&] {
        scan = qobject_cast<frmMusikDatenSuchen*>(Sichtbar(QStringLiteral("frmMusikDatenSuchen")));
        return scan && Platziert(scan);
    })) << "no scan window from the toolbar";
    ASSERT_NO_FATAL_FAILURE(TickeHeim(scan));
    std::vector<Ansicht> fragen;
    ASSERT_NO_FATAL_FAILURE(Scanne(scan, QStringLiteral("5-frage-bei-hilfe"), fragen));
    ASSERT_EQ(fragen.size(), 2u);
    for (const Ansicht& a : fragen) {
        PruefeAnsicht(a);
        EXPECT_FALSE(a.hilfeDarueber) << "the short help lay over " << a.name.toStdString();
    }
    // On top again where it was, once the questions are answered.
    ASSERT_TRUE(hilfe && hilfe->isVisible());
    EXPECT_TRUE(WarteBis([&] { return HilfeDarueber(scan); })) << "the short help did not come back on top";
    Bild(QStringLiteral("6-hilfe-wieder-da"));
    EXPECT_EQ(hilfe->mapToGlobal(QPoint(0, 0)), hilfeOrt);
    EXPECT_TRUE(Gerahmt(hilfe));
    EXPECT_EQ(DB().TitelDB.OpenRecordset("SELECT count(*) AS n FROM tblTitel").GetValue("n").AsInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Sprachen, Erststart,
                         ::testing::Values(Sprache{1031, "de_DE.UTF-8", "de"}, Sprache{1033, "en_US.UTF-8", "en"}),
                         [](const ::testing::TestParamInfo<Sprache>& i) { return std::string(i.param.kuerzel); });

} // namespace
