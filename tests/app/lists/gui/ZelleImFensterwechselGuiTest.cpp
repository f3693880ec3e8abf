// A cell in edit while the user goes elsewhere, in the real list windows under a real X server with
// a window manager: a refused date stays in its editor while other child windows and the explorer
// are activated, the editors take the focus back at most once for each move of the focus, and a
// window that closes with a refused cell (Ctrl+F4, the main window's close) writes nothing, while a
// value corrected after its refusal is checked and written by every close. A lookup cell in edit
// while a menu of the menu bar opens by its Alt key asks nothing until the user commits it. The
// database is read by the outside sqlcipher tool.
#include "TestUmgebung.h"
#include "Titelbestand.h"

#include "core/db/DataEnvironment.h"
#include "core/db/Ordner.h"
#include "core/basGlobal.h"
#include "core/dialogs/frmMsgBox.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"
#include "grids/clsDataGrids.h"
#include "lists/ListenModul.h"
#include "lists/frmExplorer.h"
#include "lists/frmSammelListe.h"
#include "lists/frmTitelliste.h"
#include "support/Bildschirm.h"
#include "support/Gitterspalten.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <map>
#include <ostream>

namespace {

constexpr int kTitel = 300;

// Counts the focus an editor takes and loses. A focus that goes round in circles is cut off after
// a limit, so that the counts show what would otherwise end in a stack overflow.
class Fokuszaehler : public QObject {
public:
    explicit Fokuszaehler(QWidget* editor) : QObject(editor) { editor->installEventFilter(this); }
    int erhalten = 0;
    int verloren = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            ++erhalten;
        if (e->type() != QEvent::FocusOut)
            return false;
        return ++verloren > kGrenze;
    }

private:
    static constexpr int kGrenze = 200;
};

