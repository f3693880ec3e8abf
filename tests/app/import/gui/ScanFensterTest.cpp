// The scan as a user runs it: the main window's command opens the dialog, a folder of real sound
// files is ticked and scanned, and the database holds what the tag reader reports for every
// visible file. While the scan runs, the commands that close or replace the database are refused.
#include "Attrappe.h"

#include "core/mainwindow/Befehlstabelle.h"
#include "core/db/DataEnvironment.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/LoeschPasswort.h"
#include "core/db/Ordner.h"
#include "core/texts/Systemmeldung.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/dialogs/frmMsgBox.h"
#include "import/EinleseModul.h"
#include "import/frmMusikDatenSuchen.h"
#include "jet/Connection.h"
#include "jet/Recordset.h"
#include "libs/fieldmerge/Builders.h"
#include "support/AppTestDatabase.h"
#include "support/Bildschirm.h"
#include "support/Ereignisschleife.h"
#include "support/OhneDac.h"
#include "support/TempDir.h"
#include "support/XSchlange.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

const QString kBereich = QStringLiteral("import");

// One line of tagread: the fields by name.
std::map<QString, QStringList> Tagread(const QStringList& dateien)
{
    QProcess p;
    p.start(QStringLiteral(QUILVAREN_BINARY_DIR "/bin/tagread"), dateien);
    EXPECT_TRUE(p.waitForFinished(60000));
    std::map<QString, QStringList> zeilen;
    for (const QString& z : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = z.split('\t');
        zeilen[f.value(0)] = f;
    }
    return zeilen;
}

class ScanFenster : public ::testing::Test {
protected:
    void SetUp() override
    {
        attrappe::RegistriereAlle();
        EinleseModul::Registriere();
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    }
    void TearDown() override
    {
        basTools::SetzeMsgBoxZiel({});
        Systemmeldung::SetzeZiel({});
        Fensterregister::LeereRegister();
        GibDBFrei();
    }
};

// A home folder with one large folder of a few hundred subfolders, each with one of its own.
struct GrosserOrdner {
    testsupport::TempDir dir{"scanbaum"};
    QByteArray altesHeim = qgetenv("HOME");
    static constexpr int kAnzahl = 400;

    GrosserOrdner()
    {
        for (int i = 0; i < kAnzahl; ++i)
            fs::create_directories(dir.path / "heim" / "Gross" / ("Ordner" + std::to_string(1000 + i)) / "Innen");
        qputenv("HOME", QByteArray::fromStdString((dir.path / "heim").string()));
    }
    ~GrosserOrdner() { qputenv("HOME", altesHeim); }

    bool OeffneDatenbank() const
    {
        const fs::path datei = dir.path / "zq.mdb";
        if (fs::exists(datei))
            DB().TitelDB.Open("Data Source=" + datei.string());   // again, after the main window closed
        else if (!testsupport::OeffneLeereHauptdatenbank(datei))
            return false;
        DB().ZQSprachen.Open("Data Source=" +
                             Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() + ";Mode=Read");
        return true;
    }
};

// The scan window opened by the main window's command, shown, with its home node open.
QPointer<frmMusikDatenSuchen> OeffneScanFenster(frmMain& haupt)
{
    haupt.Befehl(QStringLiteral("mnuDBmp3suchen"));
    QPointer<frmMusikDatenSuchen> d = qobject_cast<frmMusikDatenSuchen*>(haupt.GeteiltesFenster("frmMusikDatenSuchen"));
    if (d.isNull() || !QTest::qWaitForWindowExposed(d, 30000))
        return {};
    d->tvwDir()->topLevelItem(0)->child(0)->setExpanded(true);
    return d;
}

QTreeWidgetItem* Kind(QTreeWidgetItem* nd, const QString& text)
{
    for (int i = 0; nd && i < nd->childCount(); ++i)
        if (nd->child(i)->text(0) == text)
            return nd->child(i);
    return nullptr;
}

