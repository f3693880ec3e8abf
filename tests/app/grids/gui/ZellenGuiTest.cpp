// Cell edits and popups of a title grid as a user meets them, under a real X server with a
// window manager, over a small encrypted title database on disk: a refused value stays in its
// own cell whatever the user does next (another cell, Tab, Escape, another window), key columns
// never open for typing, and a right-click acts on the place it was made. After each road the
// database is read by the outside sqlcipher tool: only the intended titles changed, every key has
// its lookup row, integer columns hold integers and no title group was set.
#include "TestUmgebung.h"
#include "TestWirt.h"
#include "Titelbestand.h"

#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/mainwindow/frmMain.h"
#include "core/texts/Sprachtexte.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/TitelDaten.h"
#include "support/Bildschirm.h"
#include "support/QtAusgabe.h"

#include "jet/Keying.h"
#include "support/Gitterspalten.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <map>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr int kTitel = 300;
const char* const kSchluessel = "47361k";

class ZellenGui : public testumgebung::MitBenutzerordner {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        datei_ = Pfad(QStringLiteral("ZQ.mdb"));
        sqlite3* db = jet::OpenDatabaseFile(datei_.toStdString(), kSchluessel, jet::OpenMode::Create);
        ASSERT_EQ(sqlite3_exec(db, testumgebung::Schema().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(FuelleTitelbestand(db, kTitel));
        sqlite3_close_v2(db);
        DB().TitelDB.Open("Data Source=" + datei_.toStdString() + ";Jet OLEDB:Database Password=" + kSchluessel);
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        clsDataGrids::SetzePiep([this] { ++pieps_; });
        // Any message box that shows is noted and closed: none is planned on these roads.
        wache_ = new QTimer;
        QObject::connect(wache_, &QTimer::timeout, [this] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<frmMsgBox*>(t); box && box->isVisible()) {
                    meldungen_ << box->Meldung()->text();
                    box->reject();
                }
            if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                popups_ << m;
                if (popupSchritt_)
                    popupSchritt_(m);
                m->close();
            }
        });
        wache_->start(50);
        haupt = new frmMain;
        haupt->resize(1500, 900);
        haupt->show();
        QApplication::processEvents();
        ASSERT_TRUE(Bestand(vorher_));
    }
    void TearDown() override
    {
        delete wache_;
        delete haupt;
        clsDataGrids::SetzePiep({});
        QLocale::setDefault(QLocale::c());
        EXPECT_TRUE(meldungen_.isEmpty()) << meldungen_.join(QStringLiteral(" | ")).toStdString();
        MitBenutzerordner::TearDown();
    }

    // A list window over every title, with the columns the roads use up front.
    TestWirt* NeuerWirt()
    {
        auto* w = new TestWirt(QStringLiteral("frmTitelliste"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(w->Oeffne(grids::OeffneTitelDaten("AlleTitelDaten")));
        const char* vorn[] = {"TagTitel", "BPM", "Vorrang", "TagKommentar", "TitelGruppenID", "InterpretID",
                              "GenreID", "Interpret", "TitelID"};
        for (int i = 0; i < 9; ++i)
            w->gitter->Modell()->VerschiebeSpalte(Spalte(w, vorn[i]), i);
        QMdiSubWindow* sub = haupt->MdiArea()->addSubWindow(w);
        sub->resize(1400, 700);
        sub->show();
        haupt->MdiArea()->setActiveSubWindow(sub);
        w->dg.SetMachPopUps(true);
        QApplication::processEvents();
        return w;
    }

    int Spalte(TestWirt* w, const char* feld)
    {
        return testsupport::SpalteDesFelds(w->gitter->Modell(), QString::fromUtf8(feld));
    }

    void WarteAufAktiv(QWidget* fenster)
    {
        // The window manager may take a request late or not at all: ask again until it is active.
        static_cast<void>(QTest::qWaitFor([fenster] {
            if (!fenster->isActiveWindow())
                fenster->activateWindow();
            return fenster->isActiveWindow();
        }, 30000));
        ASSERT_TRUE(fenster->isActiveWindow());
    }

    // Types `text` into a cell the way a user does: the first key opens the editor.
    void Tippe(grids::DatenGitter* g, int zeile, int spalte, const QString& text)
    {
        WarteAufAktiv(haupt);
        g->setCurrentIndex(g->Modell()->index(zeile, spalte));
        g->setFocus();
        QTest::keyClicks(g, text.left(1));
        ASSERT_TRUE(g->EditorOffen()) << "beeps " << pieps_ << " focus "
                                      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
                                      << " current " << g->currentIndex().row() << "," << g->currentIndex().column();
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    }

    void KlickeZelle(grids::DatenGitter* g, int zeile, int spalte)
    {
        const QPoint p = g->visualRect(g->Modell()->index(zeile, spalte)).center();
        QTest::mouseMove(g->viewport(), p);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QApplication::processEvents();
    }

    // The sqlcipher tool's answer to `sql` on the database file, one line per row.
    QStringList Nackt(const QString& sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), QStringLiteral("-noheader"), datei_});
        p.write(("PRAGMA key = '" + QString::fromLatin1(kSchluessel) + "';\n" + sql + ";\n").toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        const QString fehler = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
        QStringList zeilen = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!zeilen.isEmpty() && zeilen.first() == QLatin1String("ok"))   // newer tools answer the key
            zeilen.removeFirst();
        return zeilen;
    }

    // Every title's row, by its key.
    bool Bestand(std::map<qint64, QString>& bestand)
    {
        bestand.clear();
        for (const QString& z : Nackt(QStringLiteral("SELECT * FROM tblTitel ORDER BY TitelID")))
            bestand[z.section(QLatin1Char('|'), 0, 0).toLongLong()] = z;
        return bestand.size() == static_cast<std::size_t>(kTitel);
    }

    // The titles whose rows differ from the start.
    QVector<qint64> Geaendert()
    {
        std::map<qint64, QString> jetzt;
        EXPECT_TRUE(Bestand(jetzt));
        QVector<qint64> anders;
        for (const auto& [id, zeile] : jetzt)
            if (vorher_[id] != zeile)
                anders << id;
        return anders;
    }

    QString Feld(qint64 titel, const char* feld)
    {
        return Nackt(QStringLiteral("SELECT ") + QString::fromUtf8(feld) + QStringLiteral(" FROM tblTitel WHERE TitelID = ") +
                     QString::number(titel))
            .value(0);
    }

    // What must hold after every road through the grid.
    void PruefeBestand()
    {
        EXPECT_EQ(Nackt(QStringLiteral(
                      "SELECT COUNT(*) FROM tblTitel t WHERE"
                      " (t.InterpretID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM tblInterpreten x WHERE x.InterpretID = t.InterpretID))"
                      " OR (t.KomponistID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM tblKomponisten x WHERE x.KomponistID = t.KomponistID))"
                      " OR (t.AlbumID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM tblAlben x WHERE x.AlbumID = t.AlbumID))"
                      " OR (t.GenreID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM tblID3Genres x WHERE x.GenreID = t.GenreID))")),
                  QStringList{QStringLiteral("0")});
        QStringList ganz;
        for (const char* f : {"TitelID", "Größe", "InterpretID", "KomponistID", "AlbumID", "GenreID", "Vorrang", "Def2",
                              "Def3", "Def4", "Def5", "BPM", "DauerInSeks", "TitelGruppenID"})
            ganz << QStringLiteral("typeof(%1) NOT IN ('integer', 'null')").arg(QString::fromUtf8(f));
        EXPECT_EQ(Nackt(QStringLiteral("SELECT COUNT(*) FROM tblTitel WHERE ") + ganz.join(QStringLiteral(" OR "))),
                  QStringList{QStringLiteral("0")});
        EXPECT_EQ(Nackt(QStringLiteral("SELECT COUNT(*) FROM tblTitel WHERE TitelGruppenID IS NOT NULL")),
                  QStringList{QStringLiteral("0")});
    }

    frmMain* haupt = nullptr;
    QString datei_;
    std::map<qint64, QString> vorher_;
    int pieps_ = 0;
    QStringList meldungen_;
    QVector<QMenu*> popups_;
    std::function<void(QMenu*)> popupSchritt_;
    QTimer* wache_ = nullptr;
};