class ZelleImFensterwechsel : public testumgebung::MitBenutzerordner {
protected:
    void SetUp() override
    {
        MitBenutzerordner::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        datei_ = Pfad(QStringLiteral("ZQ.mdb"));
        ASSERT_TRUE(OeffneTitelbestand(datei_.toStdString(), kTitel));
        DB().ZQSprachen.Open("Data Source=" + Ordner::ImLieferordner(QStringLiteral("_ZQSprachen.mdb")).toStdString() + ";Mode=Read");
        DB().TitelDB.Execute("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (10, 'Rock')");
        DB().TitelDB.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) SELECT 10, TitelID FROM tblTitel WHERE TitelID <= 40");
        basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
        basGlobal::LeereStammdatenIDs = {1, 1, 1};
        clsDataGrids::SetzePiep([this] { ++pieps_; });
        basTools::SetzeMsgBoxZiel([this](const QString& text, const QString& titel, int, const std::optional<QStringList>&, int) {
            fragen_ << titel + QStringLiteral(": ") + text;
            return frage_ ? frage_(titel) : -1;
        });
        Fensterregister::LeereRegister();
        ListenModul::Registriere();
        haupt = new frmMain;
        haupt->resize(1300, 700);
        haupt->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(haupt, 20000));
        ASSERT_EQ(Nackt(QStringLiteral("SELECT COUNT(*) FROM tblTitel WHERE GeändertVon IS NOT NULL")), QStringList{QStringLiteral("0")});
    }
    void TearDown() override
    {
        delete haupt;
        basTools::SetzeMsgBoxZiel({});
        clsDataGrids::SetzePiep({});
        Fensterregister::LeereRegister();
        QLocale::setDefault(QLocale::c());
        MitBenutzerordner::TearDown();
    }

    static bool Bis(const std::function<bool()>& b) { return QTest::qWaitFor(b, 15000); }

    template <typename T>
    T* Offen(const QString& name)
    {
        return testsupport::OffenesKind<T>(haupt->MdiArea(), name);
    }

    static QMdiSubWindow* Rahmen(QWidget* fenster) { return qobject_cast<QMdiSubWindow*>(fenster->parentWidget()); }

    static int Spalte(grids::DatenGitter* g, const char* feld)
    {
        return testsupport::SpalteDesFelds(g->Modell(), QString::fromUtf8(feld));
    }

    // Opens "Alle Songs" and waits for all of its rows.
    frmTitelliste* AlleSongs()
    {
        haupt->Befehl(QStringLiteral("mnuSucheAll"));
        frmTitelliste* alle = nullptr;
        EXPECT_TRUE(Bis([&] {
            return (alle = Offen<frmTitelliste>(QStringLiteral("frmTitelliste"))) && alle->Geladen() &&
                   !alle->Gitter()->Modell()->Liest();
        }));
        return alle;
    }

    // The user activates a child window through its entry in the "Fenster" menu.
    void UeberFenstermenue(QWidget* fenster)
    {
        auto* menue = haupt->findChild<QMenu*>(QStringLiteral("mnuWindow"));
        ASSERT_NE(menue, nullptr);
        emit menue->aboutToShow();
        QAction* eintrag = nullptr;
        for (QAction* a : menue->actions())
            if (a->property("Fensterliste").toBool() && a->text().endsWith(fenster->windowTitle()))
                eintrag = a;
        ASSERT_NE(eintrag, nullptr) << fenster->windowTitle().toStdString();
        eintrag->trigger();
        ASSERT_TRUE(Bis([&] { return haupt->MdiArea()->activeSubWindow() == Rahmen(fenster); }));
    }

    // Types `text` into a cell as a user does (the first key opens the editor); returns the editor.
    QLineEdit* Tippe(grids::DatenGitter* g, int zeile, int spalte, const QString& text)
    {
        for (QWidget* w = g; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                haupt->MdiArea()->setActiveSubWindow(sub);
        g->setCurrentIndex(g->Modell()->index(zeile, spalte));
        g->setFocus();
        EXPECT_TRUE(Bis([&] { return g->hasFocus(); }));
        QTest::keyClicks(g, text.left(1));
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_TRUE(g->EditorOffen() && e);
        if (e)
            QTest::keyClicks(e, text.mid(1));
        return e;
    }

    // Types `text` into a cell and commits it with Return; returns the editor, which stays open
    // when the value is refused.
    QLineEdit* TippeUndBestaetige(grids::DatenGitter* g, int zeile, int spalte, const QString& text)
    {
        QLineEdit* e = Tippe(g, zeile, spalte, text);
        if (!e)
            return nullptr;
        const int vorher = pieps_;
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_TRUE(Bis([&] { return pieps_ > vorher; }));   // the view commits once the editor has seen the key
        return e;
    }

    // The sqlcipher tool's answer to `sql` on the database file, one line per row.
    QStringList Nackt(const QString& sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), QStringLiteral("-noheader"), datei_});
        p.write((sql + QStringLiteral(";\n")).toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    frmMain* haupt = nullptr;
    QString datei_;
    int pieps_ = 0;
    QStringList fragen_;
    std::function<int(const QString& titel)> frage_;
};

