// A new user's road through the whole program in one process, as app/main.cpp starts it: the
// real modules and windows, an empty user folder, 30 real sound files in the home folder and
// the real mpv (without sound output). Every step checks what the user sees: rows, captions,
// counts, messages and files.
#include "Module.h"
#include "Bediener.h"

#include "core/Anwendung.h"
#include "core/db/DataEnvironment.h"
#include "core/start/Einzelinstanz.h"
#include "core/texts/QtTexte.h"
#include "core/start/Startablauf.h"
#include "core/basGlobal.h"
#include "core/mainwindow/frmMain.h"
#include "grids/DatenGitter.h"
#include "grids/RecordsetModell.h"
#include "grids/frmBewertungenAendern.h"
#include "import/EinleseModul.h"
#include "import/clsScannen.h"
#include "import/clsTagAktionen.h"
#include "import/frmAktionenAnzeigen.h"
#include "import/frmMusikDatenSuchen.h"
#include "grids/EditorModul.h"
#include "grids/VTabsModul.h"
#include "lists/ListenModul.h"
#include "lists/frmBewertungenSuchen.h"
#include "lists/frmExplorer.h"
#include "lists/frmSammelListe.h"
#include "lists/frmTitelliste.h"
#include "planning/Bereichsregler.h"
#include "planning/PlanungsDialogModul.h"
#include "planning/PlayerModul.h"
#include "planning/WinampDienst.h"
#include "planning/frmAuswahlAuto.h"
#include "planning/frmZQFlashPlayer.h"
#include "statistics/StatistikModul.h"
#include "statistics/frmListenAnalyse.h"
#include "statistics/frmTitelAnzeige.h"

#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include "movie/PlayerMovie.h"
#include "winamp/Clock.h"
#include "winamp/MpvPlayer.h"

#include "support/Warten.h"
#include "support/Bildschirm.h"
#include "support/TempDir.h"
#include "support/Gitterspalten.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using testsupport::WarteBis;

const QString kBilder = QStringLiteral("e2e");

// A picture of the screen once the window manager has drawn what changed last.
QString Bild(const QString& name)
{
    const QDeadlineTimer ruhe(150);
    while (!ruhe.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return testhilfe::SpeichereBildschirm(kBilder, name);
}

// The processes whose parent is this process, by name (zombies included: they were left behind).
QStringList Kindprozesse(const QString& name)
{
    QStringList gefunden;
    const QString ich = QString::number(::getpid());
    for (const QFileInfo& p : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool zahl = false;
        p.fileName().toInt(&zahl);
        if (!zahl)
            continue;
        QFile stat(p.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(stat.readAll());
        // "pid (comm) state ppid ..."
        const int zu = text.lastIndexOf(QLatin1Char(')'));
        const QString komm = text.mid(text.indexOf(QLatin1Char('(')) + 1, zu - text.indexOf(QLatin1Char('(')) - 1);
        const QStringList rest = text.mid(zu + 2).split(QLatin1Char(' '));
        if (rest.value(1) == ich && komm == name)
            gefunden << p.fileName() + QLatin1Char(' ') + rest.value(0);
    }
    return gefunden;
}

class Benutzerweg : public ::testing::Test {
protected:
    // ---- Finding and working the windows ----------------------------------------------------

    // The visible child window with this object name that was active last, else a visible window
    // of that name.
    template <class T = QWidget>
    T* Kind(const QString& name) const
    {
        const QList<QMdiSubWindow*> fenster = haupt->MdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = fenster.rbegin(); it != fenster.rend(); ++it)
            if ((*it)->widget() && (*it)->widget()->objectName() == name && (*it)->isVisible() &&
                (*it)->widget()->isVisible())
                return qobject_cast<T*>((*it)->widget());
        // A window of its own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return qobject_cast<T*>(w);
        return nullptr;
    }
    void Aktiviere(QWidget* kind)
    {
        // As a click on its frame does.
        auto* rahmen = qobject_cast<QMdiSubWindow*>(kind->parentWidget());
        ASSERT_NE(rahmen, nullptr);
        haupt->MdiArea()->setActiveSubWindow(rahmen);
        ASSERT_TRUE(WarteBis([&] { return haupt->MdiArea()->activeSubWindow() == rahmen; }))
            << kind->objectName().toStdString() << " did not become the active window";
    }
    // Closes a child window by its frame's close, as the user does, and waits until it is gone.
    static void Schliesse(QWidget* kind)
    {
        ASSERT_NE(kind, nullptr);
        // A window of its own closes itself (its parent is the window that owns it).
        QPointer<QWidget> rahmen(kind->isWindow() || !kind->parentWidget() ? kind : kind->parentWidget());
        const std::string name = kind->objectName().toStdString();
        rahmen->close();
        ASSERT_TRUE(WarteBis([&] { return rahmen.isNull() || !rahmen->isVisible(); })) << name << " did not close";
    }
    // Ticks a folder of the scan window's tree with a click on its check box, as the user does.
    static void HakeAn(QTreeWidget* baum, QTreeWidgetItem* knoten)
    {
        ASSERT_NE(knoten, nullptr);
        ASSERT_NE(knoten->checkState(0), Qt::Checked) << knoten->text(0).toStdString() << " is ticked already";
        baum->scrollToItem(knoten);
        QStyleOptionViewItem art;
        art.initFrom(baum);
        art.widget = baum;
        art.rect = baum->visualItemRect(knoten);
        art.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        if (!knoten->icon(0).isNull())
            art.features |= QStyleOptionViewItem::HasDecoration;
        art.icon = knoten->icon(0);
        art.decorationSize = baum->iconSize().isValid() ? baum->iconSize()
                                                        : QSize(baum->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                                                baum->style()->pixelMetric(QStyle::PM_SmallIconSize));
        art.text = knoten->text(0);
        art.checkState = knoten->checkState(0);
        const QRect haken = baum->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &art, baum);
        ASSERT_TRUE(haken.isValid());
        QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, haken.center());
        ASSERT_TRUE(WarteBis([knoten] { return knoten->checkState(0) == Qt::Checked; }, 5000))
            << "the click at " << haken.center().x() << "," << haken.center().y() << " did not tick "
            << knoten->text(0).toStdString();
    }
    static void Klick(QToolBar* leiste, QAction* a)
    {
        ASSERT_NE(a, nullptr);
        QWidget* knopf = leiste->widgetForAction(a);
        ASSERT_NE(knopf, nullptr) << a->objectName().toStdString();
        ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        QTest::mouseClick(knopf, Qt::LeftButton);
    }
    void Menue(const QString& name)
    {
        QAction* a = haupt->Aktion(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        haupt->Timer1_Timer();
        ASSERT_TRUE(a->isEnabled()) << name.toStdString();
        a->trigger();
    }
    // The list explorer as the user sees it: opened from the Lists menu when it is not shown.
    frmExplorer* Explorer()
    {
        auto* e = qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")));
        if (!e || !e->isVisible()) {
            Menue(QStringLiteral("mnuListenExplorer"));
            e = qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")));
        }
        if (e && !WarteBis([e] { return e->isVisible() && e->Knoten(QStringLiteral("Sammellisten")); })) {
            ADD_FAILURE() << "the list explorer did not show its lists";
            return nullptr;
        }
        return e;
    }
    // The right button on a node of the explorer, then an entry of its popup.
    void ExplorerPopup(frmExplorer* e, QTreeWidgetItem* knoten, const QString& eintrag, const QString& bild = {})
    {
        BeimPopup([this, eintrag, bild](QMenu* m) {
            if (!bild.isEmpty())
                Bild(bild);
            QAction* a = haupt->Aktion(eintrag);
            m->close();
            a->trigger();
        });
        // As the X server delivers the right button: a press, then the context-menu request.
        QWidget* flaeche = e->Baum()->viewport();
        const QPoint stelle = e->Baum()->visualItemRect(knoten).center();
        QTest::mousePress(flaeche, Qt::RightButton, {}, stelle);
        QContextMenuEvent rechts(QContextMenuEvent::Mouse, stelle, flaeche->mapToGlobal(stelle));
        QApplication::sendEvent(flaeche, &rechts);
        QTest::mouseRelease(flaeche, Qt::RightButton, {}, stelle);
    }
    QStringList Listennamen()
    {
        QStringList n;
        frmExplorer* e = Explorer();
        QTreeWidgetItem* l = e ? e->Knoten(QStringLiteral("Sammellisten")) : nullptr;
        for (int i = 0; l && i < l->childCount(); ++i)
            n << l->child(i)->text(0);
        return n;
    }
    static int Spalte(grids::DatenGitter* g, const char* feld)
    {
        return testsupport::SpalteDesFelds(g->Modell(), QString::fromUtf8(feld));
    }
    // What the grid shows in a column, row by row.
    static QStringList Zeilen(grids::DatenGitter* g, const char* feld)
    {
        QStringList z;
        const int s = Spalte(g, feld);
        for (int r = 0; r < g->Modell()->rowCount(); ++r)
            z << g->Modell()->Rohtext(r, s);
        return z;
    }
    static void KlickSelektor(grids::DatenGitter* g, int zeile, Qt::KeyboardModifiers mods)
    {
        g->scrollTo(g->Modell()->index(zeile, 0));
        QTest::mouseClick(g->verticalHeader()->viewport(), Qt::LeftButton, mods,
                          QPoint(8, g->rowViewportPosition(zeile) + 4));
    }
    static void KlickKopf(grids::DatenGitter* g, int spalte)
    {
        g->scrollTo(g->Modell()->index(0, spalte));
        QWidget* kopf = g->horizontalHeader()->viewport();
        const QPoint mitte(g->horizontalHeader()->sectionViewportPosition(spalte) + g->columnWidth(spalte) / 2, 8);
        QTest::mouseMove(kopf, mitte);
        QTest::mouseClick(kopf, Qt::LeftButton, Qt::NoModifier, mitte);
    }
    // A file dialog answered as a user does: the name in its name box, then its accept button.
    // (The name is pasted rather than typed: typing opens the completion list, which would take
    // the Enter on a loaded machine.)
    static void TippeDateiname(QFileDialog* f, const QString& datei)
    {
        auto* feld = f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(feld, nullptr);
        feld->setFocus();
        feld->setText(datei);
        auto* knoepfe = f->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(knoepfe, nullptr);
        QPushButton* ok = knoepfe->button(f->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                      : QDialogButtonBox::Open);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    static void WaehleMitTasten(QComboBox* box, const QString& text)
    {
        int ziel = -1;
        for (int i = 0; i < box->count() && ziel < 0; ++i)
            if (box->itemText(i).trimmed() == text)
                ziel = i;
        ASSERT_GE(ziel, 0) << text.toStdString() << " is not offered";
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = box->currentIndex(); i < ziel; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), ziel);
    }
    // Runs `schritt` on the next popup menu that opens (its exec blocks until it closes).
    static void BeimPopup(std::function<void(QMenu*)> schritt)
    {
        // Looks for it until it is there (a loaded machine may take a while to show it).
        auto* suche = new QTimer;
        auto versuche = std::make_shared<int>(0);
        QObject::connect(suche, &QTimer::timeout, [suche, schritt, versuche] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (m && m->isVisible()) {
                suche->stop();
                suche->deleteLater();
                schritt(m);
            } else if (++*versuche > 200) {
                ADD_FAILURE() << "no popup menu came within ten seconds";
                suche->stop();
                suche->deleteLater();
            }
        });
        suche->start(50);
    }
    QString Musik(const QString& rel) const { return QString::fromStdString((musik / rel.toStdString()).string()); }

