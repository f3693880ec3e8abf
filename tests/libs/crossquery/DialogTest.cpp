// The search dialog: how it joins its rows, when it counts, and how it restores its last state.
#include "CrossqueryFixture.h"
#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

using crossquery::frmSuchForm;
using crossquery::SQLAbfrageZeile;

namespace {

class Dialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        cqtest::SorgeFuerApplication();
        cq = db.Suchen();
        titel = db.Titel();
    }
    std::unique_ptr<frmSuchForm> Oeffne(const QString& start = {}, int zeilen = 10)
    {
        auto d = std::make_unique<frmSuchForm>();
        d->SetzeRueckfragen(antworten.Rueckfragen());
        d->SetzeCrossqueryTabelle(&cq);
        d->SetzeSuchTestTabelle(&titel);
        d->SetzeSuchFldArr(cqtest::Felder());
        d->SetzeTexte(cqtest::Texte());
        d->SetzeLetzteSuche(start);
        d->SetzeMaxZeilen(zeilen);
        d->Laden();
        d->show();
        return d;
    }
    cqtest::Datenbank db;
    jet::Recordset cq, titel;
    cqtest::Antworten antworten;
};

// Fills box 0 of a row as the user does: field, operator, value (committed), then the row link.
void Setze(frmSuchForm& d, int zeile, const QString& feld, int op, const QString& wert, int link)
{
    SQLAbfrageZeile* z = d.Zeile(zeile);
    cqtest::WaehleText(z->FWSp()->cmbFeldWahl(), feld);
    auto* box = z->SQLTB(0);
    cqtest::Waehle(box->cmbOp(), op);
    box->setText(wert);
    QFocusEvent weg(QEvent::FocusOut);
    QApplication::sendEvent(box->txtWert(), &weg);
    if (link)
        cqtest::Waehle(z->FWSp()->cmbUndOder(), link);
}

const QString kRock1 = QStringLiteral(" TagTitel LIKE 'Rock 1' ");
const QString kPop = QStringLiteral(" TagTitel LIKE 'Pop%' ");
const QString kGross100 = QStringLiteral(" Größe > 100 ");
const QString kGross500 = QStringLiteral(" Größe > 500 ");

TEST_F(Dialog, JoinsRowsByTheirLinksAndCountsInTheCaption)
{
    auto d = Oeffne();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche"));
    EXPECT_TRUE(d->Zeile(1)->isHidden());

    // A AND (B OR C)
    Setze(*d, 0, "Größe", 5, "100", 1);
    EXPECT_FALSE(d->Zeile(1)->isHidden());
    Setze(*d, 1, "Titel", 1, "Rock 1", 2);
    Setze(*d, 2, "Titel", 1, "Pop*", 0);
    EXPECT_EQ(d->Bedingung(), kGross100 + " AND (" + kRock1 + " OR " + kPop + ")");
    EXPECT_EQ(d->Anzahl(), 6);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [6]"));
    EXPECT_EQ(d->Anzahl(), db.Anzahl("WHERE Größe > 100 AND (TagTitel = 'Rock 1' OR TagTitel LIKE 'Pop%')"));
    EXPECT_TRUE(d->cmdAnzeigen()->isEnabled());

    // Row 0 linked to nothing: the next row goes and row 0 takes its link to the row after it.
    cqtest::Waehle(d->Zeile(0)->FWSp()->cmbUndOder(), 0);
    EXPECT_TRUE(d->Zeile(1)->isHidden());
    EXPECT_EQ(d->Zeile(0)->GibUO(), 2);
    EXPECT_EQ(d->Bedingung(), "(" + kGross100 + " OR " + kPop + ")");
}

