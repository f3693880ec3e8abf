// Ctrl+K under Xvfb with openbox: what the user typed is kept. A value the field refuses is never
// saved, whichever way the save comes (the toolbar, "show titles"), also while the value has not
// been left; leaving unsaved rows with a refused field ("new", another saved search, delete) asks
// first; the name prompt of a new search has the keyboard.
#include "Titelfixture.h"

#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include "core/basGlobal.h"
#include "core/dialogs/KombiSuche.h"
#include "core/mainwindow/Fensterregister.h"
#include "core/mainwindow/frmMain.h"
#include "core/texts/Sprachtexte.h"
#include "support/Bildschirm.h"
#include "support/TempDir.h"
#include "support/XSchlange.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using crossquery::frmSuchForm;

// "Letzte Änderung" before 1 June 2004: the saved search the tests load.
const char* const kAlt = "4\t0\r3\t2004-06-01\t0\r0\t\t0\r0\t\t0\r\nWHERE  LetzteAenderung < #2004-06-01 00:00:00# ";
const char* const kZweite = "4\t0\r5\t2004-06-01\t0\r0\t\t0\r0\t\t0\r\nWHERE  LetzteAenderung > #2004-06-01 00:00:00# ";

// A key or text as the X server gets it from a keyboard, to the window that has the focus.
void XTaste(const QString& taste)
{
    EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), taste}), 0) << taste.toStdString();
}
void XTippe(const QString& text)
{
    EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                             QStringLiteral("20"), text}),
              0)
        << text.toStdString();
}

// A click of the X server's mouse, as a user makes it: the window manager activates the window.
void XKlick(QWidget* w)
{
    const QPoint p = w->mapToGlobal(w->rect().center());
    EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"),
                                                             QString::number(p.x()), QString::number(p.y()),
                                                             QStringLiteral("click"), QStringLiteral("1")}),
              0);
}

// Answers what comes up modally while a step runs, as the user would: message boxes by the next
// planned button (their default one when none is planned), the name prompt by typing a name on
// the X keyboard and Return.
class Antworter {
public:
    Antworter()
    {
        t_.setInterval(30);
        QObject::connect(&t_, &QTimer::timeout, [this] { Schau(); });
        t_.start();
    }
    QStringList gesehen;   // message texts; a prompt as "?" and its label
    QList<QMessageBox::StandardButton> knoepfe;
    QString name = QStringLiteral("Neue Suche");   // typed into the next name prompt
    QString bild;                                   // a picture of the next message box, by this name
    bool fokusImNamen = false;

private:
    void Schau()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == bearbeitet_)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            bearbeitet_ = box;
            gesehen << box->text();
            // The picture once the window manager has framed the box and made it active; nothing
            // is checked on it.
            if (!bild.isEmpty() && QTest::qWaitForWindowExposed(box, 5000) && QTest::qWaitForWindowActive(box, 5000)) {
                testhilfe::SpeichereBildschirm(QStringLiteral("kombisuche"), std::exchange(bild, QString()));
            }
            QAbstractButton* k = knoepfe.isEmpty() ? nullptr : box->button(knoepfe.takeFirst());
            if (!k)
                k = box->defaultButton();
            if (!k)
                k = box->buttons().value(0);
            QTimer::singleShot(0, k, &QAbstractButton::click);
        } else if (auto* eingabe = qobject_cast<QInputDialog*>(modal)) {
            bearbeitet_ = eingabe;
            gesehen << QLatin1Char('?') + eingabe->labelText();
            QPointer<QLineEdit> feld = eingabe->findChild<QLineEdit*>();
            // The prompt is up once the window manager made it the active window; then its field
            // is to have the keyboard.
            EXPECT_TRUE(QTest::qWaitFor([&] { return eingabe->isActiveWindow(); }, 10000));
            fokusImNamen = QTest::qWaitFor([&] { return feld && QApplication::focusWidget() == feld; }, 10000);
            // One name only: a prompt that comes again is cancelled.
            if (name.isEmpty()) {
                XTaste(QStringLiteral("Escape"));
                return;
            }
            XTaste(QStringLiteral("ctrl+a"));
            XTippe(std::exchange(name, QString()));
            XTaste(QStringLiteral("Return"));
        }
    }
    QTimer t_;
    QPointer<QWidget> bearbeitet_;
};

class KombiSpeichernGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::SorgeFuerApplication("test_app_core_kombisuche_gui");
        ASSERT_TRUE(kombitest::OeffneMitTiteln(ordner.File("ZQ.mdb"), 2000));
        DB().TitelDB.Execute("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES "
                             "(7, 'Alt', ?, 1), (8, 'Zweite', ?, 1)",
                             {std::string(kAlt), std::string(kZweite)});
        Fensterregister::LeereRegister();
        KombiSuche::Registriere();
        Fensterregister::RegistriereFenster(QStringLiteral("frmTitelliste"), [this] {
            ++listen;
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("frmTitelliste"));
            return w;
        });
    }
    void TearDown() override
    {
        haupt.reset();
        basGlobal::SprachID = 1033;
        QLocale::setDefault(QLocale::c());
        Fensterregister::LeereRegister();
        GibDBFrei();
    }
    // A main window in the language; the last search of another round is forgotten.
    void Hauptfenster(bool deutsch)
    {
        haupt.reset();
        basGlobal::SprachID = deutsch ? 1031 : 1033;
        QLocale::setDefault(deutsch ? QLocale(QLocale::German, QLocale::Germany)
                                    : QLocale(QLocale::English, QLocale::UnitedStates));
        DB().TitelDB.Execute("DELETE FROM tblUserFormDaten WHERE Formular = 'Crossquery'");
        haupt = std::make_unique<frmMain>();
        haupt->resize(1400, 900);
        haupt->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(haupt.get(), 30000));
    }
    // Ctrl+K, then `tun` on the search dialog once it is active; it is closed afterwards when
    // `tun` left it open.
    void MitSuche(const std::function<void(frmSuchForm&)>& tun)
    {
        QTimer sucher;
        sucher.setInterval(50);
        const QDeadlineTimer frist(30000);
        QObject::connect(&sucher, &QTimer::timeout, [&] {
            auto* d = qobject_cast<frmSuchForm*>(QApplication::activeModalWidget());
            if (!d) {
                if (frist.hasExpired()) {
                    sucher.stop();
                    ADD_FAILURE() << "Ctrl+K shows no search dialog";
                }
                return;
            }
            sucher.stop();
            QPointer<frmSuchForm> offen(d);
            const auto schliesse = qScopeGuard([&] {
                if (offen && offen->isVisible())
                    offen->reject();
            });
            ASSERT_TRUE(QTest::qWaitForWindowActive(d, 30000));
            tun(*d);
        });
        sucher.start();
        QTest::keyClick(haupt.get(), Qt::Key_K, Qt::ControlModifier);
    }
    std::string Daten(int id)
    {
        jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT SuchName, SuchDaten FROM tblCrossquery WHERE CrossqueryID = ?", {id});
        return rs.Eof() ? std::string("(none)") : rs.GetValue("SuchName").AsText() + "|" + rs.GetValue("SuchDaten").AsText();
    }
    long long Gespeichert()
    {
        return DB().TitelDB.OpenRecordset("SELECT COUNT(*) FROM tblCrossquery").Fields(0).GetValue().AsInt();
    }

    testsupport::TempDir ordner{"kombisuche-speichern-gui"};
    std::unique_ptr<frmMain> haupt;
    int listen = 0;
};