// Opens the large folder's node; once its reading has added a few nodes, `schliesse` runs from
// inside the reading (a timer's zero-time tick, as a click would come).
void OeffneUndSchliesseWaehrenddessen(QPointer<frmMusikDatenSuchen> d, const std::function<void()>& schliesse)
{
    QTreeWidgetItem* gross = Kind(d->tvwDir()->topLevelItem(0)->child(0), QStringLiteral("Gross"));
    ASSERT_NE(gross, nullptr);
    bool geschlossen = false;
    QTimer mitten;
    QObject::connect(&mitten, &QTimer::timeout, [&] {
        if (geschlossen || d.isNull() || gross->childCount() < 5)
            return;
        geschlossen = true;
        mitten.stop();
        schliesse();
    });
    mitten.start(0);
    testsupport::InEreignisschleife([&] { gross->setExpanded(true); });
    mitten.stop();
    EXPECT_TRUE(geschlossen);
}

// Closing the scan window, or the main window, while a folder of the tree is read: the reading
// stops, the window closes, nothing of it is used afterwards, and it opens again and reads the
// folder whole.
TEST_F(ScanFenster, ClosedWhileItsTreeReadsAFolderTheWindowGoesAndOpensAgain)
{
    GrosserOrdner ordner;
    ASSERT_TRUE(ordner.OeffneDatenbank());
    basTools::SetzeMsgBoxZiel([](auto&&...) { return 1; });   // the backup reminder: no backup
    QStringList fehler;
    Systemmeldung::SetzeZiel([&](const QString& text, QMessageBox::Icon) { fehler << text; });

    for (const bool hauptfenster : {false, true}) {
        SCOPED_TRACE(hauptfenster ? "the main window's close" : "the scan window's close");
        if (!DB().TitelDB.IsOpen()) {
            ASSERT_TRUE(ordner.OeffneDatenbank());
        }
        // As at the program's start: the main window goes when it closes.
        QPointer<frmMain> haupt = attrappe::NeuesHauptfenster().release();
        haupt->setAttribute(Qt::WA_DeleteOnClose);
        haupt->resize(1000, 720);
        haupt->show();
        QPointer<frmMusikDatenSuchen> d = OeffneScanFenster(*haupt);
        ASSERT_FALSE(d.isNull());
        OeffneUndSchliesseWaehrenddessen(d, [&] {
            if (hauptfenster)
                haupt->close();
            else
                d->close();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, 30000));
        if (hauptfenster) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return haupt.isNull(); }, 30000));
            ASSERT_TRUE(ordner.OeffneDatenbank());
            haupt = attrappe::NeuesHauptfenster().release();
            haupt->setAttribute(Qt::WA_DeleteOnClose);
            haupt->show();
        }
        ASSERT_FALSE(haupt.isNull());

        // Opened again, the folder is read whole.
        d = OeffneScanFenster(*haupt);
        ASSERT_FALSE(d.isNull());
        QTreeWidgetItem* gross = Kind(d->tvwDir()->topLevelItem(0)->child(0), QStringLiteral("Gross"));
        ASSERT_NE(gross, nullptr);
        gross->setExpanded(true);
        EXPECT_EQ(gross->childCount(), GrosserOrdner::kAnzahl);
        ASSERT_TRUE(d->close());
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, 30000));
        haupt->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return haupt.isNull(); }, 30000));
    }
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join("\n").toStdString();
}