TEST_F(Dialog, OrGroupThenAndAndAnEmptyRowInTheMiddle)
{
    auto d = Oeffne();
    Setze(*d, 0, "Titel", 1, "Rock 1", 2);
    Setze(*d, 1, "Titel", 1, "Pop*", 1);
    Setze(*d, 2, "Größe", 5, "500", 0);
    EXPECT_EQ(d->Bedingung(), "(" + kRock1 + " OR " + kPop + ") AND " + kGross500);
    EXPECT_EQ(d->Anzahl(), 6);

    // A row without a condition is skipped with its link: A AND C.
    auto e = Oeffne();
    Setze(*e, 0, "Größe", 5, "100", 1);
    Setze(*e, 1, "Größe", 5, "", 2);
    Setze(*e, 2, "Titel", 1, "Pop*", 0);
    EXPECT_EQ(e->Bedingung(), kGross100 + " AND " + kPop);
    EXPECT_EQ(e->Anzahl(), 6);
}

TEST_F(Dialog, AnUnchangedConditionIsNotCountedAgainAndARefusedOneIsShown)
{
    auto d = Oeffne();
    Setze(*d, 0, "Größe", 5, "100", 0);
    const int zaehlungen = d->Zaehlungen();
    auto* box = d->Zeile(0)->SQLTB(0);
    box->setText(QStringLiteral("100.0"));   // another text, the same condition
    QFocusEvent weg(QEvent::FocusOut);
    QApplication::sendEvent(box->txtWert(), &weg);
    cqtest::Waehle(d->Zeile(0)->FWSp()->cmbUndOder(), 1);   // a link to an empty row
    EXPECT_EQ(d->Zaehlungen(), zaehlungen);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [11]"));

    // A field the database lacks: no count, the caption says so, show stays off, the dialog works.
    crossquery::SuchFelder felder = cqtest::Felder();
    felder[0].spalte = QStringLiteral("GibtEsNicht");
    auto e = std::make_unique<frmSuchForm>();
    e->SetzeCrossqueryTabelle(&cq);
    e->SetzeSuchTestTabelle(&titel);
    e->SetzeSuchFldArr(felder);
    e->SetzeTexte(cqtest::Texte());
    e->Laden();
    e->show();
    Setze(*e, 0, "Größe", 5, "1", 0);
    EXPECT_EQ(e->Anzahl(), -1);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Suche"));
    EXPECT_FALSE(e->cmdAnzeigen()->isEnabled());
    EXPECT_TRUE(e->isEnabled());
    Setze(*e, 0, "Titel", 1, "Rock*", 0);
    EXPECT_EQ(e->Anzahl(), 6);
    EXPECT_TRUE(e->cmdAnzeigen()->isEnabled());
}

TEST_F(Dialog, RestoresItsRowsFromTheLastStateAndANoneLinkEndsTheCondition)
{
    // Row 0 is linked to nothing; row 1 is shown and filled all the same.
    const QString start = QStringLiteral("0\t0\r5\t100\t0\r0\t\t0\r0\t\t0\n1\t0\r1\tPop*\t0\r0\t\t0\r0\t\t0\r\nWHERE x|~|-1");
    auto d = Oeffne(start);
    EXPECT_FALSE(d->Zeile(1)->isHidden());
    EXPECT_TRUE(d->Zeile(2)->isHidden());
    EXPECT_EQ(d->Bedingung(), kGross100);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [11]"));
    EXPECT_FALSE(d->Geaendert());   // the first activation clears it

    // Only the separator and -1: row 0 alone, empty, no count.
    auto e = Oeffne(QStringLiteral("|~|-1"));
    EXPECT_FALSE(e->Zeile(0)->isHidden());
    EXPECT_TRUE(e->Zeile(1)->isHidden());
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Suche"));
}