// Picks a list entry from the keyboard, as a user does: focus, then the arrow keys to it.
void WaehleMitTasten(QComboBox* box, const QString& text)
{
    const int ziel = box->findText(text);
    ASSERT_GE(ziel, 0) << text.toStdString();
    box->setFocus();
    // Each key picks the next entry (what the pick brings about may put the box back).
    for (int i = box->currentIndex(); i < ziel; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    for (int i = box->currentIndex(); i > ziel; --i)
        QTest::keyClick(box, Qt::Key_Up);
}

// Row 0: field, operator and a value that is left with Tab.
void Bedingung(frmSuchForm& d, const QString& feld, const QString& op, const QString& wert)
{
    auto* z = d.Zeile(0);
    WaehleMitTasten(z->FWSp()->cmbFeldWahl(), feld);
    WaehleMitTasten(z->SQLTB(0)->cmbOp(), op);
    QLineEdit* e = z->SQLTB(0)->txtWert();
    XKlick(e);
    ASSERT_TRUE(QTest::qWaitFor([e] { return e->hasFocus(); }, 5000));
    e->selectAll();
    QTest::keyClicks(e, wert);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Clicks into the value of row 0 and types over it; the value is not left.
void TippeInsFeld(frmSuchForm& d, const QString& wert)
{
    QLineEdit* e = d.Zeile(0)->SQLTB(0)->txtWert();
    XKlick(e);
    ASSERT_TRUE(QTest::qWaitFor([e] { return e->hasFocus(); }, 5000));
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, wert);
}

void KlickeTaste(frmSuchForm& d, const QString& key)
{
    QWidget* knopf = d.findChild<QToolBar*>(QStringLiteral("Toolbar1"))->widgetForAction(d.Taste(key));
    ASSERT_TRUE(knopf);
    QTest::mouseClick(knopf, Qt::LeftButton);
}

bool Rot(frmSuchForm& d) { return d.Zeile(0)->SQLTB(0)->txtWert()->styleSheet().contains(QLatin1String("background")); }

// A date the field refuses, typed over a loaded search and not left, then the toolbar's save and
// "show titles": neither writes, neither asks for a name or to overwrite, both say why and give
// the field back; in German and in English.
TEST_F(KombiSpeichernGui, ARefusedValueNotYetLeftIsSavedNeitherFromTheToolbarNorFromShowTitles)
{
    for (const bool deutsch : {true, false}) {
        SCOPED_TRACE(deutsch ? "de" : "en");
        Hauptfenster(deutsch);
        const QString grund = Sprachtexte::Text(QStringLiteral("KombiSuche"), 1, QString());
        const QString schlecht = deutsch ? QStringLiteral("29.02.2023") : QStringLiteral("2/29/2023");
        const QString gut = deutsch ? QStringLiteral("02.06.2004") : QStringLiteral("6/2/2004");
        const std::string vorher = Daten(7);
        Antworter antworter;
        MitSuche([&](frmSuchForm& d) {
            WaehleMitTasten(d.cmbCrossqueryn(), QStringLiteral("Alt"));
            ASSERT_EQ(d.CrossqueryID(), 7);
            // A change that counts, so that saving is offered.
            TippeInsFeld(d, gut);
            QTest::keyClick(d.Zeile(0)->SQLTB(0)->txtWert(), Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return d.Taste(QStringLiteral("Speichern"))->isEnabled(); }, 5000));

            // The toolbar's save.
            TippeInsFeld(d, schlecht);
            antworter.bild = QStringLiteral("Kombisuche-Speichern-abgelehnt-") + (deutsch ? "de" : "en");
            KlickeTaste(d, QStringLiteral("Speichern"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !antworter.gesehen.isEmpty(); }, 5000)) << "the save said nothing";
            EXPECT_EQ(antworter.gesehen.size(), 1) << antworter.gesehen.join(QLatin1String(" | ")).toStdString();
            const QString meldung = antworter.gesehen.value(0);
            EXPECT_TRUE(meldung.contains(haupt->Text(48)) && meldung.contains(schlecht) && meldung.contains(grund))
                << meldung.toStdString();
            EXPECT_EQ(Daten(7), vorher);
            EXPECT_TRUE(Rot(d));
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.Zeile(0)->SQLTB(0)->txtWert()->hasFocus(); }, 5000));
            EXPECT_TRUE(antworter.bild.isEmpty()) << "no picture of the message";

            // "Show titles" after the change counted again, with the refused value typed again.
            TippeInsFeld(d, gut);
            QTest::keyClick(d.Zeile(0)->SQLTB(0)->txtWert(), Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return d.Geaendert() && d.cmdAnzeigen()->isEnabled(); }, 5000));
            antworter.gesehen.clear();
            TippeInsFeld(d, schlecht);
            QTest::mouseClick(d.cmdAnzeigen(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return Rot(d); }, 5000)) << "the value was not judged";
            EXPECT_TRUE(d.isVisible()) << "the dialog closed over a refused value";
            EXPECT_EQ(Daten(7), vorher);
            EXPECT_TRUE(Rot(d));
            for (const QString& g : antworter.gesehen)
                EXPECT_FALSE(g.startsWith(QLatin1Char('?'))) << g.toStdString();
            d.reject();
        });
        EXPECT_EQ(Daten(7), vorher);
        EXPECT_EQ(Gespeichert(), 2);
        EXPECT_EQ(listen, 0);
    }
}