public:
    // ---- The steps ----------------------------------------------------------------------------
    void ErsterStart();
    void Einlesen();
    void TitellisteSortierenUndBewerten();
    void SammellisteAnlegenUndFuellen();
    void BewertungssucheSpeichern();
    void KombisucheSpeichern();
    void ZweiTagePlanen();
    void DreiTitelStreamen();
    void AbspieleAnsehen();
    void TitellisteExportieren();
    void SichernKomprimierenWiederherstellen();
    void TagsSchreibenUndNeuEinlesen();
    void Beenden();

protected:
    std::unique_ptr<testsupport::TempDir> dir;
    fs::path heim, musik, daten;
    std::unique_ptr<e2e::Bediener> bediener;
    std::unique_ptr<winamp::MpvPlayer> mpv;
    winamp::SystemClock uhr;
    std::unique_ptr<Einzelinstanz> instanz;
    frmMain* haupt = nullptr;
    QStringList bewertet;           // the five titles rated 9, as the grid showed them
    QStringList inListe;            // the titles pasted into the collection list
    QString sammelName = QStringLiteral("Party");
    QString bewertungsSuche = QStringLiteral("Neuner");
    QString kombiSuche = QStringLiteral("Oldies oder Ogg");
    QStringList seitWeg;            // the titles played after the file went
};

// ---- First start ---------------------------------------------------------------------------------