TEST_F(Dialog, StateTextKeepsAValueWithTheSeparatorAndTurnsAPastedTabIntoABlank)
{
    auto d = Oeffne();
    Setze(*d, 0, "Titel", 1, "a|~|b", 1);
    auto* box = d->Zeile(1)->SQLTB(0);
    cqtest::WaehleText(d->Zeile(1)->FWSp()->cmbFeldWahl(), "Titel");
    cqtest::Waehle(box->cmbOp(), 2);
    box->txtWert()->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("x\ty"));
    box->txtWert()->paste();
    QFocusEvent weg(QEvent::FocusOut);
    QApplication::sendEvent(box->txtWert(), &weg);
    d->Abbrechen();
    EXPECT_EQ(d->Bedingung(), " TagTitel LIKE 'a|~|b'  AND  TagTitel NOT LIKE 'x y' ");

    auto e = Oeffne(d->LetzteSuche());
    EXPECT_EQ(e->Zeile(0)->SQLTB(0)->text(), QStringLiteral("a|~|b"));
    EXPECT_EQ(e->Zeile(1)->SQLTB(0)->text(), QStringLiteral("x y"));
    EXPECT_EQ(e->Bedingung(), d->Bedingung());
    EXPECT_EQ(e->CrossqueryID(), 0);
}

TEST_F(Dialog, ClosingLeavesTheTitlesOpenWithTheLastCountedCondition)
{
    auto d = Oeffne();
    Setze(*d, 0, "Titel", 1, "Rock*", 0);
    d->ZeigeErgebnis();   // changed: asks for a name first; cancelled, it closes all the same
    EXPECT_TRUE(d->Anzeigen);
    EXPECT_EQ(antworten.eingaben, 1);
    EXPECT_EQ(titel.RecordCount(), 6);
    EXPECT_NE(titel.Source().find(" WHERE "), std::string::npos);
    EXPECT_EQ(d->SQLString(), QStringLiteral("WHERE  TagTitel LIKE 'Rock%' "));
    EXPECT_TRUE(d->LetzteSuche().endsWith(QStringLiteral("\r\nWHERE  TagTitel LIKE 'Rock%' |~|-1")));
}

TEST_F(Dialog, NewSearchClearsTheRowsAndCountsAllTitles)
{
    auto d = Oeffne();
    Setze(*d, 0, "Titel", 1, "Rock*", 1);
    Setze(*d, 1, "Titel", 1, "*1", 0);
    antworten.namen = {QString()};   // declines saving
    d->NeueSuche();
    EXPECT_TRUE(d->Zeile(1)->isHidden());
    EXPECT_EQ(d->Zeile(0)->GibSQLString(), QString());
    EXPECT_EQ(d->Bedingung(), QString());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [12]"));
    EXPECT_FALSE(d->Geaendert());
}

} // namespace