// A new search: a good value not yet left and the toolbar's save bring the name prompt, whose
// field has the keyboard: what is typed there on the X keyboard names the saved search, which holds
// the value and its condition. A refused value not yet left is refused without the prompt.
TEST_F(KombiSpeichernGui, TheNamePromptOfANewSearchHasTheKeyboard)
{
    Hauptfenster(true);
    Antworter antworter;
    antworter.name = QStringLiteral("Vor Juni");
    QString bild;
    QStringList fragen;
    MitSuche([&](frmSuchForm& d) {
        Bedingung(d, haupt->Text(48), QStringLiteral("<"), QStringLiteral("01.06.2004"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Taste(QStringLiteral("Speichern"))->isEnabled(); }, 5000));
        TippeInsFeld(d, QStringLiteral("02.06.2004"));
        KlickeTaste(d, QStringLiteral("Speichern"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return antworter.gesehen.size() == 2; }, 10000))
            << antworter.gesehen.join(QLatin1String(" | ")).toStdString();
        fragen = antworter.gesehen;
        bild = testhilfe::SpeichereBildschirm(QStringLiteral("kombisuche"), QStringLiteral("Kombisuche-Name-gespeichert"));

        // "New", then a refused value not yet left.
        antworter.gesehen.clear();
        KlickeTaste(d, QStringLiteral("Neu"));
        ASSERT_EQ(d.CrossqueryID(), 0);
        Bedingung(d, haupt->Text(48), QStringLiteral("<"), QStringLiteral("01.06.2004"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Taste(QStringLiteral("Speichern"))->isEnabled(); }, 5000));
        TippeInsFeld(d, QStringLiteral("29.02.2023"));
        KlickeTaste(d, QStringLiteral("Speichern"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !antworter.gesehen.isEmpty(); }, 5000));
        EXPECT_FALSE(antworter.gesehen.first().startsWith(QLatin1Char('?'))) << "a refused value asked for a name";
        EXPECT_TRUE(antworter.gesehen.first().contains(QStringLiteral("29.02.2023"))) << antworter.gesehen.first().toStdString();
        d.reject();
    });
    EXPECT_TRUE(antworter.fokusImNamen) << "the name prompt opened without the keyboard";
    EXPECT_EQ(fragen, (QStringList{QLatin1Char('?') + haupt->Text(22), haupt->Text(18)}));
    jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT SuchDaten FROM tblCrossquery WHERE SuchName = 'Vor Juni'");
    ASSERT_FALSE(rs.Eof()) << "nothing was saved under the typed name";
    EXPECT_EQ(rs.GetValue("SuchDaten").AsText(),
              "4\t0\r3\t2004-06-02\t0\r0\t\t0\r0\t\t0\r\nWHERE  LetzteAenderung < #2004-06-02 00:00:00# ");
    EXPECT_EQ(Gespeichert(), 3);
    EXPECT_FALSE(bild.isEmpty());
}