TEST_F(ZellenGui, ARefusedValueStaysInItsCellWhenAnotherCellIsClicked)
{
    TestWirt* w = NeuerWirt();
    grids::DatenGitter* g = w->gitter;
    ASSERT_EQ(g->Modell()->rowCount(), kTitel);
    const int bpm = Spalte(w, "BPM"), vorrang = Spalte(w, "Vorrang"), titel = Spalte(w, "TagTitel"),
              gruppe = Spalte(w, "TitelGruppenID");
    const qint64 erster = g->Modell()->Schluessel(0), dritter = g->Modell()->Schluessel(2);
    const QString bpmVorher = g->Modell()->Rohtext(0, bpm);

    // 1000 is above the BPM bound; the user clicks another title's cell instead of pressing Enter.
    Tippe(g, 0, bpm, QStringLiteral("1000"));
    KlickeZelle(g, 4, gruppe);
    EXPECT_EQ(pieps_, 1);
    EXPECT_TRUE(g->EditorOffen());
    EXPECT_EQ(g->Text(), QStringLiteral("1000"));
    EXPECT_EQ(g->currentIndex(), g->Modell()->index(0, bpm));   // the cell in edit stays the current one
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("zelle-abgelehnt-anderer-klick"));
    EXPECT_EQ(Geaendert(), QVector<qint64>());
    EXPECT_EQ(g->Modell()->Rohtext(4, gruppe), QString());

    // A second click elsewhere does not write it either; each attempt beeps once.
    KlickeZelle(g, 7, titel);
    EXPECT_EQ(pieps_, 2);
    EXPECT_TRUE(g->EditorOffen());
    EXPECT_EQ(Geaendert(), QVector<qint64>());

    // The user goes on in the same cell: 120 is taken, into the first title only.
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("120"));
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();   // the view takes a Return over once the editor has seen it
    EXPECT_FALSE(g->EditorOffen());
    EXPECT_EQ(Geaendert(), QVector<qint64>{erster});
    EXPECT_EQ(Feld(erster, "BPM"), QStringLiteral("120"));
    EXPECT_EQ(Feld(erster, "GeändertVon"), QStringLiteral("Quilvaren"));
    EXPECT_NE(bpmVorher, QStringLiteral("120"));

    // An accepted value and a click on another title's cell: the value lands in its own cell.
    Tippe(g, 2, vorrang, QStringLiteral("7"));
    KlickeZelle(g, 8, titel);
    EXPECT_FALSE(g->EditorOffen());
    EXPECT_EQ(g->currentIndex(), g->Modell()->index(8, titel));
    EXPECT_EQ(Geaendert(), (QVector<qint64>{erster, dritter}));
    EXPECT_EQ(Feld(dritter, "Vorrang"), QStringLiteral("7"));
    EXPECT_EQ(pieps_, 2);
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("zelle-genommen-anderer-klick"));
    PruefeBestand();
}