void Benutzerweg::ErsterStart()
{
    // A fresh user: home, data and config folders of their own, nothing in them but music.
    heim = dir->path / "heim";
    musik = heim / "Musik";
    daten = heim / ".local" / "share" / "Quilvaren";
    fs::create_directories(heim);
    ASSERT_EQ(std::system(("bash '" QUILVAREN_TEST_DATA_DIR "/klaenge.sh' '" + musik.string() + "'").c_str()), 0);
    qputenv("HOME", QByteArray::fromStdString(heim.string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((heim / ".local" / "share").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((heim / ".config").string()));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((heim / ".cache").string()));
    qunsetenv("QUILVAREN_HOME");
    qputenv("LANG", "de_DE.UTF-8");
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANGUAGE", "de");

    static int argc = 1;
    static char name[] = "quilvaren";
    static char* argv[] = {name, nullptr};
    new Anwendung(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilvaren"));
    QtTexte::Lade(QLocale::system());
    ASSERT_TRUE(WarteBis([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000)) << "no notification area";

    bediener = std::make_unique<e2e::Bediener>();

    // As app/main.cpp does.
    Module::RegistriereAlle();
    instanz = std::make_unique<Einzelinstanz>(QStringLiteral("quilvaren-e2e-%1").arg(::getpid()));
    ASSERT_EQ(Startablauf::Main(*instanz), std::nullopt) << bediener->Gesehen().join("\n").toStdString();
    // The real player without a sound device, in place before the first window asks for it
    // (right after its first paint); the program drives it as ever.
    // Untimed: a title is over as soon as it is decoded. Its window stays small in a corner.
    mpv = std::make_unique<winamp::MpvPlayer>(
        winamp::MpvOptions{{"--ao=null", "--ao-null-untimed", "--geometry=400x225-10-40"}});
    planung::SetzeWinampSpieler(mpv.get(), &uhr);

    ASSERT_TRUE(WarteBis([this] {
        haupt = frmMain::Instanz();
        return haupt && haupt->isVisible() && haupt->Panel(0)->text().isEmpty();
    }));
    haupt->showMaximized();
    ASSERT_TRUE(WarteBis([this] { return haupt->isMaximized(); }));
    // The empty program opens the scan window; the tutorial waits until it has closed.
    QPointer<QWidget> scan;
    ASSERT_TRUE(WarteBis([&] { return (scan = Kind(QStringLiteral("frmMusikDatenSuchen"))) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(scan, 30000));
    ASSERT_TRUE(WarteBis([] { return DB().rstblTitel.IsOpen(); }));
    Bild(QStringLiteral("01-erster-start"));
    EXPECT_EQ(Kind(QStringLiteral("HilfeFenster")), nullptr) << "the tutorial opened over the scan window";
    // The user closes it by its close box, to read the tutorial first.
    ASSERT_NO_FATAL_FAILURE(Schliesse(scan));
    EXPECT_TRUE(haupt->isVisible());
    QWidget* tutorial = nullptr;
    ASSERT_TRUE(WarteBis([&] { return (tutorial = Kind(QStringLiteral("HilfeFenster"))) != nullptr; }, 5000));
    Bild(QStringLiteral("01a-tutorial"));
    EXPECT_TRUE(tutorial->windowTitle().contains(QStringLiteral("Hilfe"))) << tutorial->windowTitle().toStdString();
    ASSERT_NO_FATAL_FAILURE(Schliesse(tutorial));
    EXPECT_EQ(haupt->windowTitle().left(9), QStringLiteral("Quilvaren"));
    // The user folder was made with the database, the workgroup and the keys (only for the user).
    for (const char* datei : {"ZQ.mdb", "velmor.mdw", "credentials.ini"})
        EXPECT_TRUE(fs::exists(daten / datei)) << datei;
    struct stat st{};
    ASSERT_EQ(::stat((daten / "credentials.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The player was started with the program.
    EXPECT_EQ(Kindprozesse(QStringLiteral("mpv")).size(), 1) << Kindprozesse(QStringLiteral("mpv")).join(", ").toStdString();
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join("\n").toStdString();
}

// ---- Scan ------------------------------------------------------------------------------------------

void Benutzerweg::Einlesen()
{
    Klick(haupt->Toolbar1(), haupt->Taste(QStringLiteral("DatenEinlesen")));
    auto* d = qobject_cast<frmMusikDatenSuchen*>(haupt->GeteiltesFenster(QStringLiteral("frmMusikDatenSuchen")));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d, 30000));
    // The first node below the computer is the home folder: tick it.
    QTreeWidgetItem* heimKnoten = d->tvwDir()->topLevelItem(0)->child(0);
    ASSERT_NO_FATAL_FAILURE(HakeAn(d->tvwDir(), heimKnoten));
    ASSERT_TRUE(WarteBis([d] { return d->cmdScan()->isEnabled(); }));
    Bild(QStringLiteral("02-einlesen-vorher"));
    // A scan needs a delete password first: the user sets one with its security question.
    bool passwortGesetzt = false;
    bediener->BeiModal([&](QWidget* modal) {
        if (modal->objectName() != QStringLiteral("frmLöschPW"))
            return false;
        auto tippe = [](QWidget* feld, const QString& text) {
            feld->setFocus();
            QTest::keyClicks(feld, text);
        };
        tippe(modal->findChild<QLineEdit*>(QStringLiteral("txtPW(0)")), QStringLiteral("geheim1"));
        tippe(modal->findChild<QLineEdit*>(QStringLiteral("txtPW(1)")), QStringLiteral("geheim1"));
        tippe(modal->findChild<QPlainTextEdit*>(QStringLiteral("txtErsatzFrage")), QStringLiteral("Erstes Haustier?"));
        tippe(modal->findChild<QLineEdit*>(QStringLiteral("txtPW(2)")), QStringLiteral("Minka"));
        Bild(QStringLiteral("02a-loeschpasswort"));
        QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        passwortGesetzt = true;
        return true;
    });
    // The ratings question: new titles take the defaults.
    bediener->Antworte(QStringLiteral("Sollen diese Bewertungen für neue Titel übernommen werden?"), 1);
    QTest::mouseClick(d->cmdScan(), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([d] { return !d->ScanAktiv(); }, 60000));
    Bild(QStringLiteral("03-einlesen-nachher"));
    EXPECT_TRUE(passwortGesetzt);
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_EQ(gesehen.size(), 1) << gesehen.join("\n").toStdString();
    EXPECT_TRUE(gesehen.value(0).endsWith(QStringLiteral("Sollen diese Bewertungen für neue Titel übernommen werden?")))
        << gesehen.join("\n").toStdString();
    ASSERT_NE(d->ScanIt(), nullptr) << gesehen.join("\n").toStdString() << " state " << int(d->AktuellerZustand())
                                    << " visible " << d->isVisible();
    const auto z = d->ScanIt()->ScanZaehler();
    EXPECT_EQ(z.value(0), 30);
    EXPECT_EQ(z.value(2), 30);   // all new
    EXPECT_TRUE(d->lblScanInfos()->text().contains(QStringLiteral("30"))) << d->lblScanInfos()->text().toStdString();

    // "Neue Titel anzeigen": the new titles in a title list, every format there.
    ASSERT_TRUE(WarteBis([d] { return d->cmdListeAnzeigen()->isVisible() && d->cmdListeAnzeigen()->isEnabled(); }));
    QTest::mouseClick(d->cmdListeAnzeigen(), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([this] { return Kind<frmTitelliste>(QStringLiteral("frmTitelliste")) != nullptr; }));
    auto* neu = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"));
    ASSERT_TRUE(WarteBis([neu] { return neu->Geladen(); }));
    EXPECT_EQ(neu->Gitter()->Modell()->rowCount(), 30);
    std::map<QString, int> formate;
    for (const QString& pfad : Zeilen(neu->Gitter(), "VollerPfad"))
        ++formate[QFileInfo(pfad).suffix()];
    EXPECT_EQ(formate, (std::map<QString, int>{{"mp3", 16}, {"ogg", 6}, {"wav", 4}, {"wma", 4}}))
        << [&] { QStringList f; for (const auto& c : neu->Gitter()->Modell()->Spalten()) f << c.dataField; return f.join(","); }().toStdString();
    // Tags of every kind were read: the titles are the tags' titles, not the file names.
    QStringList titel = Zeilen(neu->Gitter(), "TagTitel");
    titel.sort();
    EXPECT_EQ(titel.mid(0, 5), (QStringList{"Alt 1", "Alt 2", "Alt 3", "Alt 4", "Lied 1"}));
    EXPECT_TRUE(titel.contains(QStringLiteral("Neu 4"))) << titel.join(",").toStdString();
    EXPECT_TRUE(titel.contains(QStringLiteral("Ogg 6")));
    // WAV files carry no tags the program reads: their titles are the file names.
    EXPECT_TRUE(titel.contains(QStringLiteral("welle 1"))) << titel.join(",").toStdString();
    EXPECT_TRUE(titel.contains(QStringLiteral("Wma 2")));
    Bild(QStringLiteral("04-neue-titel"));
    ASSERT_NO_FATAL_FAILURE(Schliesse(neu));
}

// ---- Title list, sorting, bulk rating ---------------------------------------------------------

void Benutzerweg::TitellisteSortierenUndBewerten()
{
    Menue(QStringLiteral("mnuSucheAll"));
    frmTitelliste* alle = nullptr;
    ASSERT_TRUE(WarteBis([&] { return (alle = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"))) && alle->Geladen(); }));
    alle->parentWidget()->setGeometry(250, 0, 1300, 700);
    grids::DatenGitter* g = alle->Gitter();
    EXPECT_EQ(g->Modell()->rowCount(), 30);
    EXPECT_TRUE(alle->windowTitle().startsWith(QStringLiteral("Alle Songs [30"))) << alle->windowTitle().toStdString();

    // Sorted by title with a click on its heading.
    const int titelSpalte = Spalte(g, "TagTitel");
    ASSERT_GE(titelSpalte, 0);
    KlickKopf(g, titelSpalte);
    const auto sortiert = [](QStringList z) {
        std::sort(z.begin(), z.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        return z;
    };
    ASSERT_TRUE(WarteBis([&] { return Zeilen(g, "TagTitel") == sortiert(Zeilen(g, "TagTitel")); }))
        << Zeilen(g, "TagTitel").join(", ").toStdString();
    const QStringList titel = Zeilen(g, "TagTitel");
    ASSERT_EQ(titel.mid(4, 5), (QStringList{"Lied 1", "Lied 2", "Lied 3", "Lied 4", "Lied 5"}));

    // Five titles picked by their row selectors, rated 9 with the bulk rating.
    KlickSelektor(g, 4, Qt::NoModifier);
    KlickSelektor(g, 8, Qt::ShiftModifier);
    ASSERT_TRUE(WarteBis([g] { return g->Auswahl().Count() == 5; })) << g->Auswahl().Count();
    Klick(alle->Toolbar1(), alle->Knopf(QStringLiteral("BewertungenÄndern")));
    ASSERT_TRUE(WarteBis([this] { return Kind(QStringLiteral("frmBewertungenÄndern")) != nullptr; }));
    auto* dlg = Kind<frmBewertungenAendern>(QStringLiteral("frmBewertungenÄndern"));
    ASSERT_NE(dlg, nullptr);
    QTest::mouseClick(dlg->Haken(0), Qt::LeftButton);
    dlg->Wert(0)->clear();
    QTest::keyClicks(dlg->Wert(0), QStringLiteral("9"));
    Bild(QStringLiteral("05-bewertung"));
    QList<QPushButton*> knoepfe = dlg->findChildren<QPushButton*>(QStringLiteral("cmdAktion"));
    ASSERT_EQ(knoepfe.size(), 2);
    QTest::mouseClick(knoepfe.last(), Qt::LeftButton);   // OK
    // The window goes, frame and all.
    ASSERT_TRUE(WarteBis([this] {
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (s->isVisible() && s->widget() && s->widget()->objectName() == QStringLiteral("frmBewertungenÄndern"))
                return false;
        return Kind(QStringLiteral("frmBewertungenÄndern")) == nullptr;
    })) << bediener->Gesehen().join("\n").toStdString();

    // The grid shows 9 for the five titles and for no other.
    ASSERT_TRUE(WarteBis([g] { return Zeilen(g, "Vorrang").count(QStringLiteral("9")) >= 5; }))
        << Zeilen(g, "Vorrang").join(",").toStdString();
    const QStringList vorrang = Zeilen(g, "Vorrang");
    const QStringList nachher = Zeilen(g, "TagTitel");
    for (int r = 0; r < nachher.size(); ++r) {
        SCOPED_TRACE(nachher[r].toStdString());
        const bool gewaehlt = r >= 4 && r <= 8;
        EXPECT_EQ(vorrang[r] == QLatin1String("9"), gewaehlt) << vorrang[r].toStdString();
        if (gewaehlt)
            bewertet << nachher[r];
    }
    EXPECT_EQ(bewertet.size(), 5);
    Bild(QStringLiteral("06-bewertet"));
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join("\n").toStdString();
}

// ---- Collection list ------------------------------------------------------------------------------

void Benutzerweg::SammellisteAnlegenUndFuellen()
{
    Menue(QStringLiteral("mnuListenExplorer"));
    auto* explorer = qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")));
    ASSERT_NE(explorer, nullptr);
    ASSERT_TRUE(WarteBis([explorer] { return explorer->isVisible() && explorer->Knoten(QStringLiteral("Sammellisten")); }));
    QTreeWidgetItem* listen = explorer->Knoten(QStringLiteral("Sammellisten"));
    const int vorher = listen->childCount();

    // A new list from the popup of the lists' node, named by typing over the proposed name.
    ExplorerPopup(explorer, listen, QStringLiteral("mnuExplorerPopRename"), QStringLiteral("07-explorer-popup"));
    ASSERT_TRUE(WarteBis([&] { return explorer->Knoten(QStringLiteral("Sammellisten"))->childCount() == vorher + 1; }));
    ASSERT_TRUE(WarteBis([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClicks(editor, sammelName);
    QTest::keyClick(editor, Qt::Key_Return);
    QTreeWidgetItem* knoten = nullptr;
    ASSERT_TRUE(WarteBis([&] {
        listen = explorer->Knoten(QStringLiteral("Sammellisten"));
        for (int i = 0; i < listen->childCount() && !knoten; ++i)
            if (listen->child(i)->text(0) == sammelName)
                knoten = listen->child(i);
        return knoten != nullptr;
    }));

    // Opened by a click: an empty collection list.
    QTest::mouseClick(explorer->Baum()->viewport(), Qt::LeftButton, {}, explorer->Baum()->visualItemRect(knoten).center());
    ASSERT_TRUE(WarteBis([this] { return Kind<frmSammelListe>(QStringLiteral("frmSammelListe")) != nullptr; }));
    auto* sammel = Kind<frmSammelListe>(QStringLiteral("frmSammelListe"));
    ASSERT_TRUE(WarteBis([sammel] { return sammel->Geladen(); }));
    EXPECT_EQ(sammel->windowTitle(), sammelName + QStringLiteral(" [0]"));

    // Eight titles copied from "Alle Songs" (rows 5 to 12: the five rated ones and three more)
    // and pasted into the list.
    auto* alle = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"));
    ASSERT_NE(alle, nullptr);
    Aktiviere(alle);
    grids::DatenGitter* g = alle->Gitter();
    KlickSelektor(g, 4, Qt::NoModifier);
    KlickSelektor(g, 11, Qt::ShiftModifier);
    inListe = Zeilen(g, "TagTitel").mid(4, 8);
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("[Quilvaren]:")));
    Aktiviere(sammel);
    sammel->Gitter()->setFocus();
    ASSERT_TRUE(WarteBis([sammel] { return sammel->Knopf(QStringLiteral("Paste"))->isEnabled(); }));
    QTest::keyClick(sammel->Gitter(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(WarteBis([sammel] { return sammel->Gitter()->Modell()->rowCount() == 8; }));
    QStringList drin = Zeilen(sammel->Gitter(), "TagTitel");
    drin.sort();
    QStringList erwartet = inListe;
    erwartet.sort();
    EXPECT_EQ(drin, erwartet);
    ASSERT_TRUE(WarteBis([&] { return sammel->windowTitle() == sammelName + QStringLiteral(" [8]"); }))
        << sammel->windowTitle().toStdString();
    Bild(QStringLiteral("08-sammelliste"));
    ASSERT_NO_FATAL_FAILURE(Schliesse(sammel));
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join("\n").toStdString();
}

// ---- Rating search ----------------------------------------------------------------------------------

void Benutzerweg::BewertungssucheSpeichern()
{
    Klick(haupt->Toolbar1(), haupt->Taste(QStringLiteral("BewertungSuche")));
    ASSERT_TRUE(WarteBis([this] { return Kind(QStringLiteral("frmBewertungenSuchen")) != nullptr; }));
    auto* w = Kind<frmBewertungenSuchen>(QStringLiteral("frmBewertungenSuchen"));
    // The first rating at exactly 9.
    QTest::mouseClick(w->Bewertung(0), Qt::LeftButton);
    Bereichsregler* r = w->Regler(0);
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->XVon(9), r->height() / 2));
    // The live count in the caption.
    ASSERT_TRUE(WarteBis([w] { return w->windowTitle().endsWith(w->Text(1) + QStringLiteral("5]")); }, 5000))
        << w->windowTitle().toStdString();
    // Saved under a name typed into the name box.
    QLineEdit* name = w->Suchen()->lineEdit();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, bewertungsSuche);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_GE(w->EintragInSuchCombo(bewertungsSuche), 0);
    Bild(QStringLiteral("09-bewertungssuche"));
    QTest::mouseClick(w->OKButton(), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([w] { return w->Ergebnis() != nullptr; }, 5000));
    auto* liste = qobject_cast<frmTitelliste*>(w->Ergebnis());
    ASSERT_NE(liste, nullptr);
    ASSERT_TRUE(WarteBis([liste] { return liste->Geladen(); }));
    QStringList gefunden = Zeilen(liste->Gitter(), "TagTitel");
    gefunden.sort();
    QStringList erwartet = bewertet;
    erwartet.sort();
    EXPECT_EQ(gefunden, erwartet);
    // Each found title shows its priority, as "Alle Songs" does: what the grid draws is 9.
    {
        grids::RecordsetModell* m = liste->Gitter()->Modell();
        const int vorrang = Spalte(liste->Gitter(), "Vorrang");
        ASSERT_GE(vorrang, 0);
        for (int r = 0; r < m->rowCount(); ++r)
            EXPECT_EQ(m->data(m->index(r, vorrang)).toString(), QStringLiteral("9")) << r;
        liste->Gitter()->scrollTo(m->index(0, vorrang));
    }
    Bild(QStringLiteral("10-bewertungssuche-ergebnis"));
    ASSERT_NO_FATAL_FAILURE(Schliesse(liste));
    if (QWidget* suche = Kind(QStringLiteral("frmBewertungenSuchen"))) {
        ASSERT_NO_FATAL_FAILURE(Schliesse(suche));
    }

    // The explorer lists the saved search.
    auto* explorer = qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")));
    ASSERT_NE(explorer, nullptr);
    ASSERT_TRUE(WarteBis([&] {
        QTreeWidgetItem* suchen = explorer->Knoten(QStringLiteral("Suchlisten"));
        for (int i = 0; suchen && i < suchen->childCount(); ++i)
            if (suchen->child(i)->text(0) == bewertungsSuche)
                return true;
        return false;
    }));
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join("\n").toStdString();
}

// ---- Combined search --------------------------------------------------------------------------------

void Benutzerweg::KombisucheSpeichern()
{
    // Interpreter "Oldies" OR title "Ogg*": 4 + 6 titles.
    QString caption;
    QStringList fragen;
    bediener->BeiModal([&](QWidget* modal) {
        auto* d = qobject_cast<crossquery::frmSuchForm*>(modal);
        if (!d)
            return false;
        auto zeile = [&](int i, const QString& feld, const QString& wert, const QString& link) {
            auto* z = d->Zeile(i);
            WaehleMitTasten(z->FWSp()->cmbFeldWahl(), feld);
            WaehleMitTasten(z->SQLTB(0)->cmbOp(), QStringLiteral("="));
            z->SQLTB(0)->txtWert()->setFocus();
            QTest::keyClicks(z->SQLTB(0)->txtWert(), wert);
            QTest::keyClick(z->SQLTB(0)->txtWert(), Qt::Key_Tab);
            if (!link.isEmpty())
                WaehleMitTasten(z->FWSp()->cmbUndOder(), link);
        };
        zeile(0, haupt->Text(36), QStringLiteral("Oldies"), QStringLiteral("OR"));
        zeile(1, haupt->Text(47), QStringLiteral("Ogg*"), QString());
        EXPECT_TRUE(WarteBis([d] { return d->windowTitle().endsWith(QStringLiteral(" [10]")); }))
            << d->windowTitle().toStdString();
        caption = d->windowTitle();
        EXPECT_TRUE(WarteBis([d] { return d->cmdAnzeigen()->isEnabled(); }));
        Bild(QStringLiteral("11-kombisuche"));
        QTest::mouseClick(d->cmdAnzeigen(), Qt::LeftButton);
        return true;
    });
    bediener->BeiModal([&](QWidget* modal) {
        auto* eingabe = qobject_cast<QInputDialog*>(modal);
        if (!eingabe)
            return false;
        fragen << eingabe->labelText();
        auto* feld = eingabe->findChild<QLineEdit*>();
        feld->selectAll();
        QTest::keyClicks(feld, kombiSuche);
        QTest::keyClick(feld, Qt::Key_Return);
        return true;
    });
    bediener->BeiModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        fragen << box->text();
        QTest::keyClick(box, Qt::Key_Return);
        return true;
    });
    QTest::keyClick(haupt, Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(WarteBis([this] {
        auto* l = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"));
        return l && l->windowTitle().contains(kombiSuche);
    }, 10000)) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" [10]"))) << caption.toStdString();
    // The name of the new search, then "saved".
    EXPECT_EQ(fragen, (QStringList{haupt->Text(22), haupt->Text(18)})) << fragen.join("\n").toStdString();
    auto* liste = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"));
    ASSERT_TRUE(WarteBis([liste] { return liste->Geladen(); }));
    QStringList gefunden = Zeilen(liste->Gitter(), "TagTitel");
    gefunden.sort();
    EXPECT_EQ(gefunden, (QStringList{"Alt 1", "Alt 2", "Alt 3", "Alt 4", "Ogg 1", "Ogg 2", "Ogg 3", "Ogg 4", "Ogg 5", "Ogg 6"}));
    Bild(QStringLiteral("12-kombisuche-ergebnis"));
    ASSERT_NO_FATAL_FAILURE(Schliesse(liste));
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join("\n").toStdString();
}

// ---- Planning ----------------------------------------------------------------------------------------

void Benutzerweg::ZweiTagePlanen()
{
    Klick(haupt->Toolbar1(), haupt->Taste(QStringLiteral("Playliste")));
    auto* d = qobject_cast<frmAuswahlAuto*>(haupt->GeteiltesFenster(QStringLiteral("frmAuswahlAuto")));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(WarteBis([d] { return d->isVisible(); }));
    WaehleMitTasten(d->icbQuelle(), bewertungsSuche);
    ASSERT_TRUE(WarteBis([d] { return d->PoolGroesse() == 5; }, 5000)) << d->PoolGroesse();
    // 48 hours from the next full hour into a playlist file, not played, no statistics.
    QTest::mouseClick(d->optPlanungsArt(1), Qt::LeftButton);
    d->txtBPM(3)->setFocus();
    d->txtBPM(3)->selectAll();
    QTest::keyClicks(d->txtBPM(3), QStringLiteral("48"));
    d->txtM3UName()->setFocus();
    d->txtM3UName()->selectAll();
    QTest::keyClicks(d->txtM3UName(), QStringLiteral("Zwei Tage"));
    for (int i : {0, 1})
        if (d->chkZeitraum(i)->isChecked()) {
            d->chkZeitraum(i)->setFocus();
            QTest::keyClick(d->chkZeitraum(i), Qt::Key_Space);
            ASSERT_FALSE(d->chkZeitraum(i)->isChecked());
        }
    ASSERT_TRUE(WarteBis([d] { return d->OKButton()->isEnabled(); }));
    Bild(QStringLiteral("13-planung"));
    // The message names the file the list went into; the user confirms it.
    const QString datei = QString::fromStdString((daten / "Zwei Tage.m3u").string());
    bediener->Antworte(QStringLiteral("Zwei Tage.m3u"), 0);
    QTest::mouseClick(d->OKButton(), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([d] { return !d->AuswahlAktiv(); }, 60000));

    // The file holds the five titles' paths, CR LF, for 48 hours.
    ASSERT_TRUE(bediener->WarteAufMeldungen(1));
    const QStringList gesehen = bediener->Gesehen();
    ASSERT_EQ(gesehen.size(), 1) << gesehen.join("\n").toStdString();
    EXPECT_TRUE(gesehen[0].contains(datei)) << gesehen[0].toStdString();
    QFile m3u(datei);
    ASSERT_TRUE(m3u.open(QIODevice::ReadOnly));
    const QByteArray inhalt = m3u.readAll();
    ASSERT_TRUE(inhalt.endsWith("\r\n"));
    EXPECT_EQ(inhalt.count("\r\n"), inhalt.count('\n'));   // every line ends with CR LF
    const QStringList zeilen = QString::fromUtf8(inhalt).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const std::set<QString> pfade(zeilen.begin(), zeilen.end());
    std::set<QString> erwartet;
    for (const QString& t : bewertet)
        erwartet.insert(Musik(QStringLiteral("Rock/") + t.toLower() + QStringLiteral(".mp3")));
    EXPECT_EQ(pfade, erwartet);
    // 240 seconds a title: 720 titles fill 48 hours.
    EXPECT_GE(zeilen.size(), 720);
    EXPECT_LE(zeilen.size(), 721);
    Bild(QStringLiteral("14-planung-fertig"));
    ASSERT_TRUE(WarteBis([this] { return haupt->GeteiltesFenster(QStringLiteral("frmAuswahlAuto")) == nullptr ||
                                          !haupt->GeteiltesFenster(QStringLiteral("frmAuswahlAuto"))->isVisible(); }));
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
}

// ---- Player ------------------------------------------------------------------------------------------

void Benutzerweg::DreiTitelStreamen()
{
    // The first start of the player shows its notice about the player's repeat; the user
    // confirms it.
    QString hinweis;
    bediener->BeiModal([&](QWidget* modal) {
        if (modal->objectName() != QLatin1String("frmWinampRepeatWarnung"))
            return false;
        hinweis = modal->windowTitle();
        Bild(QStringLiteral("15a-player-hinweis"));
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton"));
        if (!ok)
            return false;
        QTest::mouseClick(ok, Qt::LeftButton);
        return true;
    });
    Klick(haupt->Toolbar1(), haupt->Taste(QStringLiteral("ZumMixer")));
    frmZQFlashPlayer* player = nullptr;
    ASSERT_TRUE(WarteBis([&] { return (player = frmZQFlashPlayer::Geladen()) && player->isVisible(); }, 5000));
    auto* film = player->findChild<movie::PlayerMovie*>();
    ASSERT_NE(film, nullptr);
    ASSERT_TRUE(WarteBis([film] { return !film->Quellen().isEmpty(); }, 5000));
    // The collection list as the source, picked in the player's source box.
    QComboBox* quelle = film->findChild<QComboBox*>();
    ASSERT_NE(quelle, nullptr);
    WaehleMitTasten(quelle, sammelName);
    // Playing from the list: the player streams from its pool, and the next titles in the
    // player's list are all of it. The second one's file goes away.
    const auto ausDerListe = [this, film, player] {
        if (player->Schleife().TitelAnzahl() != inListe.size())
            return false;
        const QStringList z = film->Titelzeilen();
        if (z.size() < 3)
            return false;
        for (const QString& t : z)
            if (!inListe.contains(t))
                return false;
        return film->Status() == movie::PlayerStatus::Spielt;
    };
    ASSERT_TRUE(WarteBis(ausDerListe, 20000)) << film->Info().toStdString() << " | " << film->Titelzeilen().join(", ").toStdString();
    // The choice is handled: from here on only the list's titles start. A title of the former
    // source that started before may still end and be logged, with the second it started in.
    const QDateTime gewaehlt = QDateTime::currentDateTime();
    EXPECT_FALSE(hinweis.isEmpty());
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});

    // Paused; the file of the title after the current one goes away; playing again.
    QMap<QString, QToolButton*> knopf;
    for (QToolButton* b : film->findChildren<QToolButton*>())
        knopf[b->text()] = b;
    // (Between two titles a pause finds nothing to hold: the user presses again.)
    ASSERT_TRUE(WarteBis([&] {
        if (film->Status() != movie::PlayerStatus::Pause)
            QTest::mouseClick(knopf.value(QStringLiteral("||")), Qt::LeftButton);
        return WarteBis([film] { return film->Status() == movie::PlayerStatus::Pause; }, 500);
    }, 10000));
    const QStringList geplant = film->Titelzeilen();
    ASSERT_GE(geplant.size(), 3);
    const QString weg = geplant[1];
    const QString danach = geplant[2];
    ASSERT_TRUE(inListe.contains(weg)) << weg.toStdString();
    const QString wegDatei = Musik(QStringLiteral("Rock/") + weg.toLower() + QStringLiteral(".mp3"));
    ASSERT_TRUE(QFile::remove(wegDatei)) << wegDatei.toStdString();
    Bild(QStringLiteral("15-player-pause"));
    // A play logged before the pause lies in an earlier second.
    const qint64 pauseSekunde = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(WarteBis([&] { return QDateTime::currentSecsSinceEpoch() > pauseSekunde; }, 3000));
    const QDateTime weiter = QDateTime::currentDateTime();
    QTest::mouseClick(knopf.value(QStringLiteral("\u25B6")), Qt::LeftButton);

    // The missing title is skipped, with a note in the player; the one after it plays, and two
    // more after that: three titles that started after the pause. (The missing title may stand
    // first for a moment before it is skipped, and the list may be empty between two titles:
    // neither counts.)
    QStringList infos;
    QStringList gesehen;   // the titles that stood first in the player's list
    ASSERT_TRUE(WarteBis([&] {
        const QString info = film->Info();
        if (!infos.contains(info))
            infos << info;
        const QString jetzt = film->Titelzeilen().value(0);
        if (!jetzt.isEmpty() && (gesehen.isEmpty() || gesehen.last() != jetzt))
            gesehen << jetzt;
        const qsizetype ab = gesehen.indexOf(danach);
        return ab >= 0 && gesehen.size() - ab >= 3;
    }, 30000)) << infos.join(" | ").toStdString() << " / " << gesehen.join(", ").toStdString();
    ASSERT_TRUE(WarteBis([&] {
        if (film->Status() != movie::PlayerStatus::Pause)
            QTest::mouseClick(knopf.value(QStringLiteral("||")), Qt::LeftButton);
        return WarteBis([film] { return film->Status() == movie::PlayerStatus::Pause; }, 500);
    }, 10000)) << "the player did not pause";
    Bild(QStringLiteral("16-player-weiter"));

    // Into the tray: the window goes, the icon stays.
    QToolButton* trayKnopf = nullptr;
    QToolButton* endeKnopf = nullptr;
    for (QToolButton* b : film->findChildren<QToolButton*>()) {
        if (b->text() == QString(QChar(0x2581)))
            trayKnopf = b;
        if (b->text() == QString(QChar(0x2715)))
            endeKnopf = b;
    }
    ASSERT_NE(trayKnopf, nullptr);
    ASSERT_NE(endeKnopf, nullptr);
    QTest::mouseClick(trayKnopf, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([player] { return player->ImTray() && !player->isVisible(); }));
    auto* tray = player->findChild<QSystemTrayIcon*>();
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(tray->isVisible());
    Bild(QStringLiteral("17-player-im-tray"));

    // Back from the tray by its menu, then ended with its close button.
    QAction* zeigen = nullptr;
    for (QAction* a : tray->contextMenu()->actions())
        if (a->objectName() == QLatin1String("mnuZeigMixer"))
            zeigen = a;
    ASSERT_NE(zeigen, nullptr);
    zeigen->trigger();
    ASSERT_TRUE(WarteBis([player] { return player->isVisible(); }));
    QPointer<frmZQFlashPlayer> zeiger(player);
    QTest::mouseClick(endeKnopf, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([&] { return zeiger.isNull() || !zeiger->isVisible(); }, 10000));
    ASSERT_TRUE(WarteBis([] { return !basGlobal::MixerGeladen; }, 10000));
    // The player's end ends the mpv it drove (it may wait as a finished child until the program
    // next asks for its player, or ends).
    EXPECT_TRUE(WarteBis([] { return Kindprozesse(QStringLiteral("mpv")).filter(QRegularExpression(" [^Z]$")).isEmpty(); }, 5000))
        << Kindprozesse(QStringLiteral("mpv")).join(", ").toStdString();

    // What the user sees in "Alle Songs": since the list was chosen only its titles were played;
    // since the file went, at least three, the title after it among them, the missing one not.
    // A play's stamp is the second its title started in: a stamp at or after a moment is a title
    // that started after it.
    auto* alle = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"));
    ASSERT_NE(alle, nullptr);
    Aktiviere(alle);
    Klick(alle->Toolbar1(), alle->Knopf(QStringLiteral("Aktualisieren")));
    const QDateTime seitWegAb = weiter.addMSecs(-weiter.time().msec());
    const auto gespieltSeit = [&](const QDateTime& ab) {
        int n = 0;
        for (const QString& z : Zeilen(alle->Gitter(), "LetztesAbspiel"))
            n += QDateTime::fromString(z, QStringLiteral("yyyy-MM-dd HH:mm:ss")) >= ab;
        return n;
    };
    ASSERT_TRUE(WarteBis([&] { return gespieltSeit(seitWegAb) >= 3; }))
        << Zeilen(alle->Gitter(), "LetztesAbspiel").join(", ").toStdString();
    const QStringList titel = Zeilen(alle->Gitter(), "TagTitel");
    const QStringList letztes = Zeilen(alle->Gitter(), "LetztesAbspiel");
    QStringList seitWahl;
    for (int r = 0; r < titel.size(); ++r) {
        const QDateTime zuletzt = QDateTime::fromString(letztes[r], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (zuletzt >= gewaehlt)
            seitWahl << titel[r];
        if (zuletzt >= seitWegAb)
            seitWeg << titel[r];
    }
    for (const QString& t : seitWahl)
        EXPECT_TRUE(inListe.contains(t)) << t.toStdString();
    EXPECT_GE(seitWeg.size(), 3) << seitWeg.join(", ").toStdString();
    EXPECT_TRUE(seitWeg.contains(danach)) << seitWeg.join(", ").toStdString();
    EXPECT_FALSE(seitWeg.contains(weg)) << seitWeg.join(", ").toStdString();
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    const QStringList meldungen = bediener->Gesehen();
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join("\n").toStdString();
}

// ---- Play log and distribution ---------------------------------------------------------------------

void Benutzerweg::AbspieleAnsehen()
{
    // The play-log window on today's real plays: a box in the chart for every play, and the
    // same plays as rows of its grid, the streamed titles among them.
    Klick(haupt->Toolbar1(), haupt->Taste(QStringLiteral("PlaylisteAnzeigen")));
    frmTitelAnzeige* log = nullptr;
    ASSERT_TRUE(WarteBis([&] { return (log = Kind<frmTitelAnzeige>(QStringLiteral("frmTitelAnzeige"))) && log->Geoeffnet(); }, 10000));
    log->parentWidget()->setGeometry(250, 0, 1300, 720);
    EXPECT_EQ(log->Log(), 0);
    EXPECT_LE(log->AbDat(), QDate::currentDate());   // the days up to today
    EXPECT_GE(log->BisDat(), QDate::currentDate());
    qint32 boxen = 0;
    decltype(log->TAZ()->Kaesten(&boxen)) kaesten;
    ASSERT_TRUE(WarteBis([&] {
        kaesten = log->TAZ()->Kaesten(&boxen);
        return kaesten.size() >= 3;
    })) << kaesten.size() << " boxes in the chart";
    Bild(QStringLiteral("17a-abspiele-grafik"));
    Klick(log->findChild<QToolBar*>(QStringLiteral("tbarTools")), log->Knopf(QStringLiteral("Liste")));
    ASSERT_TRUE(WarteBis([log] { return log->GitterSichtbar() && log->Gitter()->Modell()->rowCount() >= 3; }));
    Bild(QStringLiteral("17b-abspiele-liste"));
    const QStringList gespielt = Zeilen(log->Gitter(), "TagTitel");
    EXPECT_EQ(kaesten.size(), gespielt.size());
    for (const QString& t : seitWeg)
        EXPECT_TRUE(gespielt.contains(t)) << t.toStdString();
    ASSERT_NO_FATAL_FAILURE(Schliesse(log));

    // The rating distribution of the streamed list: its five rated titles at 9, eight in all.
    frmExplorer* explorer = Explorer();
    ASSERT_NE(explorer, nullptr);
    QTreeWidgetItem* listen = explorer->Knoten(QStringLiteral("Sammellisten"));
    QTreeWidgetItem* party = nullptr;
    for (int i = 0; listen && i < listen->childCount(); ++i)
        if (listen->child(i)->text(0) == sammelName)
            party = listen->child(i);
    ASSERT_NE(party, nullptr);
    QTest::mouseClick(explorer->Baum()->viewport(), Qt::LeftButton, {}, explorer->Baum()->visualItemRect(party).center());
    frmSammelListe* sammel = nullptr;
    ASSERT_TRUE(WarteBis([&] { return (sammel = Kind<frmSammelListe>(QStringLiteral("frmSammelListe"))) && sammel->Geladen(); }));
    Aktiviere(sammel);
    ASSERT_TRUE(WarteBis([sammel] { return sammel->Knopf(QStringLiteral("Info"))->isEnabled(); }));
    // The distribution opens modally: the user looks at it and closes it.
    bool verteilt = false;
    bediener->BeiModal([&](QWidget* w) {
        auto* verteilung = qobject_cast<frmListenAnalyse*>(w);
        if (!verteilung || !verteilung->Gezaehlt())
            return false;
        Bild(QStringLiteral("17c-verteilung"));
        EXPECT_EQ(verteilung->Bewertung(), 0);
        const auto& vorrang = verteilung->WerteArr()[0];
        EXPECT_EQ(vorrang[9], 5);
        EXPECT_EQ(std::accumulate(vorrang.begin(), vorrang.end(), 0), 8);
        verteilung->close();
        verteilt = true;
        return true;
    });
    Klick(sammel->Toolbar1(), sammel->Knopf(QStringLiteral("Info")));
    ASSERT_TRUE(WarteBis([&] { return verteilt; }, 5000));
    ASSERT_NO_FATAL_FAILURE(Schliesse(sammel));
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join("\n").toStdString();
}

// ---- Export --------------------------------------------------------------------------------------------

void Benutzerweg::TitellisteExportieren()
{
    auto* alle = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"));
    ASSERT_NE(alle, nullptr);
    Aktiviere(alle);
    // A click into a cell ends the row selection: the whole list goes out.
    grids::DatenGitter* g = alle->Gitter();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->Modell()->index(0, Spalte(g, "TagTitel"))).center());
    ASSERT_EQ(g->Auswahl().Count(), 0);
    const QString datei = QString::fromStdString((heim / "titel.txt").string());
    bediener->BeiModal([&](QWidget* modal) {
        auto* f = qobject_cast<QFileDialog*>(modal);
        if (!f)
            return false;
        Bild(QStringLiteral("18-export-dialog"));
        TippeDateiname(f, datei);
        return true;
    });
    Klick(alle->Toolbar2(), alle->Knopf(QStringLiteral("Export")));
    ASSERT_TRUE(WarteBis([&] { return QFileInfo::exists(datei); }, 10000));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 31);   // the header and every title
    const QStringList kopf = zeilen[0].split(QLatin1Char('\t'));
    const int titelSpalte = kopf.indexOf(QStringLiteral("TagTitel"));
    ASSERT_GE(titelSpalte, 0) << zeilen[0].toStdString();
    QStringList exportiert;
    for (const QString& z : zeilen.mid(1))
        exportiert << z.split(QLatin1Char('\t')).value(titelSpalte);
    EXPECT_EQ(exportiert, Zeilen(alle->Gitter(), "TagTitel"));   // in the grid's order
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join("\n").toStdString();
}

// ---- Backup, compaction, restore ------------------------------------------------------------------

void Benutzerweg::SichernKomprimierenWiederherstellen()
{
    const QString sicherung = QString::fromStdString((heim / "Sicherung.mdb").string());
    haupt->Timer1_Timer();
    ASSERT_TRUE(haupt->DarfDatenbankErsetzen());
    bediener->BeiModal([&](QWidget* modal) {
        auto* f = qobject_cast<QFileDialog*>(modal);
        if (!f)
            return false;
        TippeDateiname(f, sicherung);
        return true;
    });
    Menue(QStringLiteral("mnuDBSave"));
    ASSERT_TRUE(WarteBis([&] { return QFileInfo::exists(sicherung); }, 10000));
    ASSERT_TRUE(bediener->WarteAufMeldungen(1));
    QStringList gesehen = bediener->Gesehen();
    EXPECT_EQ(gesehen, QStringList{QStringLiteral("Die Datenbank wurde gesichert.")});

    // After the backup the user renames the collection list ...
    frmExplorer* explorer = Explorer();
    ASSERT_NE(explorer, nullptr);
    QTreeWidgetItem* listen = explorer->Knoten(QStringLiteral("Sammellisten"));
    QTreeWidgetItem* party = nullptr;
    for (int i = 0; i < listen->childCount(); ++i)
        if (listen->child(i)->text(0) == sammelName)
            party = listen->child(i);
    ASSERT_NE(party, nullptr);
    ExplorerPopup(explorer, party, QStringLiteral("mnuExplorerPopRename"));
    ASSERT_TRUE(WarteBis([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Umbenannt"));
    QTest::keyClick(editor, Qt::Key_Return);
    auto listenNamen = [this] { return Listennamen(); };
    ASSERT_TRUE(WarteBis([&] { return listenNamen().contains(QStringLiteral("Umbenannt")); }));

    // ... compacts the database: nothing is lost ...
    Menue(QString::fromUtf8("mnuDBaufräumen"));
    ASSERT_TRUE(bediener->WarteAufMeldungen(1, 30000));
    gesehen = bediener->Gesehen();
    EXPECT_EQ(gesehen, QStringList{QStringLiteral("Die Datenbank wurde komprimiert.")});
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    Menue(QStringLiteral("mnuSucheAll"));
    frmTitelliste* alle = nullptr;
    ASSERT_TRUE(WarteBis([&] { return (alle = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"))) && alle->Geladen(); }));
    EXPECT_EQ(alle->Gitter()->Modell()->rowCount(), 30);
    EXPECT_TRUE(listenNamen().contains(QStringLiteral("Umbenannt")));

    // ... and restores the backup: the old name is back.
    bediener->Antworte(QStringLiteral("Sicherung.mdb"), 0);
    bediener->Antworte(QStringLiteral("Die Datenbank wurde wiederhergestellt."), 0);
    Menue(QStringLiteral("mnuDBRestore"));
    ASSERT_TRUE(bediener->WarteAufMeldungen(2, 30000)) << bediener->Gesehen().join("\n").toStdString();
    gesehen = bediener->Gesehen();
    ASSERT_EQ(gesehen.size(), 2) << gesehen.join("\n").toStdString();
    EXPECT_TRUE(gesehen[0].contains(sicherung)) << gesehen[0].toStdString();
    EXPECT_EQ(gesehen[1], QStringLiteral("Die Datenbank wurde wiederhergestellt."));
    EXPECT_TRUE(bediener->Offen().isEmpty());
    ASSERT_TRUE(WarteBis([&] { return listenNamen().contains(sammelName); }, 5000)) << listenNamen().join(", ").toStdString();
    EXPECT_FALSE(listenNamen().contains(QStringLiteral("Umbenannt")));
    // The title lists that stayed open through the compaction and the restore show the titles of
    // the database as it now is, not empty rows.
    const auto offeneListen = [this] {
        QList<frmTitelliste*> l;
        for (QMdiSubWindow* s : haupt->MdiArea()->subWindowList())
            if (auto* t = qobject_cast<frmTitelliste*>(s->widget()); t && t->Geladen())
                l << t;
        return l;
    };
    ASSERT_FALSE(offeneListen().isEmpty());
    for (frmTitelliste* t : offeneListen()) {
        SCOPED_TRACE(t->windowTitle().toStdString());
        grids::RecordsetModell* m = t->Gitter()->Modell();
        ASSERT_TRUE(WarteBis([m] { return m->Recordset().IsOpen() && m->rowCount() == 30; }));
        EXPECT_FALSE(m->data(m->index(0, Spalte(t->Gitter(), "Dateiname"))).toString().isEmpty());
    }
    Menue(QStringLiteral("mnuSucheAll"));
    ASSERT_TRUE(WarteBis([&] { return (alle = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"))) && alle->Geladen(); }));
    EXPECT_EQ(alle->Gitter()->Modell()->rowCount(), 30);
    Bild(QStringLiteral("19-wiederhergestellt"));
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
    gesehen = bediener->Gesehen();
    EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join("\n").toStdString();
}

// ---- Tags into the files, scanned again ---------------------------------------------------------

void Benutzerweg::TagsSchreibenUndNeuEinlesen()
{
    auto* alle = Kind<frmTitelliste>(QStringLiteral("frmTitelliste"));
    ASSERT_NE(alle, nullptr);
    Aktiviere(alle);
    grids::DatenGitter* g = alle->Gitter();
    KlickKopf(g, Spalte(g, "TagTitel"));
    ASSERT_TRUE(WarteBis([g] {
        const QStringList z = Zeilen(g, "TagTitel");
        return std::is_sorted(z.begin(), z.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    })) << Zeilen(g, "TagTitel").join(", ").toStdString();
    // Five of the MP3 titles of rows 5 to 12 whose files are still there (one went while the
    // player ran), picked with Ctrl; the rated ones keep their 9 in the files' ratings frame.
    const QStringList titel = Zeilen(g, "TagTitel");
    const QStringList pfade = Zeilen(g, "VollerPfad");
    const QStringList vorrang = Zeilen(g, "Vorrang");
    QList<int> zeilen;
    for (int r = 4; r < 12 && zeilen.size() < 5; ++r)
        if (QFileInfo::exists(pfade[r]))
            zeilen << r;
    ASSERT_EQ(zeilen.size(), 5);
    QStringList dateien;
    std::map<QString, fs::file_time_type> vorher;
    for (int r : zeilen) {
        dateien << pfade[r];
        vorher[pfade[r]] = fs::last_write_time(pfade[r].toStdString());
        KlickSelektor(g, r, r == zeilen.first() ? Qt::NoModifier : Qt::ControlModifier);
    }
    ASSERT_EQ(g->Auswahl().Count(), 5);
    // The tag window opens modally: the user starts the run, waits for its end and closes it.
    bool getaggt = false;
    bediener->BeiModal([&](QWidget* w) {
        auto* akt = qobject_cast<frmAktionenAnzeigen*>(w);
        if (!akt || akt->AktuellerZustand() != frmAktionenAnzeigen::Zustand::Bereit)
            return false;
        QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
        EXPECT_EQ(akt->AktuellerZustand(), frmAktionenAnzeigen::Zustand::Fertig) << akt->lblInfo()->text().toStdString();
        EXPECT_EQ(akt->TagSchreiber()->Ergebnis().geschrieben, 5);
        Bild(QStringLiteral("20-tags-geschrieben"));
        QTest::mouseClick(akt->cmdAktion(), Qt::LeftButton);
        getaggt = true;
        return true;
    });
    Klick(alle->Toolbar1(), alle->Knopf(QStringLiteral("Taggen")));
    ASSERT_TRUE(WarteBis([&] { return getaggt && !haupt->findChild<frmAktionenAnzeigen*>(); }, 30000))
        << "the tag window did not run or stayed open";
    // Each file now starts with an ID3v2.3 tag that holds the program's ratings frame.
    for (const QString& d : dateien) {
        EXPECT_NE(fs::last_write_time(d.toStdString()), vorher[d]) << d.toStdString();
        QFile f(d);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray anfang = f.read(4096);
        EXPECT_TRUE(anfang.startsWith(QByteArray("ID3\x03", 4))) << d.toStdString();
        EXPECT_TRUE(anfang.contains("XZQX")) << d.toStdString();
    }

    // The user copies the five files into a folder of their own, and scans the home folder
    // again, taking the ratings the files carry: five new titles with the titles' ratings.
    const fs::path kopien = musik / "Kopien";
    fs::create_directories(kopien);
    for (const QString& d : dateien)
        fs::copy_file(d.toStdString(), kopien / fs::path(d.toStdString()).filename());
    Klick(haupt->Toolbar1(), haupt->Taste(QStringLiteral("DatenEinlesen")));
    auto* s = qobject_cast<frmMusikDatenSuchen*>(haupt->GeteiltesFenster(QStringLiteral("frmMusikDatenSuchen")));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s, 30000));
    if (s->cmdNeuerScan()->isVisible() && s->cmdNeuerScan()->isEnabled())
        QTest::mouseClick(s->cmdNeuerScan(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(HakeAn(s->tvwDir(), s->tvwDir()->topLevelItem(0)->child(0)));
    ASSERT_TRUE(WarteBis([s] { return s->cmdScan()->isEnabled(); }));
    // "Ja, übernehmen": the ratings from the files' own frame.
    bediener->Antworte(QStringLiteral("Sollen diese Bewertungen für neue Titel übernommen werden?"), 0);
    QTest::mouseClick(s->cmdScan(), Qt::LeftButton);
    ASSERT_TRUE(WarteBis([s] { return !s->ScanAktiv(); }, 60000));
    Bild(QStringLiteral("21-kopien-eingelesen"));
    const auto z = s->ScanIt()->ScanZaehler();
    EXPECT_EQ(z.value(0), 34);   // one file was deleted while the player ran, five were copied
    EXPECT_EQ(z.value(2), 5);
    EXPECT_EQ(z.value(3), 0);
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_EQ(gesehen.size(), 1) << gesehen.join("\n").toStdString();
    EXPECT_TRUE(gesehen.value(0).endsWith(QStringLiteral("Sollen diese Bewertungen für neue Titel übernommen werden?")))
        << gesehen.join("\n").toStdString();
    QPointer<frmMusikDatenSuchen> scanFenster(s);
    s->close();
    ASSERT_TRUE(WarteBis([&] { return scanFenster.isNull() || !scanFenster->isVisible(); })) << "the scan window stayed open";

    // The ratings came back from the files as they went in.
    Aktiviere(alle);
    Klick(alle->Toolbar1(), alle->Knopf(QStringLiteral("Aktualisieren")));
    ASSERT_TRUE(WarteBis([g] { return g->Modell()->rowCount() == 35; })) << g->Modell()->rowCount();
    const QStringList titelNachher = Zeilen(g, "TagTitel");
    const QStringList pfadeNachher = Zeilen(g, "VollerPfad");
    const QStringList vorrangNachher = Zeilen(g, "Vorrang");
    int neun = 0;
    for (int r : zeilen) {
        SCOPED_TRACE(titel[r].toStdString());
        const QString kopie = QString::fromStdString((kopien / fs::path(pfade[r].toStdString()).filename()).string());
        const int n = pfadeNachher.indexOf(kopie);
        ASSERT_GE(n, 0);
        EXPECT_EQ(titelNachher[n], titel[r]);
        EXPECT_EQ(vorrangNachher[n], vorrang[r]);
        neun += vorrang[r] == QLatin1String("9");
    }
    EXPECT_GE(neun, 3);   // the rated ones among them
    EXPECT_EQ(bediener->Unerwartet(), QStringList{});
}

// ---- Quit -------------------------------------------------------------------------------------------------

void Benutzerweg::Beenden()
{
    // The database was backed up today: the program ends without a backup reminder.
    QPointer<frmMain> zeiger(haupt);
    haupt->close();
    ASSERT_TRUE(WarteBis([&] { return zeiger.isNull() || !zeiger->isVisible(); }, 10000));
    const QStringList gesehen = bediener->Gesehen();
    EXPECT_TRUE(gesehen.isEmpty()) << gesehen.join("\n").toStdString();
    EXPECT_TRUE(WarteBis([] { return Kindprozesse(QStringLiteral("mpv")).filter(QRegularExpression(" [^Z]$")).isEmpty(); }))
        << Kindprozesse(QStringLiteral("mpv")).join(", ").toStdString();
    GibDBFrei();
    // The program's player connection goes with the process; nothing of it may stay behind.
    planung::SetzeWinampSpieler(nullptr, nullptr);
    mpv.reset();
    EXPECT_TRUE(WarteBis([] { return Kindprozesse(QStringLiteral("mpv")).isEmpty(); }, 5000))
        << Kindprozesse(QStringLiteral("mpv")).join(", ").toStdString();
    const QStringList rest = bediener->Rest();
    EXPECT_TRUE(rest.isEmpty()) << rest.join("\n").toStdString();
    bediener.reset();
}

TEST_F(Benutzerweg, FromTheFirstStartToTheLastQuit)
{
    dir = std::make_unique<testsupport::TempDir>("e2e");
    // E2E_WACHE=1: a picture of the screen every eight seconds, to see where a run stands.
    std::unique_ptr<QTimer> wache;
    const auto starteWache = [&wache] {
        if (wache || !qEnvironmentVariableIsSet("E2E_WACHE") || !QApplication::instance())
            return;
        wache = std::make_unique<QTimer>();
        QObject::connect(wache.get(), &QTimer::timeout, [] {
            static int n = 0;
            QWidget* m = QApplication::activeModalWidget();
            fprintf(stderr, "picture %d, modal window: %s\n", n, m ? qPrintable(m->objectName()) : "-");
            Bild(QStringLiteral("wache-%1").arg(n++));
        });
        wache->start(8000);
    };
    const struct {
        const char* name;
        void (Benutzerweg::*schritt)();
    } schritte[] = {
        {"first start", &Benutzerweg::ErsterStart},
        {"scan", &Benutzerweg::Einlesen},
        {"title list, sort, bulk rating", &Benutzerweg::TitellisteSortierenUndBewerten},
        {"collection list", &Benutzerweg::SammellisteAnlegenUndFuellen},
        {"rating search", &Benutzerweg::BewertungssucheSpeichern},
        {"combined search", &Benutzerweg::KombisucheSpeichern},
        {"two days planned", &Benutzerweg::ZweiTagePlanen},
        {"three titles streamed", &Benutzerweg::DreiTitelStreamen},
        {"plays in the play-log window and the distribution", &Benutzerweg::AbspieleAnsehen},
        {"export", &Benutzerweg::TitellisteExportieren},
        {"backup, compaction, restore", &Benutzerweg::SichernKomprimierenWiederherstellen},
        {"tags written and scanned", &Benutzerweg::TagsSchreibenUndNeuEinlesen},
        {"quit", &Benutzerweg::Beenden},
    };
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.name);
        starteWache();
        (this->*s.schritt)();
        // Each step takes and checks its own messages: what it left behind fails here, by text.
        if (bediener) {
            const QStringList rest = bediener->Rest();
            EXPECT_TRUE(rest.isEmpty()) << "after the step \"" << s.name << "\":\n" << rest.join("\n").toStdString();
        }
        if (HasFatalFailure()) {
            Bild(QStringLiteral("fehler"));
            break;
        }
    }
}

} // namespace