// Unsaved rows with a refused field: "new", another saved search and deleting ask first, naming
// the field; Yes goes back to the field with the rows as they were, No discards them.
TEST_F(KombiSpeichernGui, LeavingUnsavedRowsWithARefusedFieldAsksToGoBackOrDiscard)
{
    Hauptfenster(true);
    const QString grund = Sprachtexte::Text(QStringLiteral("KombiSuche"), 1, QString());
    const std::string alt = Daten(7);
    Antworter antworter;
    const auto gefragt = [&](const QStringList& gesehen) {
        return gesehen.size() == 1 && gesehen.first().contains(haupt->Text(48)) && gesehen.first().contains(QStringLiteral("31.02.2004")) &&
               gesehen.first().contains(grund);
    };
    MitSuche([&](frmSuchForm& d) {
        auto* box = d.Zeile(0)->SQLTB(0);
        // "Alt" loaded, its operator changed, its date made red.
        WaehleMitTasten(d.cmbCrossqueryn(), QStringLiteral("Alt"));
        WaehleMitTasten(box->cmbOp(), QStringLiteral("<="));
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Geaendert(); }, 5000));
        TippeInsFeld(d, QStringLiteral("31.02.2004"));
        QTest::keyClick(box->txtWert(), Qt::Key_Tab);
        ASSERT_TRUE(Rot(d));

        // "New": Yes goes back.
        antworter.knoepfe = {QMessageBox::Yes};
        antworter.bild = QStringLiteral("Kombisuche-Neu-Frage");
        KlickeTaste(d, QStringLiteral("Neu"));
        EXPECT_TRUE(gefragt(antworter.gesehen)) << antworter.gesehen.join(QLatin1String(" | ")).toStdString();
        EXPECT_TRUE(antworter.bild.isEmpty()) << "no picture of the question";
        EXPECT_EQ(box->text(), QStringLiteral("31.02.2004"));
        EXPECT_EQ(box->cmbOp()->currentText(), QStringLiteral("<="));
        EXPECT_EQ(d.CrossqueryID(), 7);
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->txtWert()->hasFocus(); }, 5000));

        // Another saved search: Yes goes back, No discards and loads it.
        antworter.gesehen.clear();
        antworter.knoepfe = {QMessageBox::Yes};
        WaehleMitTasten(d.cmbCrossqueryn(), QStringLiteral("Zweite"));
        EXPECT_TRUE(gefragt(antworter.gesehen)) << antworter.gesehen.join(QLatin1String(" | ")).toStdString();
        EXPECT_EQ(d.CrossqueryID(), 7);
        EXPECT_EQ(d.cmbCrossqueryn()->currentText(), QStringLiteral("Alt"));
        EXPECT_EQ(box->text(), QStringLiteral("31.02.2004"));
        antworter.gesehen.clear();
        antworter.knoepfe = {QMessageBox::No};
        WaehleMitTasten(d.cmbCrossqueryn(), QStringLiteral("Zweite"));
        EXPECT_TRUE(gefragt(antworter.gesehen)) << antworter.gesehen.join(QLatin1String(" | ")).toStdString();
        EXPECT_EQ(d.CrossqueryID(), 8);
        EXPECT_EQ(box->text(), QStringLiteral("01.06.2004"));
        EXPECT_EQ(box->cmbOp()->currentText(), QStringLiteral(">"));
        EXPECT_EQ(Daten(7), alt);

        // Deleting "Zweite" with a refused field: the deletion is asked, then the rows.
        WaehleMitTasten(box->cmbOp(), QStringLiteral(">="));
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Geaendert(); }, 5000));
        TippeInsFeld(d, QStringLiteral("31.02.2004"));
        QTest::keyClick(box->txtWert(), Qt::Key_Tab);
        antworter.gesehen.clear();
        antworter.knoepfe = {QMessageBox::Yes, QMessageBox::Yes};
        KlickeTaste(d, QStringLiteral("Löschen"));
        ASSERT_EQ(antworter.gesehen.size(), 2) << antworter.gesehen.join(QLatin1String(" | ")).toStdString();
        EXPECT_TRUE(gefragt(antworter.gesehen.mid(1))) << antworter.gesehen.join(QLatin1String(" | ")).toStdString();
        EXPECT_EQ(Daten(8), "(none)");
        EXPECT_EQ(box->text(), QStringLiteral("31.02.2004"));
        EXPECT_EQ(box->cmbOp()->currentText(), QStringLiteral(">="));

        // "New" again, now discarding.
        antworter.gesehen.clear();
        antworter.knoepfe = {QMessageBox::No};
        KlickeTaste(d, QStringLiteral("Neu"));
        EXPECT_TRUE(gefragt(antworter.gesehen)) << antworter.gesehen.join(QLatin1String(" | ")).toStdString();
        EXPECT_TRUE(box->isHidden());
        EXPECT_EQ(d.Zeile(0)->FWSp()->cmbFeldWahl()->currentText(), QString());
        d.reject();
    });
    EXPECT_EQ(Daten(7), alt);
    EXPECT_EQ(Gespeichert(), 1);
}

