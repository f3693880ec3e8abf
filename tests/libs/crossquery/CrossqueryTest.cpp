// The library's class: one call shows the dialog and reports through Fertig, or reports an error.
#include "CrossqueryFixture.h"
#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

using crossquery::clsCrossquery;
using crossquery::frmSuchForm;

namespace {

// The last report Fertig delivered, with anzahl counting how many reports came.
struct Ergebnis {
    int anzahl = 0;
    crossquery::CQ_FertigWerte status = crossquery::Abbruch;
    jet::Recordset* rs = nullptr;
    QString where, name, letzte;
};

class Crossquery : public ::testing::Test {
protected:
    void SetUp() override
    {
        cqtest::SorgeFuerApplication();
        // Saves search 40000, 'Groß', whose stored rows and WHERE select Größe > 600, as the
        // second run of its test reads back.
        db.verbindung.Execute("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES "
                              "(40000, 'Groß', ?, 1)",
                              {std::string("0\t0\r5\t600\t0\r0\t\t0\r0\t\t0\r\nWHERE  Größe > 600 ")});
        // Opened after the insert, so cq already holds the saved search.
        cq = db.Suchen();
        titel = db.Titel();
        QObject::connect(&cls, &clsCrossquery::Fertig,
                         [this](crossquery::CQ_FertigWerte s, jet::Recordset* rs, const QString& w, const QString& n,
                                const QString& l) {
                             ++e.anzahl;
                             e.status = s;
                             e.rs = rs;
                             e.where = w;
                             e.name = n;
                             e.letzte = l;
                             // A handler may read the titles while InitData is still running.
                             titelImHandler = rs->RecordCount();
                         });
    }
    // Runs InitData; `tun` works in the shown dialog in place of the user.
    void Lauf(const QString& lsuche, std::function<void(frmSuchForm&)> tun, int zeilen = 10)
    {
        crossquery::Rueckfragen r = antworten.Rueckfragen();
        // [&] holds tun by reference, which works because InitData calls zeige while Lauf is still
        // running; the dialog is shown without a modal loop, so tun can act on it.
        r.zeige = [&](QDialog* dialog) {
            auto* d = static_cast<frmSuchForm*>(dialog);
            d->show();
            tun(*d);
        };
        cls.SetzeRueckfragen(r);
        // The last argument is the most rows the dialog offers; 1 in OneRowHasNoRowLink hides the
        // row connector.
        cls.InitData(cq, titel, cqtest::Felder(), cqtest::Texte(), lsuche, QStringLiteral("hilfe"), zeilen);
    }
    cqtest::Datenbank db;
    jet::Recordset cq, titel;
    cqtest::Antworten antworten;
    clsCrossquery cls;
    Ergebnis e;
    long long titelImHandler = -1;
};

TEST_F(Crossquery, CancelReportsTheStateAndTheNextCallStartsFromIt)
{
    Lauf({}, [](frmSuchForm& d) {
        EXPECT_EQ(d.ZeilenAnzahl(), 10);
        auto* z = d.Zeile(0);
        cqtest::WaehleText(z->FWSp()->cmbFeldWahl(), QStringLiteral("Titel"));
        cqtest::Waehle(z->SQLTB(0)->cmbOp(), 1);
        z->SQLTB(0)->setText(QStringLiteral("Rock*"));
        QFocusEvent weg(QEvent::FocusOut);
        QApplication::sendEvent(z->SQLTB(0)->txtWert(), &weg);
        d.Abbrechen();
    });
    // Cancelling still reports once, with Abbruch, the caller's titles and the WHERE built so far;
    // 6 titles match Rock%, Rock 1 to Rock 6.
    ASSERT_EQ(e.anzahl, 1);
    EXPECT_EQ(e.status, crossquery::Abbruch);
    EXPECT_EQ(e.rs, &titel);
    EXPECT_EQ(e.where, QStringLiteral("WHERE  TagTitel LIKE 'Rock%' "));
    EXPECT_EQ(e.name, QString());
    // The -1 after the separator stands where a saved search's id goes, as 40000 does in the next
    // test.
    EXPECT_TRUE(e.letzte.endsWith(QStringLiteral("|~|-1")));
    EXPECT_EQ(titelImHandler, 6);
    EXPECT_EQ(clsCrossquery::HilfeDatei(), QStringLiteral("hilfe"));

    const QString letzte = e.letzte;
    titel = db.Titel();   // each search gets the titles afresh, as the main window hands them
    Lauf(letzte, [](frmSuchForm& d) {
        EXPECT_EQ(d.Bedingung(), QStringLiteral(" TagTitel LIKE 'Rock%' "));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Suche [6]"));
        d.Abbrechen();
    });
    EXPECT_EQ(e.anzahl, 2);
}

TEST_F(Crossquery, ASearchWithALargeIdComesBackThroughTheLastState)
{
    Lauf({}, [](frmSuchForm& d) {
        cqtest::WaehleText(d.cmbCrossqueryn(), QStringLiteral("Groß"));
        d.ZeigeErgebnis();
    });
    ASSERT_EQ(e.anzahl, 1);
    EXPECT_EQ(e.status, crossquery::SucheAnzeigen);
    EXPECT_EQ(e.name, QStringLiteral("Groß"));
    EXPECT_TRUE(e.letzte.endsWith(QStringLiteral("|~|40000"))) << e.letzte.toStdString();
    // Sizes above 600 are Pop 1 to Pop 6, from 1000 to 6000; Rock 6 at 600 is not above, so 6
    // titles remain.
    EXPECT_EQ(titel.RecordCount(), 6);

    titel = db.Titel();
    Lauf(e.letzte, [](frmSuchForm& d) {
        // The id after the separator alone brings back the saved search: its name, its combo entry
        // and its condition.
        EXPECT_EQ(d.CrossqueryID(), 40000);
        EXPECT_EQ(d.cmbCrossqueryn()->currentText(), QStringLiteral("Groß"));
        EXPECT_EQ(d.Bedingung(), QStringLiteral(" Größe > 600 "));
        d.Abbrechen();
    });
    EXPECT_EQ(e.name, QStringLiteral("Groß"));
}

TEST_F(Crossquery, OneRowHasNoRowLink)
{
    Lauf({}, [](frmSuchForm& d) {
        EXPECT_EQ(d.ZeilenAnzahl(), 1);
        cqtest::WaehleText(d.Zeile(0)->FWSp()->cmbFeldWahl(), QStringLiteral("Titel"));
        EXPECT_TRUE(d.Zeile(0)->FWSp()->cmbUndOder()->isHidden());
        d.Abbrechen();
    }, 1);
    EXPECT_EQ(e.anzahl, 1);
}

TEST_F(Crossquery, AnErrorIsShownInTheLibrarysFormAndNothingIsReported)
{
    // A closed search table makes InitData fail: the error goes through frage once, and Fertig
    // never comes.
    cq.Close();
    Lauf({}, [](frmSuchForm& d) { d.Abbrechen(); });
    EXPECT_EQ(e.anzahl, 0);
    ASSERT_EQ(antworten.gefragt.size(), 1);
    EXPECT_TRUE(antworten.gefragt.at(0).startsWith(QStringLiteral("Error 9 (")));
    EXPECT_TRUE(antworten.gefragt.at(0).endsWith(QStringLiteral(") in procedure InitData of Klassenmodul clsCrossquery")));

    // The caller's words for the error stand in that frame.
    crossquery::Rueckfragen r = antworten.Rueckfragen();
    r.fehlertext = [] { return QStringLiteral("in des Nutzers Worten"); };
    cls.SetzeRueckfragen(r);
    // Cleared so the size check counts only the second call's question.
    antworten.gefragt.clear();
    cls.InitData(cq, titel, cqtest::Felder(), cqtest::Texte(), {}, QStringLiteral("hilfe"), 10);
    // fehlertext replaces the part in brackets, while the error number and the procedure text
    // around it stay.
    ASSERT_EQ(antworten.gefragt.size(), 1);
    EXPECT_EQ(antworten.gefragt.at(0), QStringLiteral("Error 9 (in des Nutzers Worten) in procedure InitData of Klassenmodul clsCrossquery"));
}

} // namespace