TEST_F(ZelleImFensterwechsel, ARefusedDateStaysInEditWhileTheUserGoesElsewhereAndIsNeverWritten)
{
    frmTitelliste* alle = AlleSongs();
    ASSERT_NE(alle, nullptr);
    haupt->Befehl(QStringLiteral("mnuListenExplorer"));
    auto* explorer = qobject_cast<frmExplorer*>(haupt->GeteiltesFenster(QStringLiteral("frmExplorer")));
    ASSERT_NE(explorer, nullptr);
    ASSERT_TRUE(Bis([&] { return explorer->isVisible() && explorer->Knoten(QStringLiteral("Sammel~10")); }));
    QTest::mouseClick(explorer->Baum()->viewport(), Qt::LeftButton, {},
                      explorer->Baum()->visualItemRect(explorer->Knoten(QStringLiteral("Sammel~10"))).center());
    frmSammelListe* rock = nullptr;
    ASSERT_TRUE(Bis([&] { return (rock = qobject_cast<frmSammelListe*>(haupt->Formular(10))) && rock->Geladen(); }));
    Rahmen(alle)->setGeometry(200, 0, 1000, 300);
    Rahmen(rock)->setGeometry(200, 310, 1000, 250);

    // A date no calendar knows, in each list window: refused, each stays in edit.
    grids::DatenGitter* ga = alle->Gitter();
    grids::DatenGitter* gr = rock->Gitter();
    QPointer<QLineEdit> a = TippeUndBestaetige(ga, 0, Spalte(ga, "ErzeugtDatum"), QStringLiteral("x1"));
    ASSERT_TRUE(a);
    auto* zaehlerA = new Fokuszaehler(a);
    EXPECT_EQ(pieps_, 1);
    QPointer<QLineEdit> r = TippeUndBestaetige(gr, 1, Spalte(gr, "LetzteAenderung"), QStringLiteral("31.02.x"));
    ASSERT_TRUE(r);
    auto* zaehlerR = new Fokuszaehler(r);
    EXPECT_EQ(pieps_, 3);   // leaving the first cell tried its value once more
    EXPECT_TRUE(ga->EditorOffen());
    EXPECT_EQ(a->text(), QStringLiteral("x1"));

    // Opening the second editor moved the focus once.
    EXPECT_LE(zaehlerA->erhalten, 2);
    EXPECT_LE(zaehlerA->verloren, 2);

    // The other list window, then the explorer through the "Fenster" menu, then back: each move of
    // the focus gives an editor the focus at most once.
    const int vorherA = zaehlerA->erhalten + zaehlerA->verloren, vorherR = zaehlerR->erhalten + zaehlerR->verloren;
    UeberFenstermenue(alle);
    UeberFenstermenue(explorer);
    if (QWidget* f = QApplication::focusWidget())
        QTest::keyClick(f, Qt::Key_Tab);
    UeberFenstermenue(rock);
    ASSERT_TRUE(Bis([&] { return QApplication::focusWidget() == r; }));
    testhilfe::SpeichereBildschirm(QStringLiteral("lists"), QStringLiteral("zelle-abgelehnt-fensterwechsel"));
    EXPECT_LE(zaehlerA->erhalten + zaehlerA->verloren - vorherA, 6);
    EXPECT_LE(zaehlerR->erhalten + zaehlerR->verloren - vorherR, 6);
    ASSERT_TRUE(a && r);
    EXPECT_EQ(a->text(), QStringLiteral("x1"));
    EXPECT_EQ(r->text(), QStringLiteral("31.02.x"));
    EXPECT_TRUE(ga->EditorOffen());
    EXPECT_TRUE(gr->EditorOffen());

    // Ctrl+F4 on "Alle Songs" with its refused cell: the window closes, nothing is written.
    UeberFenstermenue(alle);
    ASSERT_TRUE(Bis([&] { return QApplication::focusWidget() == a; }));
    const int vorZu = zaehlerA->erhalten + zaehlerA->verloren;
    QPointer<QWidget> alleFenster = alle;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(Bis([&] { return !alleFenster || !alleFenster->isVisible(); }));
    if (a) {
        EXPECT_LE(zaehlerA->erhalten + zaehlerA->verloren - vorZu, 2);
    }
    EXPECT_TRUE(r && gr->EditorOffen());

    // The main window closes with the collection list's refused cell.
    UeberFenstermenue(rock);
    ASSERT_TRUE(Bis([&] { return QApplication::focusWidget() == r; }));
    const int vorEnde = zaehlerR->erhalten + zaehlerR->verloren;
    EXPECT_TRUE(haupt->close());
    if (r) {
        EXPECT_LE(zaehlerR->erhalten + zaehlerR->verloren - vorEnde, 2);
    }
    EXPECT_LE(pieps_, 8) << "one beep for each time a refused cell was left";
    EXPECT_EQ(Nackt(QStringLiteral("SELECT COUNT(*) FROM tblTitel WHERE ErzeugtDatum IS NOT NULL OR LetzteAenderung IS NOT "
                                   "NULL OR GeändertVon IS NOT NULL")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(fragen_.filter(QStringLiteral("Neu/")).isEmpty()) << fragen_.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ZelleImFensterwechsel, ALookupCellInEditAsksNothingWhileAMenuOfTheMenuBarOpens)
{
    frmTitelliste* alle = AlleSongs();
    ASSERT_NE(alle, nullptr);
    grids::DatenGitter* g = alle->Gitter();
    const int interpret = Spalte(g, "Interpret");
    ASSERT_GE(interpret, 0);

    // Keys that reach the program while the question is up go to an open menu first: Escape closes it.
    frage_ = [](const QString&) {
        if (QWidget* menue = QApplication::activePopupWidget())
            menue->close();
        return 2;   // "Abbruch"
    };
    // Each menu opened once before, as a user does.
    for (Qt::Key k : {Qt::Key_D, Qt::Key_B}) {
        QTest::keyClick(haupt, k, Qt::AltModifier);
        ASSERT_TRUE(Bis([] { return QApplication::activePopupWidget() != nullptr; }));
        for (int i = 0; i < 4 && (QApplication::activePopupWidget() || haupt->menuBar()->hasFocus()); ++i)
            QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : haupt->menuBar(), Qt::Key_Escape);
    }

    for (Qt::Key k : {Qt::Key_D, Qt::Key_B, Qt::Key_D}) {
        QPointer<QLineEdit> e = Tippe(g, 3, interpret, QStringLiteral("Neue Band"));
        ASSERT_TRUE(e);

        // The menu opens by its Alt key: the cell is not committed, nothing is asked.
        QTest::keyClick(e, k, Qt::AltModifier);
        EXPECT_TRUE(fragen_.isEmpty()) << fragen_.join(QStringLiteral(" | ")).toStdString();
        for (int i = 0; i < 4 && (QApplication::activePopupWidget() || haupt->menuBar()->hasFocus()); ++i)
            QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : haupt->menuBar(), Qt::Key_Escape);
        ASSERT_TRUE(Bis([&] { return QApplication::activePopupWidget() == nullptr && e && QApplication::focusWidget() == e; }));
        EXPECT_EQ(e->text(), QStringLiteral("Neue Band"));

        // Return commits it: one question, answered "Abbruch", and the cell stays in edit.
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_TRUE(Bis([&] { return !fragen_.isEmpty(); }));
        EXPECT_EQ(fragen_.size(), 1) << fragen_.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(fragen_.value(0).startsWith(QStringLiteral("Neu/Ändern: Interpret"))) << fragen_.value(0).toStdString();
        ASSERT_TRUE(e && g->EditorOffen());
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_TRUE(Bis([&] { return !g->EditorOffen(); }));
        fragen_.clear();
    }
    EXPECT_EQ(Nackt(QStringLiteral("SELECT COUNT(*) FROM tblInterpreten")), QStringList{QStringLiteral("401")});
    EXPECT_EQ(Nackt(QStringLiteral("SELECT COUNT(*) FROM tblTitel WHERE GeändertVon IS NOT NULL")), QStringList{QStringLiteral("0")});
}