// A saved search whose date the field refuses as loaded (red, no count), not touched: picking
// another search from the keyboard and clicking "new" ask nothing, also when the field had the
// keyboard and lost it to the click; typing another value there makes "new" ask.
TEST_F(KombiSpeichernGui, AnUntouchedRefusedValueAsLoadedAsksNothing)
{
    DB().TitelDB.Execute("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES "
                         "(9, 'Rot', ?, 1)",
                         {std::string("4\t0\r3\t0050-01-01\t0\r0\t\t0\r0\t\t0\r\n")});
    Hauptfenster(true);
    Antworter antworter;
    antworter.knoepfe = {QMessageBox::Yes};
    MitSuche([&](frmSuchForm& d) {
        auto* box = d.Zeile(0)->SQLTB(0);
        const auto lade = [&] {
            WaehleMitTasten(d.cmbCrossqueryn(), QStringLiteral("Rot"));
            ASSERT_EQ(d.CrossqueryID(), 9);
            ASSERT_TRUE(Rot(d));
            ASSERT_EQ(d.windowTitle().right(3), QStringLiteral("[\u2013]"));
        };
        lade();
        WaehleMitTasten(d.cmbCrossqueryn(), QStringLiteral("Zweite"));
        EXPECT_EQ(d.CrossqueryID(), 8);
        lade();
        XKlick(box->txtWert());
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->txtWert()->hasFocus(); }, 5000));
        KlickeTaste(d, QStringLiteral("Neu"));
        EXPECT_EQ(d.CrossqueryID(), 0);
        EXPECT_TRUE(box->isHidden());
        EXPECT_EQ(antworter.gesehen, QStringList()) << antworter.gesehen.join(QLatin1String(" | ")).toStdString();

        // Changed: "new" asks, Yes goes back to the field.
        lade();
        TippeInsFeld(d, QStringLiteral("01.01.0060"));
        KlickeTaste(d, QStringLiteral("Neu"));
        ASSERT_EQ(antworter.gesehen.size(), 1);
        EXPECT_TRUE(antworter.gesehen.first().contains(QStringLiteral("01.01.0060"))) << antworter.gesehen.first().toStdString();
        EXPECT_EQ(d.CrossqueryID(), 9);
        d.reject();
    });
    EXPECT_EQ(listen, 0);
}