namespace {

// Values the condition translator or the engine cannot take, typed into one row of the dialog
// (the German forms of the user's locale). A refused value turns its field red with the reason in
// the tool tip; while a field is red the caption shows "–" in place of a count and neither the
// result nor saving can be chosen, so a search never widens to all titles. Each count of an
// accepted value is checked against bare SQL.
TEST_F(Dialog, ValuesTheEngineCannotTakeAreRefusedInTheFieldAndNeverWidenTheCount)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto zurueck = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    struct Fall {
        const char* feld;
        int op;
        const char* wert;
        const char* where;   // bare SQL over the titles; none: refused
    } faelle[] = {
        {"Letzte Änderung", 3, "29.02.2023", nullptr},
        {"Letzte Änderung", 4, "29.02.2023", nullptr},
        {"Letzte Änderung", 2, "29.02.2023", nullptr},
        {"Letzte Änderung", 3, "00.00.0000", nullptr},
        {"Letzte Änderung", 4, "00.00.0000", nullptr},
        {"Letzte Änderung", 2, "00.00.0000", nullptr},
        {"Letzte Änderung", 3, "01.01.0001", nullptr},
        {"Letzte Änderung", 4, "01.01.0001", nullptr},
        {"Letzte Änderung", 2, "01.01.0001", nullptr},
        {"Letzte Änderung", 5, "31.12.0099", nullptr},
        {"Letzte Änderung", 5, "kein Datum", nullptr},
        {"Letzte Änderung", 6, "01.01.0100", "WHERE LetzteAenderung >= '0100-01-01 00:00:00'"},
        {"Letzte Änderung", 6, "31.12.9999", "WHERE LetzteAenderung >= '9999-12-31 00:00:00'"},
        {"Letzte Änderung", 5, "31.12.2003", "WHERE LetzteAenderung > '2003-12-31 00:00:00'"},
        {"Letzte Änderung", 2, "01.06.2004", "WHERE LetzteAenderung <> '2004-06-01 00:00:00'"},
        {"Größe", 5, "1e400", nullptr},
        {"Größe", 3, "1e400", nullptr},
        {"Größe", 5, "3000000000", nullptr},
        {"Größe", 5, "2147483647", "WHERE Größe > 2147483647"},
        {"Größe", 4, "1e3", "WHERE Größe <= 1000"},
        {"Größe", 5, "5.5e2", "WHERE Größe > 550"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " " + std::to_string(f.op) + " " + f.wert);
        auto d = Oeffne();
        Setze(*d, 0, QString::fromUtf8(f.feld), f.op, QString::fromUtf8(f.wert), 0);
        d->Timer1_Timer();
        QLineEdit* feld = d->Zeile(0)->SQLTB(0)->txtWert();
        EXPECT_EQ(feld->text(), QString::fromUtf8(f.wert)) << "the field keeps what was typed";
        const bool rot = f.where == nullptr;
        EXPECT_EQ(feld->styleSheet().contains(QLatin1String("background")), rot);
        EXPECT_EQ(d->cmdAnzeigen()->isEnabled(), !rot && d->Anzahl() > 0);
        EXPECT_EQ(d->Taste(QStringLiteral("Speichern"))->isEnabled(), !rot);
        if (rot) {
            EXPECT_NE(feld->toolTip(), QStringLiteral("T9")) << "the reason is in the tool tip";
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [–]"));
        } else {
            EXPECT_EQ(feld->toolTip(), QStringLiteral("T9"));
            EXPECT_EQ(d->Anzahl(), db.RohAnzahl(f.where)) << d->Bedingung().toStdString();
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [%1]").arg(d->Anzahl()));
        }
    }

    // A refused date after a title condition holds the whole search; putting it right counts again,
    // and an emptied value sets no condition.
    auto d = Oeffne();
    Setze(*d, 0, "Titel", 1, "Rock*", 1);
    Setze(*d, 1, "Letzte Änderung", 3, "01.01.0001", 0);
    d->Timer1_Timer();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [–]"));
    EXPECT_FALSE(d->cmdAnzeigen()->isEnabled());
    d->ZeigeErgebnis();   // not reachable while refused: nothing happens
    EXPECT_FALSE(d->Anzeigen);
    EXPECT_EQ(antworten.eingaben, 0);
    EXPECT_FALSE(d->SucheSpeichern());
    EXPECT_EQ(antworten.eingaben, 0);

    auto* box = d->Zeile(1)->SQLTB(0);
    box->setText(QStringLiteral("01.01.2004"));
    QFocusEvent weg(QEvent::FocusOut);
    QApplication::sendEvent(box->txtWert(), &weg);
    d->Timer1_Timer();
    EXPECT_EQ(d->Anzahl(), db.RohAnzahl("WHERE TagTitel LIKE 'Rock%' AND LetzteAenderung < '2004-01-01 00:00:00'"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [%1]").arg(d->Anzahl()));
    EXPECT_TRUE(d->cmdAnzeigen()->isEnabled());
    EXPECT_TRUE(d->Taste(QStringLiteral("Speichern"))->isEnabled());

    box->setText(QStringLiteral("00.00.0000"));
    QApplication::sendEvent(box->txtWert(), &weg);
    box->setText(QString());
    QApplication::sendEvent(box->txtWert(), &weg);
    d->Timer1_Timer();
    EXPECT_EQ(d->Bedingung(), QStringLiteral(" TagTitel LIKE 'Rock%' "));
    EXPECT_EQ(d->Anzahl(), db.RohAnzahl("WHERE TagTitel LIKE 'Rock%'"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [%1]").arg(d->Anzahl()));
    EXPECT_TRUE(d->cmdAnzeigen()->isEnabled());
}

} // namespace