// A door that closes the list window while a lookup cell's question is up, the key that committed
// the cell, and the answer.
struct SchlussInDerFrage {
    const char* name;
    const char* tuer;   // "Rahmen", "Fenster", "Alle schließen", "Hauptfenster"
    Qt::Key taste;      // Return; F4 with Ctrl: the close itself commits the cell; none: another
                        // top-level window is activated
    int antwort;        // 0 "Neu anlegen", 2 "Abbruch"
};
void PrintTo(const SchlussInDerFrage& s, std::ostream* os) { *os << s.name; }

class FrageImCommit : public ZelleImFensterwechsel, public testing::WithParamInterface<SchlussInDerFrage> {};

// The question runs a loop of its own, where timers and posted calls go on: a close of the window
// that comes there is made once the commit has returned, and the answer given is carried out.
TEST_P(FrageImCommit, ACloseInsideTheQuestionIsMadeAfterTheCommit)
{
    const SchlussInDerFrage& fall = GetParam();
    frmTitelliste* alle = AlleSongs();
    ASSERT_NE(alle, nullptr);
    grids::DatenGitter* g = alle->Gitter();
    const int interpret = Spalte(g, "Interpret");
    ASSERT_GE(interpret, 0);
    const qint64 titel = alle->Controller().TitelIDVonZeile(3);
    const QStringList vorher =
        Nackt(QStringLiteral("SELECT InterpretID, GeändertVon IS NULL FROM tblTitel WHERE TitelID = %1").arg(titel));
    QPointer<QWidget> fenster = alle;
    QPointer<QWidget> rahmen = Rahmen(alle);
    const QString tuer = QString::fromUtf8(fall.tuer);

    bool gefragt = false, lebteNachDerTuer = false;
    frage_ = [&](const QString& ueberschrift) {
        if (!ueberschrift.startsWith(QStringLiteral("Neu/")) || gefragt)
            return 2;
        gefragt = true;
        // As the box's own loop: the door's close comes from a timer, deferred deletes are made.
        bool getan = false;
        QTimer::singleShot(0, haupt, [&] {
            if (tuer == QLatin1String("Rahmen") && rahmen)
                rahmen->close();
            else if (tuer == QLatin1String("Fenster") && fenster)
                fenster->close();
            else if (tuer == QStringLiteral("Alle schließen"))
                haupt->findChild<QAction*>(QStringLiteral("mnuWindowCloseAll"))->trigger();
            else if (tuer == QLatin1String("Hauptfenster"))
                haupt->close();
            getan = true;
        });
        EXPECT_TRUE(Bis([&] { return getan; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        lebteNachDerTuer = fenster && rahmen;
        return fall.antwort;
    };

    QPointer<QLineEdit> e = Tippe(g, 3, interpret, QStringLiteral("Neue Band"));
    ASSERT_TRUE(e);
    QWidget anderes;
    if (fall.taste == Qt::Key_unknown) {
        anderes.setGeometry(100, 500, 300, 100);
        anderes.show();
        anderes.activateWindow();
    } else {
        QTest::keyClick(e, fall.taste, fall.taste == Qt::Key_F4 ? Qt::ControlModifier : Qt::NoModifier);
    }

    ASSERT_TRUE(Bis([&] { return gefragt; }));   // the view commits once the editor has seen the key
    EXPECT_TRUE(lebteNachDerTuer) << "the window went while its cell's question was up";
    EXPECT_TRUE(Bis([&] { return !fenster && !rahmen; })) << "the close is made once the commit has returned";
    if (tuer == QLatin1String("Hauptfenster")) {
        EXPECT_TRUE(Bis([&] { return !haupt->isVisible(); }));
    }
    EXPECT_EQ(fragen_.filter(QStringLiteral("Neu/")).size(), 1) << fragen_.join(QStringLiteral(" | ")).toStdString();
    const QStringList danach = Nackt(
        QStringLiteral("SELECT i.Interpret, t.GeändertVon IS NULL FROM tblTitel t JOIN tblInterpreten i ON i.InterpretID = "
                       "t.InterpretID WHERE t.TitelID = %1")
            .arg(titel));
    if (fall.antwort == 0) {
        EXPECT_EQ(danach, QStringList{QStringLiteral("Neue Band|0")});
        EXPECT_EQ(Nackt(QStringLiteral("SELECT COUNT(*) FROM tblInterpreten")), QStringList{QStringLiteral("402")});
    } else {
        EXPECT_EQ(Nackt(QStringLiteral("SELECT InterpretID, GeändertVon IS NULL FROM tblTitel WHERE TitelID = %1").arg(titel)),
                  vorher);
        EXPECT_EQ(Nackt(QStringLiteral("SELECT COUNT(*) FROM tblInterpreten")), QStringList{QStringLiteral("401")});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tueren, FrageImCommit,
    testing::Values(SchlussInDerFrage{"RahmenNeu", "Rahmen", Qt::Key_Return, 0},
                    SchlussInDerFrage{"FensterAbbruch", "Fenster", Qt::Key_Return, 2},
                    SchlussInDerFrage{"AlleSchliessenNeu", "Alle schließen", Qt::Key_Return, 0},
                    SchlussInDerFrage{"HauptfensterAbbruch", "Hauptfenster", Qt::Key_Return, 2},
                    SchlussInDerFrage{"HauptfensterNeu", "Hauptfenster", Qt::Key_Return, 0},
                    SchlussInDerFrage{"AktivierungRahmenAbbruch", "Rahmen", Qt::Key_unknown, 2},
                    SchlussInDerFrage{"AktivierungHauptfensterNeu", "Hauptfenster", Qt::Key_unknown, 0},
                    SchlussInDerFrage{"StrgF4RahmenNeu", "Rahmen", Qt::Key_F4, 0},
                    SchlussInDerFrage{"StrgF4FensterAbbruch", "Fenster", Qt::Key_F4, 2}),
    [](const testing::TestParamInfo<SchlussInDerFrage>& i) { return std::string(i.param.name); });

// One kind of cell: a text its check refuses, a correction it takes (stored as `gespeichert`, by
// SQL), and a second text it refuses as well.
struct Zellart {
    const char* name;
    const char* feld;
    const char* abgelehnt;
    const char* korrigiert;
    const char* gespeichert;   // SQL expression over tblTitel whose value is `korrigiert` as stored
    const char* erwartet;
    const char* wiederAbgelehnt;
};
void PrintTo(const Zellart& z, std::ostream* os) { *os << z.name; }

class KorrekturBeimSchliessen : public ZelleImFensterwechsel, public testing::WithParamInterface<Zellart> {
protected:
    void SetUp() override
    {
        ZelleImFensterwechsel::SetUp();
        // One collection list per window, so that each window edits titles of its own.
        for (int l = 11; l <= 16; ++l) {
            DB().TitelDB.Execute("INSERT INTO tblListen (ListenID, ListenTitel) VALUES (" + std::to_string(l) + ", 'L" +
                                 std::to_string(l) + "')");
            DB().TitelDB.Execute("INSERT INTO tblListenTitel (ListenID, TitelID) SELECT " + std::to_string(l) +
                                 ", TitelID FROM tblTitel WHERE TitelID > " + std::to_string((l - 10) * 40) +
                                 " AND TitelID <= " + std::to_string((l - 9) * 40));
            // A corrected full path names an existing file, one per window (no two titles share a file).
            QFile datei(DateiFuer(l));
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        }
        // A lookup text no entry carries is refused by "Abbruch".
        frage_ = [](const QString&) { return 2; };
    }

    QString DateiFuer(qint64 liste) const { return Pfad(QStringLiteral("da%1.mp3").arg(liste)); }
    // A text of the table for the window of `liste`.
    QString T(const char* t, qint64 liste) const
    {
        return QString::fromUtf8(t).replace(QStringLiteral("%PFAD%"), DateiFuer(liste));
    }

    struct Bearbeitung {
        QPointer<QWidget> fenster;
        QPointer<QLineEdit> editor;
        qint64 titel = -1;
    };

    // Opens collection list `liste`, types the refused text into its first row's cell and commits
    // it (refused: the editor stays open), then types `danach` over it when given.
    Bearbeitung Bearbeite(qint64 liste, const char* danach)
    {
        Bearbeitung b;
        ListenModul::ZeigeSammelListe(liste);
        frmSammelListe* f = nullptr;
        EXPECT_TRUE(Bis([&] { return (f = qobject_cast<frmSammelListe*>(haupt->Formular(liste))) && f->Geladen(); }));
        if (!f)
            return b;
        b.fenster = f;
        grids::DatenGitter* g = f->Gitter();
        const int spalte = Spalte(g, GetParam().feld);
        EXPECT_GE(spalte, 0);
        b.titel = f->Controller().TitelIDVonZeile(0);
        b.editor = TippeUndBestaetige(g, 0, spalte, T(GetParam().abgelehnt, liste));
        EXPECT_TRUE(b.editor && g->EditorOffen());
        if (b.editor && danach) {
            QTest::keyClick(b.editor, Qt::Key_End);
            for (qsizetype i = b.editor->text().size(); i > 0; --i)
                QTest::keyClick(b.editor, Qt::Key_Backspace);
            QTest::keyClicks(b.editor, T(danach, liste));
            EXPECT_EQ(b.editor->text(), T(danach, liste));
        }
        return b;
    }

    // The cell's column of title `titel`, and whether the title was stamped ("value|1").
    std::string Gespeichert(qint64 titel)
    {
        return Nackt(QStringLiteral("SELECT %1, GeändertVon IS NOT NULL FROM tblTitel WHERE TitelID = %2")
                         .arg(QString::fromUtf8(GetParam().gespeichert))
                         .arg(titel))
            .join(QLatin1Char('\n'))
            .toStdString();
    }
    static std::string Geschrieben(const QString& wert) { return (wert + QStringLiteral("|1")).toStdString(); }
    // The boxes shown (a lookup's question, a write's error), apart from the backup reminder that the
    // main window's own close shows.
    QString Zellfragen() const
    {
        QStringList z;
        for (const QString& f : fragen_)
            if (!f.contains(QStringLiteral(" - Info: ")))
                z << f;
        return z.join(QStringLiteral(" | "));
    }
};

TEST_P(KorrekturBeimSchliessen, ACorrectedValueIsWrittenByEveryCloseAndTheRefusedTextIsNot)
{
    const Zellart& art = GetParam();
    auto focusAuf = [&](const Bearbeitung& b) {
        return Bis([&] { return b.editor && QApplication::focusWidget() == b.editor; });
    };

    // Ctrl+F4 after a correction: checked and written with the stamp, no beep, no question.
    Bearbeitung b = Bearbeite(11, art.korrigiert);
    ASSERT_TRUE(b.editor);
    const std::string vorher = Gespeichert(b.titel);
    ASSERT_NE(vorher, Geschrieben(T(art.erwartet, 11)));
    ASSERT_TRUE(focusAuf(b));
    int pieps = pieps_;
    fragen_.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(Bis([&] { return !b.fenster || !b.fenster->isVisible(); }));
    EXPECT_EQ(Gespeichert(b.titel), Geschrieben(T(art.erwartet, 11))) << "Ctrl+F4";
    EXPECT_EQ(pieps_, pieps);
    EXPECT_EQ(Zellfragen(), QString());

    // Ctrl+F4 after a change to another text the check refuses: dropped with the check's beep.
    b = Bearbeite(12, art.wiederAbgelehnt);
    ASSERT_TRUE(b.editor);
    const std::string unberuehrt = Gespeichert(b.titel);
    ASSERT_TRUE(focusAuf(b));
    pieps = pieps_;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(Bis([&] { return !b.fenster || !b.fenster->isVisible(); }));
    EXPECT_EQ(Gespeichert(b.titel), unberuehrt);
    EXPECT_EQ(pieps_, pieps + 1);

    // "Alle schließen", then the main window's close: each with a window whose cell still holds the
    // refused text (dropped: nothing written, no beep, no question) and the active one corrected.
    struct Weg {
        const char* name;
        qint64 stehen, korrigiert;   // the lists of the two windows
        std::function<void()> schliesse;
    };
    const Weg wege[] = {
        {"Alle schließen", 13, 14, [&] { haupt->findChild<QAction*>(QStringLiteral("mnuWindowCloseAll"))->trigger(); }},
        {"Hauptfenster", 15, 16, [&] { EXPECT_TRUE(haupt->close()); }},
    };
    for (const Weg& weg : wege) {
        SCOPED_TRACE(weg.name);
        const Bearbeitung stehen = Bearbeite(weg.stehen, nullptr);
        const Bearbeitung korrigiert = Bearbeite(weg.korrigiert, art.korrigiert);
        const std::string erwartet = Geschrieben(T(art.erwartet, weg.korrigiert));
        ASSERT_TRUE(stehen.editor && korrigiert.editor);
        const std::string alt = Gespeichert(stehen.titel);
        ASSERT_NE(Gespeichert(korrigiert.titel), erwartet);
        ASSERT_TRUE(focusAuf(korrigiert));
        pieps = pieps_;
        fragen_.clear();
        weg.schliesse();
        ASSERT_TRUE(Bis([&] {
            return (!stehen.fenster || !stehen.fenster->isVisible()) && (!korrigiert.fenster || !korrigiert.fenster->isVisible());
        }));
        EXPECT_EQ(Gespeichert(korrigiert.titel), erwartet);
        EXPECT_EQ(Gespeichert(stehen.titel), alt);
        EXPECT_EQ(pieps_, pieps);
        EXPECT_EQ(Zellfragen(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zellarten, KorrekturBeimSchliessen,
    testing::Values(Zellart{"Bewertung", "Vorrang", "99", "5", "Vorrang", "5", "98"},
                    Zellart{"Tempo", "BPM", "1000", "123", "BPM", "123", "1001"},
                    Zellart{"Jahr", "TagJahr", "203", "1999", "TagJahr", "1999", "20"},
                    Zellart{"Datum", "ErzeugtDatum", "x1", "05.03.2024", "ErzeugtDatum", "2024-03-05 00:00:00", "31.02.2024"},
                    Zellart{"Pfad", "VollerPfad", "/gibt/es/nicht.mp3", "%PFAD%", "VollerPfad", "%PFAD%", "/auch/nicht.mp3"},
                    Zellart{"Nachschlag", "Interpret", "Neue Band", "MiKa Kaband 2",
                            "(SELECT Interpret FROM tblInterpreten i WHERE i.InterpretID = tblTitel.InterpretID)",
                            "MiKa Kaband 2", "Andere Band"}),
    [](const testing::TestParamInfo<Zellart>& i) { return std::string(i.param.name); });

} // namespace