TEST_F(ZellenGui, TabKeepsARefusedValueInEditAndEscapeLeavesIt)
{
    TestWirt* w = NeuerWirt();
    grids::DatenGitter* g = w->gitter;
    const int bpm = Spalte(w, "BPM"), vorrang = Spalte(w, "Vorrang");
    const qint64 zweiter = g->Modell()->Schluessel(1);
    const QString bpmVorher = g->Modell()->Rohtext(1, bpm);

    Tippe(g, 1, bpm, QStringLiteral("1000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(pieps_, 1);
    ASSERT_TRUE(g->EditorOffen());
    EXPECT_EQ(g->Text(), QStringLiteral("1000"));
    EXPECT_EQ(g->currentIndex(), g->Modell()->index(1, bpm));
    EXPECT_EQ(Geaendert(), QVector<qint64>());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(g->EditorOffen());
    EXPECT_EQ(g->Modell()->Rohtext(1, bpm), bpmVorher);
    EXPECT_EQ(Geaendert(), QVector<qint64>());

    // An accepted value with Tab goes into its own cell; the next cell opens for editing.
    Tippe(g, 1, vorrang, QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(Geaendert(), QVector<qint64>{zweiter});
    EXPECT_EQ(Feld(zweiter, "Vorrang"), QStringLiteral("3"));
    EXPECT_EQ(g->currentIndex(), g->Modell()->index(1, vorrang + 1));
    if (g->EditorOffen())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(pieps_, 1);
    PruefeBestand();
}

TEST_F(ZellenGui, AnotherWindowTakesOrRefusesTheValueOfItsOwnCell)
{
    TestWirt* w = NeuerWirt();
    grids::DatenGitter* g = w->gitter;
    const int bpm = Spalte(w, "BPM");
    const qint64 vierter = g->Modell()->Schluessel(3);

    QWidget andere;
    andere.setWindowTitle(QStringLiteral("Notizen"));
    auto* notiz = new QLineEdit(&andere);
    notiz->resize(280, 30);
    andere.resize(300, 120);
    andere.move(1250, 40);

    Tippe(g, 2, bpm, QStringLiteral("1000"));
    andere.show();
    WarteAufAktiv(&andere);
    EXPECT_EQ(pieps_, 1);
    EXPECT_TRUE(g->EditorOffen());
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("zelle-abgelehnt-anderes-fenster"));
    EXPECT_EQ(Geaendert(), QVector<qint64>());

    // Back in the grid the value is still in edit; Escape leaves it.
    WarteAufAktiv(haupt);
    ASSERT_TRUE(g->EditorOffen());
    EXPECT_EQ(g->Text(), QStringLiteral("1000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(g->EditorOffen());

    // An accepted value is taken when the other window gets the focus, into its own title.
    Tippe(g, 3, bpm, QStringLiteral("88"));
    WarteAufAktiv(&andere);
    static_cast<void>(QTest::qWaitFor([g] { return !g->EditorOffen(); }, 5000));
    EXPECT_FALSE(g->EditorOffen());
    EXPECT_EQ(Geaendert(), QVector<qint64>{vierter});
    EXPECT_EQ(Feld(vierter, "BPM"), QStringLiteral("88"));
    EXPECT_EQ(pieps_, 1);
    PruefeBestand();
}

// Key columns and the edit stamps, which every change writes itself, never open for typing.
TEST_F(ZellenGui, KeyColumnsAndEditStampsNeverOpenForTyping)
{
    TestWirt* w = NeuerWirt();
    grids::DatenGitter* g = w->gitter;
    WarteAufAktiv(haupt);
    QStringList schluessel, stempel;
    for (int spalte = 0; spalte < g->Modell()->columnCount(); ++spalte) {
        const QString feld = g->Modell()->Spalten().at(spalte).dataField;
        const bool istStempel = feld == QStringLiteral("GeändertAm") || feld == QStringLiteral("GeändertVon");
        if (!feld.endsWith(QLatin1String("ID")) && !istStempel)
            continue;
        (istStempel ? stempel : schluessel) << feld;
        g->setCurrentIndex(g->Modell()->index(5, spalte));
        g->scrollTo(g->currentIndex());
        g->setFocus();
        for (const QString& taste : {QStringLiteral("9"), QStringLiteral("a")}) {
            const int vorher = pieps_;
            QTest::keyClicks(g, taste);
            EXPECT_EQ(pieps_, vorher + 1) << feld.toStdString() << " " << taste.toStdString();
            EXPECT_FALSE(g->EditorOffen()) << feld.toStdString() << " " << taste.toStdString();
            if (g->EditorOffen()) {
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99999"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QApplication::processEvents();
            }
        }
        // Nor by F2 or a double click.
        QTest::keyClick(g, Qt::Key_F2);
        EXPECT_FALSE(g->EditorOffen()) << feld.toStdString() << " F2";
        if (g->EditorOffen())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        const QPoint p = g->visualRect(g->currentIndex()).center();
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_FALSE(g->EditorOffen()) << feld.toStdString() << " double click";
        if (g->EditorOffen())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    EXPECT_EQ(schluessel, (QStringList{QStringLiteral("TitelGruppenID"), QStringLiteral("InterpretID"), QStringLiteral("GenreID"),
                                       QStringLiteral("TitelID"), QStringLiteral("KomponistID"), QStringLiteral("AlbumID"),
                                       QStringLiteral("IntGruppenID"), QStringLiteral("KompGruppenID")}));
    stempel.sort();
    EXPECT_EQ(stempel, (QStringList{QStringLiteral("GeändertAm"), QStringLiteral("GeändertVon")}));
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("schluesselspalten"));
    EXPECT_EQ(Geaendert(), QVector<qint64>());
    PruefeBestand();
}

// A refused value says why in the main window's status bar while its cell stays in edit, in the
// user's language (here German, as the window's texts); leaving the cell with Escape takes the
// reason away.
TEST_F(ZellenGui, ARefusedValueSaysWhyInTheStatusBarWhileItsCellStaysInEdit)
{
    auto* panel = haupt->findChild<QLabel*>(QStringLiteral("Meldung"));
    ASSERT_NE(panel, nullptr);
    const QString fehlt = Pfad(QStringLiteral("fehlt.mp3"));
    TestWirt* w = NeuerWirt();
    grids::DatenGitter* g = w->gitter;
    const int sprache = basGlobal::SprachID;
    basGlobal::SprachID = 1031;
    struct Fall {
        const char* feld;
        QString text;
        QString zeile;   // the language table's sentence the reason is made of
    } const faelle[] = {
        {"EingelesenAm", QStringLiteral("abc"), Sprachtexte::Text(QStringLiteral("clsDataGrids"), 39)},
        {"VollerPfad", fehlt, Sprachtexte::Text(QStringLiteral("clsDataGrids"), 40)},
        {"BPM", QStringLiteral("1000"), Sprachtexte::Text(QStringLiteral("clsDataGrids"), 36)},
    };
    basGlobal::SprachID = sprache;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.feld);
        const int spalte = Spalte(w, f.feld);
        ASSERT_GE(spalte, 0);
        g->scrollTo(g->Modell()->index(1, spalte));
        Tippe(g, 1, spalte, f.text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(g->EditorOffen());
        EXPECT_EQ(g->Text(), f.text);
        const QString grund = panel->text();
        EXPECT_FALSE(f.zeile.isEmpty());
        for (const QString& teil : f.zeile.split(QRegularExpression(QStringLiteral("@[1-9]")), Qt::SkipEmptyParts))
            EXPECT_TRUE(grund.contains(teil)) << grund.toStdString() << " lacks " << teil.toStdString();
        if (f.zeile.contains(QStringLiteral("@"))) {
            EXPECT_TRUE(grund.contains(f.text)) << grund.toStdString();
        }
        if (f.text == QLatin1String("abc"))
            testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("zelle-abgelehnt-grund"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(g->EditorOffen());
        EXPECT_TRUE(panel->text().isEmpty()) << panel->text().toStdString();
    }
    EXPECT_EQ(Geaendert(), QVector<qint64>());
    PruefeBestand();
}

// Enter on a cell left as it was changes nothing: no edit stamp either.
TEST_F(ZellenGui, EnterOnACellLeftAsItWasWritesNothing)
{
    TestWirt* w = NeuerWirt();
    grids::DatenGitter* g = w->gitter;
    WarteAufAktiv(haupt);
    for (const char* feld : {"EingelesenAm", "TagTitel", "Interpret", "VollerPfad"}) {
        SCOPED_TRACE(feld);
        const int spalte = Spalte(w, feld);
        ASSERT_GE(spalte, 0);
        g->scrollTo(g->Modell()->index(3, spalte));
        g->setCurrentIndex(g->Modell()->index(3, spalte));
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);
        ASSERT_TRUE(g->EditorOffen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(g->EditorOffen());
    }
    // A number typed as it stands.
    const int bpm = Spalte(w, "BPM");
    Tippe(g, 3, bpm, g->Modell()->Rohtext(3, bpm));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(g->EditorOffen());
    EXPECT_EQ(pieps_, 0);
    EXPECT_EQ(Geaendert(), QVector<qint64>());
    PruefeBestand();
}

TEST_F(ZellenGui, ARightClickActsOnThePlaceItWasMadeAt)
{
    TestWirt* w = NeuerWirt();
    grids::DatenGitter* g = w->gitter;
    WarteAufAktiv(haupt);
    QWidget* kopf = g->horizontalHeader()->viewport();
    QWidget* selektor = g->verticalHeader()->viewport();
    QMenu* spaltenPopup = haupt->Popup(QStringLiteral("mnuDGPop"));
    QMenu* titelPopup = haupt->Popup(QStringLiteral("mnuSammelPops"));
    ASSERT_TRUE(spaltenPopup && titelPopup);

    // The mouse rests over the heading of the BPM column while the view moves under it, as when
    // the window is maximised again; then the user right-clicks there and hides the column.
    const QPoint p(g->horizontalHeader()->sectionViewportPosition(1) + g->columnWidth(1) / 2, 8);
    QTest::mouseMove(kopf, p);
    g->SetLeftCol(4);
    QApplication::processEvents();
    const int darunter = g->horizontalHeader()->logicalIndexAt(p);
    ASSERT_GT(darunter, 1);
    const QString feld = g->Modell()->Spalten().at(darunter).dataField;
    popupSchritt_ = [&](QMenu* m) {
        if (m == spaltenPopup)
            haupt->Aktion(QStringLiteral("mnuDGPopAusblenden"))->trigger();
    };
    QTest::mouseClick(kopf, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(popups_, QVector<QMenu*>{spaltenPopup});
    EXPECT_TRUE(g->isColumnHidden(Spalte(w, feld.toUtf8().constData()))) << feld.toStdString();
    EXPECT_FALSE(g->isColumnHidden(Spalte(w, "BPM")));

    // A right-click on an ordinary cell opens nothing, though the mouse was last seen over a row
    // selector; nor does a release over a cell whose press went elsewhere.
    popups_.clear();
    popupSchritt_ = nullptr;
    g->SetLeftCol(0);
    QApplication::processEvents();
    const QPoint sel(8, g->rowViewportPosition(3) + 4);
    const QPoint zelle = g->visualRect(g->Modell()->index(6, 2)).center();
    QTest::mouseMove(selektor, sel);
    QTest::mouseClick(g->viewport(), Qt::RightButton, Qt::NoModifier, zelle);
    QTest::mouseMove(selektor, sel + QPoint(1, 1));
    // The press closed an open popup and never reached the grid: only the release arrives.
    QMouseEvent los(QEvent::MouseButtonRelease, zelle, g->viewport()->mapToGlobal(zelle), Qt::RightButton, Qt::NoButton,
                    Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &los);
    // The positive sign: a right-click on a row selector opens the title popup, once; a popup the
    // release had opened would be seen first, or would take this click.
    QTest::mouseClick(selektor, Qt::RightButton, Qt::NoModifier, sel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popups_.contains(titelPopup); }, 10000));
    EXPECT_EQ(popups_, QVector<QMenu*>{titelPopup});
    testhilfe::SpeichereBildschirm(QStringLiteral("grids"), QStringLiteral("rechtsklick-spalte-ausgeblendet"));
    EXPECT_EQ(Geaendert(), QVector<qint64>());
    PruefeBestand();
}

} // namespace