// The main window closed while the scan window scans: the scan stops at its next step, the scan
// window closes, then the main window; the titles entered until then stay.
TEST_F(ScanFenster, TheMainWindowClosedDuringAScanClosesOnceTheScanHasStopped)
{
    GrosserOrdner ordner;
    ASSERT_TRUE(ordner.OeffneDatenbank());
    const std::string datei = DB().TitelDB.DataSource();
    fs::create_directories(ordner.dir.path / "heim" / "Musik");
    for (int i = 0; i < 600; ++i)
        std::ofstream(ordner.dir.path / "heim" / "Musik" / ("t" + std::to_string(1000 + i) + ".mp3"), std::ios::binary)
            << fmtest::mpegFrames(4);
    LoeschPasswort::Setze(QStringLiteral("geheim1"), QStringLiteral("Frage"), QStringLiteral("Antwort"));
    basTools::SetzeMsgBoxZiel([](auto&&...) { return 1; });   // ratings as they are; no backup
    QStringList fehler;
    Systemmeldung::SetzeZiel([&](const QString& text, QMessageBox::Icon) { fehler << text; });

    QPointer<frmMain> haupt = attrappe::NeuesHauptfenster().release();
    haupt->setAttribute(Qt::WA_DeleteOnClose);
    haupt->show();
    QPointer<frmMusikDatenSuchen> d = OeffneScanFenster(*haupt);
    ASSERT_FALSE(d.isNull());
    d->SetzeScanBatch(8);
    QTreeWidgetItem* musik = Kind(d->tvwDir()->topLevelItem(0)->child(0), QStringLiteral("Musik"));
    ASSERT_NE(musik, nullptr);
    musik->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->cmdScan()->isEnabled(); }, 5000));
    bool geschlossen = false;
    QTimer mitten;
    QObject::connect(&mitten, &QTimer::timeout, [&] {
        if (geschlossen || d.isNull() || d->AktuellerZustand() != frmMusikDatenSuchen::Zustand::Scannen ||
            d->pbScan()->value() == 0)
            return;
        geschlossen = true;
        haupt->close();
    });
    mitten.start(0);
    testsupport::InEreignisschleife([&] { QTest::mouseClick(d->cmdScan(), Qt::LeftButton); });
    mitten.stop();
    ASSERT_TRUE(geschlossen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull() && haupt.isNull(); }, 30000));
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join("\n").toStdString();
    EXPECT_FALSE(DB().TitelDB.IsOpen());
    jet::Connection pruefen;
    pruefen.Open("Data Source=" + datei);
    const auto titel = pruefen.OpenRecordset("SELECT COUNT(*) FROM tblTitel").Fields(0).GetValue().AsInt();
    EXPECT_GT(titel, 0);
    EXPECT_LT(titel, 600);
}

// While a scan runs, the commands that close or replace the database are disabled, and given all
// the same they run nothing.
void KeinErsetzerLaeuft(frmMain& haupt)
{
    haupt.Timer1_Timer();
    EXPECT_FALSE(haupt.DarfDatenbankErsetzen());
    attrappe::Protokoll().clear();
    for (const QString& befehl : Befehlstabelle::Datenbankersetzer()) {
        SCOPED_TRACE(befehl.toStdString());
        EXPECT_FALSE(haupt.Aktion(befehl)->isEnabled());
        haupt.Befehl(befehl);
    }
    EXPECT_TRUE(attrappe::Protokoll().isEmpty()) << attrappe::Protokoll().join(", ").toStdString();
}

// The scan windows there are, known to the main window or not.
int OffeneScanFenster()
{
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        n += w->objectName() == QLatin1String("frmMusikDatenSuchen") && w->isVisible() ? 1 : 0;
    return n;
}

// Counts the scan windows shown while the database is closed (the main window has gone).
class OhneDatenbankGezeigt : public QObject {
public:
    OhneDatenbankGezeigt() { qApp->installEventFilter(this); }
    int anzahl = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmMusikDatenSuchen") &&
            !DB().TitelDB.IsOpen())
            ++anzahl;
        return false;
    }
};

