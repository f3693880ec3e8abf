// Ctrl+K on the main window under Xvfb with openbox, over 2,000 titles: three rows joined by
// AND and OR, the count in the dialog's caption, and "show" opening the title list.
#include "Titelfixture.h"

#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include "core/mainwindow/Fensterregister.h"
#include "core/dialogs/KombiSuche.h"
#include "core/mainwindow/frmMain.h"
#include "support/Bildschirm.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFocusEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QToolTip>
#include <QDateTime>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The title list for this test only: it shows what it was given.
class Titelliste : public QWidget {
public:
    Titelliste()
    {
        setObjectName(QStringLiteral("frmTitelliste"));
        auto* l = new QVBoxLayout(this);
        text_ = new QLabel(this);
        l->addWidget(text_);
        resize(600, 200);
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::DynamicPropertyChange) {
            setWindowTitle(property("Ueberschrift").toString());
            text_->setText(QStringLiteral("Filter: ") + property("Filter").toString());
        }
        return QWidget::event(e);
    }

private:
    QLabel* text_;
};

// Picks a list entry from the keyboard, as a user does: focus, then arrow keys down to it.
void WaehleMitTasten(QComboBox* box, const QString& text)
{
    const int ziel = box->findText(text);
    ASSERT_GE(ziel, 0) << text.toStdString();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = box->currentIndex(); i < ziel; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentIndex(), ziel);
}

void Tippe(QLineEdit* feld, const QString& text)
{
    feld->setFocus();
    QTest::keyClicks(feld, text);
    QTest::keyClick(feld, Qt::Key_Tab);   // leaving the box commits the value
}

// One condition in row i: field, operator, value, then the row's link.
void Zeile(crossquery::frmSuchForm& d, int i, const QString& feld, const QString& op, const QString& wert,
           const QString& link)
{
    auto* z = d.Zeile(i);
    ASSERT_FALSE(z->isHidden());
    WaehleMitTasten(z->FWSp()->cmbFeldWahl(), feld);
    WaehleMitTasten(z->SQLTB(0)->cmbOp(), op);
    Tippe(z->SQLTB(0)->txtWert(), wert);
    if (!link.isEmpty())
        WaehleMitTasten(z->FWSp()->cmbUndOder(), link);
}

TEST(KombiSucheGui, CtrlKThreeRowsCountInTheCaptionAndShowOpensTheTitleList)
{
    testsupport::SorgeFuerApplication("test_app_core_kombisuche_gui");
    testsupport::TempDir ordner("kombisuche-gui");
    ASSERT_TRUE(kombitest::OeffneMitTiteln(ordner.File("ZQ.mdb"), 2000));
    Fensterregister::LeereRegister();
    KombiSuche::Registriere();
    int listen = 0;
    Fensterregister::RegistriereFenster(QStringLiteral("frmTitelliste"), [&] {
        ++listen;
        return new Titelliste;
    });
    auto haupt = std::make_unique<frmMain>();
    haupt->resize(1400, 900);
    haupt->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(haupt.get(), 30000));

    const QString titel0 = QApplication::applicationName() + haupt->Text(34);
    QString caption, bildDialog, bildName;
    qint64 erwartet = -1;
    QStringList fragen;
    // Answers the save questions the way a user would: names the search, confirms the message.
    QTimer beantworter;
    beantworter.setInterval(50);
    QObject::connect(&beantworter, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* eingabe = qobject_cast<QInputDialog*>(modal)) {
            fragen << eingabe->labelText();
            auto* feld = eingabe->findChild<QLineEdit*>();
            feld->selectAll();
            QTest::keyClicks(feld, QStringLiteral("Titel 1, groß oder kurz"));
            bildName = testhilfe::SpeichereBildschirm(QStringLiteral("kombisuche"), QStringLiteral("Kombisuche-Name"));
            QTest::keyClick(feld, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            fragen << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });

    // The search dialog runs modally once Ctrl+K is handled, which a busy machine may delay: it
    // is waited for, then driven; should a step fail, it is closed, so the test still ends.
    QTimer sucher;
    sucher.setInterval(50);
    const QDeadlineTimer frist(30000);
    bool geklickt = false;
    QObject::connect(&sucher, &QTimer::timeout, [&] {
        auto* d = qobject_cast<crossquery::frmSuchForm*>(QApplication::activeModalWidget());
        if (!d) {
            if (frist.hasExpired()) {
                sucher.stop();
                ADD_FAILURE() << "Ctrl+K shows no search dialog";
            }
            return;
        }
        sucher.stop();
        const auto schliesse = qScopeGuard([&] {
            if (!geklickt)
                d->reject();
        });
        ASSERT_TRUE(QTest::qWaitForWindowActive(d, 30000));
        EXPECT_EQ(d->windowTitle(), titel0);
        // Titles 1, 10..19, 100..199, 1000..1999 whose size is above 1,500,000 or that last
        // under 200 seconds.
        Zeile(*d, 0, haupt->Text(47), QStringLiteral("="), QStringLiteral("Titel 1*"), QStringLiteral("AND"));
        Zeile(*d, 1, haupt->Text(49), QStringLiteral(">"), QStringLiteral("1500000"), QStringLiteral("OR"));
        Zeile(*d, 2, haupt->Text(44), QStringLiteral("<"), QStringLiteral("200"), QString());
        erwartet = DB().TitelDB
                       .OpenRecordset("SELECT COUNT(*) FROM tblTitel WHERE TagTitel LIKE 'Titel 1%' AND "
                                      "(Größe > 1500000 OR DauerInSeks < 200)")
                       .Fields(0)
                       .GetValue()
                       .AsInt();
        caption = d->windowTitle();
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->cmdAnzeigen()->isEnabled(); }, 5000));   // the button timer
        bildDialog = testhilfe::SpeichereBildschirm(QStringLiteral("kombisuche"), QStringLiteral("Kombisuche-drei-Zeilen"));
        beantworter.start();
        geklickt = true;
        QTest::mouseClick(d->cmdAnzeigen(), Qt::LeftButton);
    });
    sucher.start();
    QTest::keyClick(haupt.get(), Qt::Key_K, Qt::ControlModifier);
    beantworter.stop();

    ASSERT_GT(erwartet, 0);
    EXPECT_EQ(caption, titel0 + QStringLiteral(" [%1]").arg(erwartet));
    ASSERT_EQ(fragen.size(), 2);   // the name of the new search, then "saved"
    EXPECT_EQ(fragen.at(0), haupt->Text(22));
    EXPECT_EQ(fragen.at(1), haupt->Text(18));
    ASSERT_EQ(listen, 1);
    QWidget* liste = KombiSuche::Von(haupt.get())->Ergebnisfenster();
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->property("Ueberschrift").toString(),
              QApplication::applicationName() + QStringLiteral(" - Titel 1, groß oder kurz"));
    EXPECT_EQ(liste->property("Filter").toString(),
              QStringLiteral("WHERE  TagTitel LIKE 'Titel 1%'  AND ( Größe > 1500000  OR  DauerInSeks < 200 )"));
    EXPECT_EQ(haupt->MdiArea()->activeSubWindow()->widget(), liste);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(liste, 5000));
    testhilfe::SpeichereBildschirm(QStringLiteral("kombisuche"), QStringLiteral("Kombisuche-Titelliste"));
    EXPECT_FALSE(bildDialog.isEmpty());
    EXPECT_FALSE(bildName.isEmpty());

    haupt.reset();
    Fensterregister::LeereRegister();
    GibDBFrei();
}

} // namespace