// "Show titles" clicked while a count was due: the value changed and left with Tab, and the click
// came with them, all waiting in the queue when the count starts. The search is saved with the
// condition of the rows it holds, and the list shows the same.
TEST_F(KombiSpeichernGui, ShowTitlesQueuedDuringACountSavesTheConditionOfItsRows)
{
    Hauptfenster(true);
    Antworter antworter;
    antworter.name = QStringLiteral("Zweier");
    MitSuche([&](frmSuchForm& d) {
        Bedingung(d, haupt->Text(47), QStringLiteral("="), QStringLiteral("Titel 1*"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.cmdAnzeigen()->isEnabled(); }, 5000));
        QLineEdit* e = d.Zeile(0)->SQLTB(0)->txtWert();
        XKlick(e);
        ASSERT_TRUE(QTest::qWaitFor([e] { return e->hasFocus(); }, 5000));
        e->setSelection(6, 1);   // the "1"
        const QPoint p = d.cmdAnzeigen()->mapToGlobal(d.cmdAnzeigen()->rect().center());
        QPointer<frmSuchForm> offen(&d);
        ASSERT_TRUE(testhilfe::XEingabeWartet({{"key", "2", "Tab"},
                                               {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"}}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !offen || !offen->isVisible(); }, 30000)) << "the click was lost";
    });
    jet::Recordset rs = DB().TitelDB.OpenRecordset("SELECT SuchDaten FROM tblCrossquery WHERE SuchName = 'Zweier'");
    ASSERT_FALSE(rs.Eof()) << antworter.gesehen.join(QLatin1String(" | ")).toStdString();
    const QString daten = QString::fromStdString(rs.GetValue("SuchDaten").AsText());
    const QString zeilen = daten.section(QStringLiteral("\r\n"), 0, 0);
    const QString where = daten.section(QStringLiteral("\r\n"), 1);
    EXPECT_TRUE(zeilen.contains(QStringLiteral("\tTitel 2*\t"))) << daten.toStdString();
    EXPECT_TRUE(where.contains(QStringLiteral("'Titel 2%'")) && !where.contains(QStringLiteral("Titel 1")))
        << daten.toStdString();
    ASSERT_EQ(listen, 1);
    QWidget* liste = KombiSuche::Von(haupt.get())->Ergebnisfenster();
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->property("Filter").toString(), where);
}

// After a count the keyboard stays where the user put it: a value typed on the X keyboard, Tab
// (which counts), then Down picks the first link in the link box, also when the Down waited in
// the queue during the count.
TEST_F(KombiSpeichernGui, AfterACountTheKeyboardStaysWhereTheUserPutIt)
{
    for (const bool wartet : {false, true}) {
        SCOPED_TRACE(wartet ? "Down waiting in the queue" : "Down after the count");
        Hauptfenster(true);
        Antworter antworter;
        MitSuche([&](frmSuchForm& d) {
            auto* box = d.Zeile(0)->SQLTB(0);
            WaehleMitTasten(d.Zeile(0)->FWSp()->cmbFeldWahl(), haupt->Text(47));
            WaehleMitTasten(box->cmbOp(), QStringLiteral("="));
            XKlick(box->txtWert());
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->txtWert()->hasFocus(); }, 5000));
            const int zaehlungen = d.Zaehlungen();
            if (wartet) {
                ASSERT_TRUE(testhilfe::XEingabeWartet({{"type", "Titel 2*"}, {"key", "Tab", "Down"}}));
            } else {
                XTippe(QStringLiteral("Titel 2*"));
                XTaste(QStringLiteral("Tab"));
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return d.Zaehlungen() > zaehlungen && d.isEnabled(); }, 10000));
            EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral(" [112]"))) << d.windowTitle().toStdString();
            if (!wartet) {
                EXPECT_EQ(QApplication::focusWidget(), box->cmbUndOder());
                XTaste(QStringLiteral("Down"));
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return box->cmbUndOder()->currentIndex() == 1; }, 5000))
                << box->cmbUndOder()->currentIndex();
            d.reject();
        });
        EXPECT_EQ(antworter.gesehen, QStringList());
    }
}

} // namespace