// The scan window opens once however fast it is asked for twice: two openings queued together
// (posted calls, and Ctrl+L twice on the X keyboard while the program was busy), and Ctrl+L with
// the toolbar's quit button, which then closes the window and the program.
TEST_F(ScanFenster, TwoOpeningsQueuedTogetherOpenOneWindow)
{
    GrosserOrdner ordner;
    ASSERT_TRUE(ordner.OeffneDatenbank());
    QStringList fehler;
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString& titel, auto&&...) {
        if (!titel.endsWith(QLatin1String(" - Info")))   // the backup reminder: no backup
            fehler << text;
        return 1;
    });
    Systemmeldung::SetzeZiel([&](const QString& text, QMessageBox::Icon) { fehler << text; });
    QPointer<frmMain> haupt = attrappe::NeuesHauptfenster().release();
    haupt->setAttribute(Qt::WA_DeleteOnClose);
    haupt->resize(1000, 720);
    haupt->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(haupt, 30000));
    const auto schliesseScanFenster = [&] {
        if (QWidget* d = haupt->GeteiltesFenster(QStringLiteral("frmMusikDatenSuchen")))
            d->close();
        EXPECT_TRUE(QTest::qWaitFor([] { return OffeneScanFenster() == 0; }, 30000)) << OffeneScanFenster();
    };

    // Two calls posted before the loop takes up the first.
    int fertig = 0;
    for (int i = 0; i < 2; ++i)
        QMetaObject::invokeMethod(
            haupt, [&] {
                haupt->Befehl(QStringLiteral("mnuDBmp3suchen"));
                ++fertig;
            },
            Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fertig == 2; }, 30000));
    EXPECT_EQ(OffeneScanFenster(), 1);
    schliesseScanFenster();

    // Ctrl+L twice on the keyboard, both waiting when the first is taken up.
    ASSERT_TRUE(QTest::qWaitForWindowActive(haupt, 30000));
    int ausgeloest = 0;
    QObject::connect(haupt->Aktion(QStringLiteral("mnuDBmp3suchen")), &QAction::triggered, [&] { ++ausgeloest; });
    ASSERT_TRUE(testhilfe::XEingabeWartet({{"key", "--delay", "0", "ctrl+l", "ctrl+l"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ausgeloest == 2; }, 30000)) << ausgeloest;
    EXPECT_EQ(OffeneScanFenster(), 1);
    schliesseScanFenster();

    // Ctrl+L, then at once the toolbar's quit button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(haupt, 30000));
    QWidget* ende = haupt->Toolbar1()->widgetForAction(haupt->Taste(QStringLiteral("Beenden")));
    ASSERT_NE(ende, nullptr);
    const QPoint p = ende->mapToGlobal(ende->rect().center());
    const OhneDatenbankGezeigt gezeigt;
    ASSERT_TRUE(testhilfe::XEingabeWartet(
        {{"key", "ctrl+l"}, {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return haupt.isNull(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([] { return OffeneScanFenster() == 0; }, 30000)) << OffeneScanFenster();
    EXPECT_EQ(gezeigt.anzahl, 0) << "a scan window showed after the main window had closed";
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join("\n").toStdString();
    delete haupt.data();
}

// A scan that runs in a scan window the main window did not open itself (built here directly,
// owned by the main window or by nothing) keeps the commands that close or replace the database
// away, as one in the window of the command does.
TEST_F(ScanFenster, NoCommandReplacesTheDatabaseWhileAnyScanWindowScans)
{
    GrosserOrdner ordner;
    ASSERT_TRUE(ordner.OeffneDatenbank());
    fs::create_directories(ordner.dir.path / "heim" / "Musik");
    for (int i = 0; i < 300; ++i)
        std::ofstream(ordner.dir.path / "heim" / "Musik" / ("t" + std::to_string(1000 + i) + ".mp3"), std::ios::binary)
            << fmtest::mpegFrames(4);
    LoeschPasswort::Setze(QStringLiteral("geheim1"), QStringLiteral("Frage"), QStringLiteral("Antwort"));
    basTools::SetzeMsgBoxZiel([](auto&&...) { return 1; });   // ratings as they are
    auto haupt = attrappe::NeuesHauptfenster();
    haupt->show();

    for (const bool besessen : {true, false}) {
        SCOPED_TRACE(besessen ? "owned by the main window" : "owned by nothing");
        DB().TitelDB.Execute("DELETE FROM tblTitel");
        QPointer<frmMusikDatenSuchen> d = new frmMusikDatenSuchen(besessen ? haupt.get() : nullptr);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d, 30000));
        ASSERT_EQ(haupt->GeteiltesFenster(QStringLiteral("frmMusikDatenSuchen")), nullptr);
        d->SetzeScanBatch(8);
        d->tvwDir()->topLevelItem(0)->child(0)->setExpanded(true);
        QTreeWidgetItem* musik = Kind(d->tvwDir()->topLevelItem(0)->child(0), QStringLiteral("Musik"));
        ASSERT_NE(musik, nullptr);
        musik->setCheckState(0, Qt::Checked);
        ASSERT_TRUE(QTest::qWaitFor([&] { return d->cmdScan()->isEnabled(); }, 5000));
        bool gesehen = false;
        QTimer beobachter;
        QObject::connect(&beobachter, &QTimer::timeout, [&] {
            if (gesehen || d.isNull() || d->AktuellerZustand() != frmMusikDatenSuchen::Zustand::Scannen ||
                d->pbScan()->value() == 0)
                return;
            gesehen = true;
            KeinErsetzerLaeuft(*haupt);
        });
        beobachter.start(0);
        QTest::mouseClick(d->cmdScan(), Qt::LeftButton);
        beobachter.stop();
        ASSERT_TRUE(gesehen);
        haupt->Timer1_Timer();
        EXPECT_TRUE(haupt->DarfDatenbankErsetzen());
        d->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, 30000));
    }
}