namespace {

// A date the engine cannot take: the field turns red, its tool tip says why, and the caption
// shows a dash in place of a count; the result cannot be shown, so it never holds all titles.
TEST(KombiSucheGui, ADateBeforeTheYear100IsRefusedInTheFieldAndTheCountStaysNarrow)
{
    testsupport::SorgeFuerApplication("test_app_core_kombisuche_gui");
    testsupport::TempDir ordner("kombisuche-gui-datum");
    ASSERT_TRUE(kombitest::OeffneMitTiteln(ordner.File("ZQ.mdb"), 2000));
    Fensterregister::LeereRegister();
    KombiSuche::Registriere();
    auto haupt = std::make_unique<frmMain>();
    haupt->resize(1400, 900);
    haupt->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(haupt.get(), 30000));

    const QString titel0 = QApplication::applicationName() + haupt->Text(34);
    QString caption, tipp, bild;
    bool rot = false;
    bool anzeigen = true;
    QTimer sucher;
    sucher.setInterval(50);
    const QDeadlineTimer frist(30000);
    QObject::connect(&sucher, &QTimer::timeout, [&] {
        auto* d = qobject_cast<crossquery::frmSuchForm*>(QApplication::activeModalWidget());
        if (!d) {
            if (frist.hasExpired()) {
                sucher.stop();
                ADD_FAILURE() << "Ctrl+K shows no search dialog";
            }
            return;
        }
        sucher.stop();
        const auto schliesse = qScopeGuard([&] { d->reject(); });
        ASSERT_TRUE(QTest::qWaitForWindowActive(d, 30000));
        Zeile(*d, 0, haupt->Text(43), QStringLiteral(">"), QStringLiteral("0001-01-01"), QString());
        d->Timer1_Timer();
        anzeigen = d->cmdAnzeigen()->isEnabled();
        caption = d->windowTitle();
        QLineEdit* feld = d->Zeile(0)->SQLTB(0)->txtWert();
        rot = feld->styleSheet().contains(QLatin1String("background"));
        tipp = feld->toolTip();
        QToolTip::showText(feld->mapToGlobal(QPoint(feld->width() / 2, feld->height())), tipp, feld);
        QTest::qWait(300);
        bild = testhilfe::SpeichereBildschirm(QStringLiteral("kombisuche"), QStringLiteral("Kombisuche-Datum-abgelehnt"));
    });
    sucher.start();
    QTest::keyClick(haupt.get(), Qt::Key_K, Qt::ControlModifier);

    EXPECT_TRUE(rot);
    EXPECT_FALSE(tipp.isEmpty());
    EXPECT_NE(tipp, haupt->Text(34 - 9)) << "the reason, not the value's usual tool tip";
    EXPECT_EQ(caption, titel0 + QStringLiteral(" [\u2013]"));
    EXPECT_FALSE(anzeigen);
    EXPECT_FALSE(bild.isEmpty());

    haupt.reset();
    Fensterregister::LeereRegister();
    GibDBFrei();
}

} // namespace