TEST_F(ScanFenster, RealSoundFilesFromTheDialogIntoTheDatabase)
{
    if (!testsupport::LaeuftOhneDac())
        return;
    testsupport::TempDir dir("scanfenster");
    const fs::path klaenge = dir.path / "Klaenge";
    ASSERT_EQ(std::system(("bash '" QUILVAREN_TEST_DATA_DIR "/klaenge.sh' '" + klaenge.string() + "'").c_str()), 0);
    fs::permissions(klaenge / "Gesperrt", fs::perms::none);
    const QByteArray altesHeim = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(klaenge.string()));

    ASSERT_TRUE(testsupport::OeffneLeereHauptdatenbank(dir / "zq.mdb"));
    DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() +
                         ";Mode=Read");
    {
        std::ifstream genres(QUILVAREN_SOURCE_DIR "/data/ZQ/tblID3Genres.tsv");
        for (std::string z; std::getline(genres, z);)
            if (!z.empty() && std::isdigit(static_cast<unsigned char>(z[0])))
                DB().TitelDB.Execute("INSERT INTO tblID3Genres (GenreID, Genre) VALUES (?, ?)",
                                     {std::stoll(z.substr(0, z.find('\t'))), z.substr(z.find('\t') + 1)});
    }
    basTools::SetzeOption(26, QStringLiteral("1;1;1;1;1;1;1"));
    LoeschPasswort::Setze(QStringLiteral("geheim1"), QStringLiteral("Frage"), QStringLiteral("Antwort"));
    QStringList meldungen;
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
        meldungen << text;
        return 1;   // the ratings stay as they are
    });
    QStringList fehler;
    Systemmeldung::SetzeZiel([&](const QString& text, QMessageBox::Icon) { fehler << text; });

    auto haupt = attrappe::NeuesHauptfenster();
    haupt->resize(1000, 720);
    haupt->show();
    haupt->Befehl(QStringLiteral("mnuDBmp3suchen"));
    QPointer<frmMusikDatenSuchen> d = qobject_cast<frmMusikDatenSuchen*>(haupt->GeteiltesFenster("frmMusikDatenSuchen"));
    ASSERT_FALSE(d.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d, 30000));
    d->SetzeScanBatch(8);
    QTreeWidgetItem* heim = d->tvwDir()->topLevelItem(0)->child(0);
    heim->setExpanded(true);
    heim->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->cmdScan()->isEnabled(); }, 5000));   // the timer enables "Scannen"
    testhilfe::SpeichereBildschirm(kBereich, QStringLiteral("scan-1-vorher"));

    // During the scan: a screenshot and every command that closes or replaces the database.
    bool gesehen = false;
    QTimer beobachter;
    QObject::connect(&beobachter, &QTimer::timeout, [&] {
        if (gesehen || d.isNull() || d->AktuellerZustand() != frmMusikDatenSuchen::Zustand::Scannen ||
            d->pbScan()->value() == 0)
            return;
        gesehen = true;
        testhilfe::SpeichereBildschirm(kBereich, QStringLiteral("scan-2-waehrend"));
        KeinErsetzerLaeuft(*haupt);
    });
    beobachter.start(0);
    QTest::mouseClick(d->cmdScan(), Qt::LeftButton);
    beobachter.stop();
    ASSERT_TRUE(gesehen);
    testhilfe::SpeichereBildschirm(kBereich, QStringLiteral("scan-3-nachher"));
    EXPECT_TRUE(fehler.isEmpty()) << fehler.join("\n").toStdString();
    EXPECT_EQ(meldungen.size(), 1);   // the ratings question
    haupt->Timer1_Timer();
    EXPECT_TRUE(haupt->DarfDatenbankErsetzen());

    // Every visible sound file once: no hidden file, nothing through a link, nothing unreadable.
    QStringList erwartet;
    for (const char* ordner : {"V1", "V23", "V24", "V24/Tiefer", "Ogg", "Andere"})
        for (const auto& e : fs::directory_iterator(klaenge / ordner))
            if (e.is_regular_file() && !e.is_symlink())
                erwartet << QString::fromStdString(e.path().string());
    erwartet.sort();
    ASSERT_EQ(erwartet.size(), 36);
    QStringList eingetragen;
    for (jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT VollerPfad FROM tblTitel ORDER BY VollerPfad");
         !rs.Eof(); rs.MoveNext())
        eingetragen << QString::fromStdString(rs.Fields(0).GetValue().AsText());
    eingetragen.sort();
    EXPECT_EQ(eingetragen, erwartet);
    EXPECT_TRUE(d->lblNichtGelesen()->isVisible());
    EXPECT_TRUE(d->lblNichtGelesen()->text().endsWith(QStringLiteral(": 1 folders, 0 files"))) << d->lblNichtGelesen()->text().toStdString();
    EXPECT_TRUE(d->NichtEingelesen().join("|").contains("Gesperrt"));

    // What the tag reader reports is what the titles hold.
    const auto gelesen = Tagread(erwartet);
    ASSERT_EQ(gelesen.size(), 36u);
    for (const QString& pfad : erwartet) {
        SCOPED_TRACE(pfad.toStdString());
        const QStringList f = gelesen.at(pfad);
        jet::Recordset rs = DB().TitelDB.OpenRecordset(
            "SELECT t.TagTitel, t.TagInterpret, t.TagKomponist, t.TagAlbum, t.TagJahr, t.TagKommentar, t.DauerInSeks, "
            "t.Dateiname, i.Interpret, g.Genre, t.GenreID FROM tblTitel t LEFT JOIN tblInterpreten i ON "
            "i.InterpretID = t.InterpretID LEFT JOIN tblID3Genres g ON g.GenreID = t.GenreID WHERE t.VollerPfad = ?",
            {pfad.toStdString()});
        ASSERT_FALSE(rs.Eof());
        auto feld = [&](int i) { return QString::fromStdString(rs.Fields(i).GetValue().AsText()); };
        const bool tag = f.value(1) == "1";
        EXPECT_EQ(feld(0), tag && !f.value(2).isEmpty() ? f.value(2) : feld(7));
        if (tag) {
            EXPECT_EQ(feld(1), f.value(3));
            EXPECT_EQ(feld(2), f.value(4));
            EXPECT_EQ(feld(3), f.value(5));
            EXPECT_EQ(feld(4), f.value(6));
            EXPECT_EQ(feld(5), f.value(9));
            EXPECT_EQ(feld(8).toCaseFolded(), f.value(3).toCaseFolded());
            const QString genre = f.value(8);
            if (genre.isEmpty())
                EXPECT_EQ(feld(10), "12");
            else if (genre.startsWith('('))
                EXPECT_EQ(feld(10), genre.mid(1, genre.indexOf(')') - 1));
            else
                EXPECT_EQ(feld(9).toCaseFolded(), genre.toCaseFolded());
        }
        EXPECT_EQ(feld(6), f.value(15));
    }

    // Scanned again unchanged: nothing entered, nothing stamped.
    auto auszug = [] {
        QStringList z;
        for (jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT * FROM tblTitel ORDER BY TitelID"); !rs.Eof();
             rs.MoveNext())
            for (int i = 0; i < rs.FieldCount(); ++i)
                z << QString::fromStdString(rs.Fields(i).GetValue().AsText());
        return z;
    };
    const QStringList vorher = auszug();
    auto nochmal = [&] {
        QTest::mouseClick(d->cmdNeuerScan(), Qt::LeftButton);
        heim->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->cmdScan()->isEnabled(); }, 5000));
        QTest::mouseClick(d->cmdScan(), Qt::LeftButton);
        return d->ScanIt()->ScanZaehler();
    };
    auto z = nochmal();
    EXPECT_EQ(z[0], 36);
    EXPECT_EQ(z[2], 0);
    EXPECT_EQ(z[3], 0);
    EXPECT_EQ(auszug(), vorher);
    EXPECT_FALSE(d->cmdListeAnzeigen()->isVisible());

    // A touched file is stamped.
    const fs::path beruehrt = klaenge / "Ogg" / "ogg 3.ogg";
    fs::last_write_time(beruehrt, fs::last_write_time(beruehrt) + std::chrono::seconds(5));
    z = nochmal();
    EXPECT_EQ(z[2], 0);
    EXPECT_EQ(z[3], 1);

    // A new file: its title opens in the title list through the main window, and the dialog closes.
    fs::copy_file(klaenge / "V1" / "eins 1.mp3", klaenge / "V1" / "neu.mp3");
    z = nochmal();
    EXPECT_EQ(z[2], 1);
    ASSERT_TRUE(d->cmdListeAnzeigen()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->cmdListeAnzeigen()->isEnabled(); }, 5000));
    attrappe::Protokoll().clear();
    QTest::mouseClick(d->cmdListeAnzeigen(), Qt::LeftButton);
    const QStringList protokoll = attrappe::Protokoll();
    ASSERT_EQ(protokoll.size(), 2) << protokoll.join(", ").toStdString();
    EXPECT_TRUE(QRegularExpression("^frmTitelliste Filter=EingelesenAm >= #\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d#$")
                    .match(protokoll[0])
                    .hasMatch())
        << protokoll[0].toStdString();
    EXPECT_TRUE(protokoll[1].startsWith("frmTitelliste Ueberschrift=Quilvaren")) << protokoll[1].toStdString();
    QWidget* liste = haupt->MdiArea()->activeSubWindow() ? haupt->MdiArea()->activeSubWindow()->widget() : nullptr;
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->objectName(), "frmTitelliste");
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull() || !d->isVisible(); }, 5000));

    fs::permissions(klaenge / "Gesperrt", fs::perms::owner_all);
    qputenv("HOME", altesHeim);
}

} // namespace
