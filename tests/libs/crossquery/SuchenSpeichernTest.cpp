// Saved combined searches: loading, saving under a new name, renaming, overwriting, deleting,
// and the questions the dialog asks on the way.
#include "CrossqueryFixture.h"
#include "FeldWahlSpalte.h"
#include "SQLAbfrageTB.h"
#include "SQLAbfrageZeile.h"
#include "frmSuchForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using crossquery::frmSuchForm;

namespace {

const QString kAlleDaten = QStringLiteral("1\t0\r1\t*\t0\r0\t\t0\r0\t\t0\r\nWHERE  Dateiname LIKE '%'");

class Gespeichert : public ::testing::Test {
protected:
    void SetUp() override
    {
        cqtest::SorgeFuerApplication();
        db.verbindung.Execute("INSERT INTO tblCrossquery (CrossqueryID, SuchName, SuchDaten, SuchKategorie) VALUES "
                              "(7, 'Alle', ?, 1), (8, 'Rock''n''Roll', ?, 1), (9, 'Bewertung', 'x', 2)",
                              {kAlleDaten.toStdString(), kAlleDaten.toStdString()});
        cq = db.Suchen();
        titel = db.Titel();
        d = std::make_unique<frmSuchForm>();
        d->SetzeRueckfragen(antworten.Rueckfragen());
        d->SetzeCrossqueryTabelle(&cq);
        d->SetzeSuchTestTabelle(&titel);
        d->SetzeSuchFldArr(cqtest::Felder());
        d->SetzeTexte(cqtest::Texte());
        d->Laden();
        d->show();
    }
    // Changes box 0 of row 0 to "Größe > wert".
    void Aendere(const QString& wert)
    {
        auto* z = d->Zeile(0);
        cqtest::WaehleText(z->FWSp()->cmbFeldWahl(), QStringLiteral("Größe"));
        cqtest::Waehle(z->SQLTB(0)->cmbOp(), 5);
        z->SQLTB(0)->setText(wert);
        QFocusEvent weg(QEvent::FocusOut);
        QApplication::sendEvent(z->SQLTB(0)->txtWert(), &weg);
    }
    void Tippe(const QString& name)
    {
        QLineEdit* e = d->cmbCrossqueryn()->lineEdit();
        e->selectAll();
        QTest::keyClicks(e, name);
    }
    std::string Daten(int id)
    {
        jet::Recordset rs = db.verbindung.OpenRecordset("SELECT SuchName, SuchDaten FROM tblCrossquery WHERE CrossqueryID = ?", {id});
        return rs.Eof() ? std::string("(none)") : rs.GetValue("SuchName").AsText() + "|" + rs.GetValue("SuchDaten").AsText();
    }
    long long Zeilen() { return db.verbindung.OpenRecordset("SELECT * FROM tblCrossquery").RecordCount(); }

    cqtest::Datenbank db;
    jet::Recordset cq, titel;
    cqtest::Antworten antworten;
    std::unique_ptr<frmSuchForm> d;
};

TEST_F(Gespeichert, TheBoxListsCategoryOneAndAPickedSearchLoadsAsItsRows)
{
    QStringList namen;
    for (int i = 0; i < d->cmbCrossqueryn()->count(); ++i)
        namen << d->cmbCrossqueryn()->itemText(i);
    EXPECT_EQ(namen, (QStringList{"Alle", "Rock'n'Roll"}));

    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle"));
    EXPECT_EQ(d->CrossqueryID(), 7);
    EXPECT_EQ(d->SuchName(), QStringLiteral("Alle"));
    auto* z = d->Zeile(0);
    EXPECT_EQ(z->FWSp()->GibWerte(), (QStringList{"1", "0"}));
    EXPECT_EQ(z->SQLTB(0)->GibWerte(), (QStringList{"1", "*", "0"}));
    EXPECT_TRUE(z->SQLTB(1)->isHidden());
    EXPECT_TRUE(d->Zeile(1)->isHidden());
    EXPECT_EQ(d->Bedingung(), QStringLiteral(" TagTitel LIKE '%' "));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [12]"));
    EXPECT_FALSE(d->Geaendert());
    d->Timer1_Timer();
    EXPECT_TRUE(d->Taste(QStringLiteral("Löschen"))->isEnabled());
    EXPECT_FALSE(d->Taste(QStringLiteral("Speichern"))->isEnabled());
}

TEST_F(Gespeichert, ANewNameThatIsTakenWithoutLetterCaseIsAskedAgain)
{
    Aendere(QStringLiteral("100"));
    antworten.namen = {QStringLiteral("ALLE"), QStringLiteral("rock'n'roll"), QStringLiteral("Groß*")};
    ASSERT_TRUE(d->SucheSpeichern());
    EXPECT_EQ(antworten.gefragt, (QStringList{"name?", "T13", "name?", "T13", "name?", "T16"}));
    const qint64 id = d->CrossqueryID();
    EXPECT_GT(id, 9);
    EXPECT_EQ(Daten(static_cast<int>(id)), "Groß*|0\t0\r5\t100\t0\r0\t\t0\r0\t\t0\r\nWHERE  Größe > 100 ");
    EXPECT_EQ(d->cmbCrossqueryn()->currentText(), QStringLiteral("Groß*"));
    EXPECT_FALSE(d->Geaendert());

    // "Gr*" is no pattern: it is a free name.
    d->NeueSuche();
    Aendere(QStringLiteral("200"));
    antworten.gefragt.clear();
    antworten.namen = {QStringLiteral("Gr*")};
    ASSERT_TRUE(d->SucheSpeichern());
    EXPECT_EQ(antworten.gefragt, (QStringList{"name?", "T16"}));

    // Cancelling the second ask saves nothing.
    d->NeueSuche();
    Aendere(QStringLiteral("300"));
    const long long vorher = Zeilen();
    antworten.gefragt.clear();
    antworten.namen = {QStringLiteral("alle"), QString()};
    EXPECT_FALSE(d->SucheSpeichern());
    EXPECT_EQ(antworten.gefragt, (QStringList{"name?", "T13", "name?"}));
    EXPECT_EQ(Zeilen(), vorher);
    EXPECT_TRUE(d->Geaendert());
}

TEST_F(Gespeichert, ARenamedSearchIsRenamedOnYesAndCopiedOnNo)
{
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle"));
    Aendere(QStringLiteral("100"));
    Tippe(QStringLiteral("Groß"));
    EXPECT_EQ(d->SuchName(), QStringLiteral("Groß"));
    antworten.knoepfe = {QMessageBox::Yes};
    ASSERT_TRUE(d->SucheSpeichern());
    EXPECT_EQ(antworten.gefragt, (QStringList{"T14 rename\nto GROSS?", "T16"}));
    EXPECT_EQ(Daten(7).rfind("Groß|0\t", 0), 0u);
    EXPECT_EQ(d->CrossqueryID(), 7);

    Aendere(QStringLiteral("200"));
    Tippe(QStringLiteral("Kopie"));
    antworten.gefragt.clear();
    antworten.knoepfe = {QMessageBox::No};
    ASSERT_TRUE(d->SucheSpeichern());
    EXPECT_NE(d->CrossqueryID(), 7);
    EXPECT_EQ(Daten(7).rfind("Groß|", 0), 0u);
    EXPECT_NE(Daten(7).find("Größe > 100"), std::string::npos);
    EXPECT_NE(Daten(static_cast<int>(d->CrossqueryID())).find("Kopie|0\t0\r5\t200"), std::string::npos);

    // Cancel writes nothing.
    Aendere(QStringLiteral("300"));
    Tippe(QStringLiteral("Dritte"));
    antworten.knoepfe = {QMessageBox::Cancel};
    EXPECT_FALSE(d->SucheSpeichern());
    EXPECT_EQ(d->cmbCrossqueryn()->findText(QStringLiteral("Dritte")), -1);
}

TEST_F(Gespeichert, OverwriteAsksAndNoKeepsTheRowAndTheChange)
{
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Rock'n'Roll"));
    Aendere(QStringLiteral("100"));
    antworten.knoepfe = {QMessageBox::No};
    EXPECT_FALSE(d->SucheSpeichern());
    EXPECT_EQ(antworten.gefragt, (QStringList{"T15 overwrite Rock'n'Roll?"}));
    EXPECT_EQ(Daten(8), "Rock'n'Roll|" + kAlleDaten.toStdString());
    EXPECT_TRUE(d->Geaendert());

    antworten.knoepfe = {QMessageBox::Yes};
    ASSERT_TRUE(d->SucheSpeichern());
    EXPECT_NE(Daten(8).find("WHERE  Größe > 100 "), std::string::npos);
}

TEST_F(Gespeichert, PickingTheChangedSearchAgainAsksToReloadAndAnotherOneSavesFirst)
{
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle"));
    Aendere(QStringLiteral("100"));
    antworten.knoepfe = {QMessageBox::Yes};
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle"));
    EXPECT_EQ(antworten.gefragt, (QStringList{"T11 reload ALLE?"}));
    EXPECT_EQ(d->Bedingung(), QStringLiteral(" TagTitel LIKE '%' "));
    EXPECT_FALSE(d->Geaendert());

    Aendere(QStringLiteral("100"));
    antworten.gefragt.clear();
    antworten.knoepfe = {QMessageBox::No};   // declines to overwrite "Alle"; the change is lost
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Rock'n'Roll"));
    EXPECT_EQ(antworten.gefragt, (QStringList{"T15 overwrite Alle?"}));
    EXPECT_EQ(d->CrossqueryID(), 8);
    EXPECT_EQ(Daten(7), "Alle|" + kAlleDaten.toStdString());
}

TEST_F(Gespeichert, DeleteAsksRemovesTheRowAndStartsANewSearch)
{
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle"));
    antworten.knoepfe = {QMessageBox::No};
    d->SucheLoeschen();
    EXPECT_EQ(Daten(7).rfind("Alle|", 0), 0u);

    antworten.gefragt.clear();
    antworten.knoepfe = {QMessageBox::Yes};
    d->SucheLoeschen();
    EXPECT_EQ(antworten.gefragt, (QStringList{"T17 delete ALLE?\n"}));
    EXPECT_EQ(Daten(7), "(none)");
    EXPECT_EQ(d->cmbCrossqueryn()->findText(QStringLiteral("Alle")), -1);
    EXPECT_EQ(d->CrossqueryID(), 0);
    EXPECT_EQ(d->cmbCrossqueryn()->currentText(), QString());
}

TEST_F(Gespeichert, ARefusedWriteIsReportedAndNotCalledSaved)
{
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle"));
    Aendere(QStringLiteral("100"));
    db.verbindung.Execute("PRAGMA query_only = 1");
    antworten.knoepfe = {QMessageBox::Yes, QMessageBox::Ok};
    EXPECT_FALSE(d->SucheSpeichern());
    ASSERT_EQ(antworten.gefragt.size(), 2);
    EXPECT_TRUE(antworten.gefragt.at(1).startsWith(QStringLiteral("Error "))) << antworten.gefragt.at(1).toStdString();
    EXPECT_TRUE(antworten.gefragt.at(1).contains(QStringLiteral("SucheSpeichern")));
    EXPECT_TRUE(d->Geaendert());
    db.verbindung.Execute("PRAGMA query_only = 0");
}

TEST_F(Gespeichert, ASearchDeletedBehindTheDialogIsSavedAsANewOne)
{
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle"));
    Aendere(QStringLiteral("100"));
    cq.Delete();   // the row of "Alle" is current after loading it
    antworten.namen = {QStringLiteral("Neu")};
    ASSERT_TRUE(d->SucheSpeichern());
    EXPECT_EQ(antworten.gefragt, (QStringList{"name?", "T16"}));
    EXPECT_EQ(Daten(8), "Rock'n'Roll|" + kAlleDaten.toStdString());
}

// Date values are saved in one form for every language and shown in the user's own: a search
// saved in the German interface counts the same titles in the English one and back again.
TEST_F(Gespeichert, SavedDatesKeepTheirMeaningInEveryLanguage)
{
    const QLocale de(QLocale::German, QLocale::Germany), en(QLocale::English, QLocale::UnitedStates);
    const auto zurueck = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const auto oeffne = [this](const QLocale& sprache) {
        QLocale::setDefault(sprache);
        titel = db.Titel();
        d = std::make_unique<frmSuchForm>();
        d->SetzeRueckfragen(antworten.Rueckfragen());
        d->SetzeCrossqueryTabelle(&cq);
        d->SetzeSuchTestTabelle(&titel);
        d->SetzeSuchFldArr(cqtest::Felder());
        d->SetzeTexte(cqtest::Texte());
        d->Laden();
        d->show();
    };
    const auto setze = [this](int zeile, int op, const QString& wert, int link) {
        auto* z = d->Zeile(zeile);
        cqtest::WaehleText(z->FWSp()->cmbFeldWahl(), QStringLiteral("Letzte Änderung"));
        cqtest::Waehle(z->SQLTB(0)->cmbOp(), op);
        z->SQLTB(0)->setText(wert);
        QFocusEvent weg(QEvent::FocusOut);
        QApplication::sendEvent(z->SQLTB(0)->txtWert(), &weg);
        if (link)
            cqtest::Waehle(z->FWSp()->cmbUndOder(), link);
    };
    const auto werte = [this] {
        return QStringList{d->Zeile(0)->SQLTB(0)->text(), d->Zeile(1)->SQLTB(0)->text()};
    };
    const auto rot = [this](int zeile) {
        return d->Zeile(zeile)->SQLTB(0)->txtWert()->styleSheet().contains(QLatin1String("background"));
    };

    // German: before 1 June 2004 and after 31 December 2003, 09:30.
    oeffne(de);
    setze(0, 3, QStringLiteral("01.06.2004"), 1);
    setze(1, 5, QStringLiteral("31.12.2003 09:30"), 0);
    const long long erste = db.RohAnzahl("WHERE LetzteAenderung < '2004-06-01 00:00:00' AND LetzteAenderung > '2003-12-31 09:30:00'");
    EXPECT_EQ(d->Anzahl(), erste);
    antworten.namen = {QStringLiteral("Daten")};
    ASSERT_TRUE(d->SucheSpeichern());
    const qint64 id = d->CrossqueryID();
    const std::string gespeichert = Daten(static_cast<int>(id));
    EXPECT_NE(gespeichert.find("\r3\t2004-06-01\t0"), std::string::npos) << gespeichert;
    EXPECT_NE(gespeichert.find("\r5\t2003-12-31 09:30:00\t0"), std::string::npos) << gespeichert;

    // English: the same search, shown in the English form, counts the same titles.
    oeffne(en);
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Daten"));
    EXPECT_EQ(werte(), (QStringList{"6/1/2004", "12/31/2003 9:30 AM"}));
    EXPECT_FALSE(rot(0) || rot(1));
    EXPECT_EQ(d->Anzahl(), erste);
    // Moved on by a day in the English form and saved over the old one.
    setze(0, 3, QStringLiteral("6/2/2004"), 1);
    const long long zweite = db.RohAnzahl("WHERE LetzteAenderung < '2004-06-02 00:00:00' AND LetzteAenderung > '2003-12-31 09:30:00'");
    EXPECT_EQ(d->Anzahl(), zweite);
    EXPECT_NE(zweite, erste);
    antworten.knoepfe = {QMessageBox::Yes};
    ASSERT_TRUE(d->SucheSpeichern());

    // German again: the English change, in the German form.
    oeffne(de);
    cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Daten"));
    EXPECT_EQ(werte(), (QStringList{"02.06.2004", "31.12.2003 09:30"}));
    EXPECT_FALSE(rot(0) || rot(1));
    EXPECT_EQ(d->Anzahl(), zweite);

    // Rows saved the old way, as typed, are read by their shape in either language.
    struct Alt {
        const char* daten;
        QLocale sprache;
        const char* gezeigt;
        const char* where;
    } alte[] = {
        {"2\t0\r3\t01.06.2004\t0\r0\t\t0\r0\t\t0\r\nWHERE x", en, "6/1/2004", "WHERE LetzteAenderung < '2004-06-01 00:00:00'"},
        {"2\t0\r5\t6/1/2004\t0\r0\t\t0\r0\t\t0\r\nWHERE x", de, "01.06.2004", "WHERE LetzteAenderung > '2004-06-01 00:00:00'"},
        {"2\t0\r5\t12/31/2003 9:30 AM\t0\r0\t\t0\r0\t\t0\r\nWHERE x", de, "31.12.2003 09:30",
         "WHERE LetzteAenderung > '2003-12-31 09:30:00'"},
    };
    int n = 0;
    for (const Alt& a : alte) {
        SCOPED_TRACE(a.daten);
        const QString name = QStringLiteral("Alt %1").arg(++n);
        db.verbindung.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, 1)",
                              {name.toStdString(), std::string(a.daten)});
        cq = db.Suchen();
        oeffne(a.sprache);
        cqtest::WaehleText(d->cmbCrossqueryn(), name);
        EXPECT_EQ(d->Zeile(0)->SQLTB(0)->text(), QString::fromUtf8(a.gezeigt));
        EXPECT_FALSE(rot(0));
        EXPECT_EQ(d->Anzahl(), db.RohAnzahl(a.where));
    }
}

} // namespace

namespace {

// Searches saved before dates were kept as yyyy-MM-dd hold the date as it was typed, in the form of
// the user who saved it, and a condition built from it. Such a row is read in the user's own form
// first and by its shape only where that fails; a value that reads in neither is shown as stored,
// red, with no count, and its row is not touched.
TEST_F(Gespeichert, OldSavedDatesAreReadInTheUsersFormFirst)
{
    // Dates on both sides of 6 January, 1 June and 13 June 2004, so that a swapped day and month
    // or a wrong day changes the count.
    db.verbindung.Execute("INSERT INTO tblTitel (TitelID, TagTitel, Größe, LetzteAenderung, InterpretID) VALUES "
                          "(13, 'Neu 1', 1, '2004-01-03 00:00:00', 1), (14, 'Neu 2', 1, '2004-03-15 00:00:00', 1), "
                          "(15, 'Neu 3', 1, '2004-06-05 00:00:00', 2), (16, 'Neu 4', 1, '2004-06-10 00:00:00', 2)");
    const QLocale de(QLocale::German, QLocale::Germany), gb(QLocale::English, QLocale::UnitedKingdom),
        fr(QLocale::French, QLocale::France), us(QLocale::English, QLocale::UnitedStates);
    const auto zurueck = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    struct Fall {
        QLocale sprache;
        const char* wert;        // as stored
        const char* bedingung;   // the stored condition, as the search wrote it then
        const char* gezeigt;     // what the field shows
        const char* roh;         // the stored condition in bare SQL; none when the value reads in no form
    } faelle[] = {
        {gb, "01/06/2004", "LetzteAenderung < #2004-06-01 00:00:00#", "01/06/2004", "LetzteAenderung < '2004-06-01 00:00:00'"},
        {fr, "01/06/2004", "LetzteAenderung < #2004-06-01 00:00:00#", "01/06/2004", "LetzteAenderung < '2004-06-01 00:00:00'"},
        {us, "01/06/2004", "LetzteAenderung < #2004-01-06 00:00:00#", "1/6/2004", "LetzteAenderung < '2004-01-06 00:00:00'"},
        {gb, "13/06/2004", "LetzteAenderung < #2004-06-13 00:00:00#", "13/06/2004", "LetzteAenderung < '2004-06-13 00:00:00'"},
        {fr, "13/06/2004", "LetzteAenderung < #2004-06-13 00:00:00#", "13/06/2004", "LetzteAenderung < '2004-06-13 00:00:00'"},
        {us, "13/06/2004", "LetzteAenderung < #2004-06-13 00:00:00#", "13/06/2004", nullptr},
        {de, "01.06.2004", "LetzteAenderung < #2004-06-01 00:00:00#", "01.06.2004", "LetzteAenderung < '2004-06-01 00:00:00'"},
        {us, "01.06.2004", "LetzteAenderung < #2004-06-01 00:00:00#", "6/1/2004", "LetzteAenderung < '2004-06-01 00:00:00'"},
        {gb, "2004-06-13", "LetzteAenderung < #2004-06-13 00:00:00#", "13/06/2004", "LetzteAenderung < '2004-06-13 00:00:00'"},
        {fr, "2004-01-06", "LetzteAenderung < #2004-01-06 00:00:00#", "06/01/2004", "LetzteAenderung < '2004-01-06 00:00:00'"},
        {us, "2004-06-01 12:30:00", "LetzteAenderung < #2004-06-01 12:30:00#", "6/1/2004 12:30 PM",
         "LetzteAenderung < '2004-06-01 12:30:00'"},
        {de, "2004-06-13", "LetzteAenderung < #2004-06-13 00:00:00#", "13.06.2004", "LetzteAenderung < '2004-06-13 00:00:00'"},
    };
    QSet<long long> zahlen;
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sprache.name().toStdString() + " " + f.wert);
        const QString name = QStringLiteral("Alt %1").arg(++n);
        const std::string daten = std::string("2\t0\r3\t") + f.wert + "\t0\r0\t\t0\r0\t\t0\r\nWHERE  " + f.bedingung + " ";
        db.verbindung.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, 1)",
                              {name.toStdString(), daten});
        const qint64 id = db.verbindung.OpenRecordset("SELECT max(CrossqueryID) FROM tblCrossquery").Fields(0).GetValue().AsInt();
        QLocale::setDefault(f.sprache);
        cq = db.Suchen();
        titel = db.Titel();
        d = std::make_unique<frmSuchForm>();
        d->SetzeRueckfragen(antworten.Rueckfragen());
        d->SetzeCrossqueryTabelle(&cq);
        d->SetzeSuchTestTabelle(&titel);
        d->SetzeSuchFldArr(cqtest::Felder());
        d->SetzeTexte(cqtest::Texte());
        d->Laden();
        d->show();
        cqtest::WaehleText(d->cmbCrossqueryn(), name);
        QLineEdit* feld = d->Zeile(0)->SQLTB(0)->txtWert();
        EXPECT_EQ(feld->text(), QString::fromUtf8(f.gezeigt));
        const bool rot = feld->styleSheet().contains(QLatin1String("background"));
        if (f.roh) {
            EXPECT_FALSE(rot);
            const long long roh = db.RohAnzahl(std::string("WHERE ") + f.roh);
            EXPECT_EQ(d->Anzahl(), roh);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [%1]").arg(roh));
            zahlen.insert(roh);
        } else {
            EXPECT_TRUE(rot);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Suche [\u2013]"));
        }
        EXPECT_FALSE(d->Geaendert());
        d->Abbrechen();
        EXPECT_EQ(Daten(static_cast<int>(id)), name.toStdString() + "|" + daten) << "loading wrote the row";
    }
    EXPECT_EQ(zahlen.size(), 4) << "the cases tell the dates apart";
}

} // namespace

namespace {

// A dialog over the fixture's recordsets in a language, as each opening of the search makes one.
std::unique_ptr<frmSuchForm> OeffneIn(const QLocale& sprache, cqtest::Datenbank& db, jet::Recordset& cq,
                                      jet::Recordset& titel, cqtest::Antworten& antworten, const QString& start = {})
{
    QLocale::setDefault(sprache);
    cq = db.Suchen();
    titel = db.Titel();
    auto d = std::make_unique<frmSuchForm>();
    d->SetzeRueckfragen(antworten.Rueckfragen());
    d->SetzeCrossqueryTabelle(&cq);
    d->SetzeSuchTestTabelle(&titel);
    d->SetzeSuchFldArr(cqtest::Felder());
    d->SetzeTexte(cqtest::Texte());
    d->SetzeLetzteSuche(start);
    d->Laden();
    d->show();
    return d;
}

// Before dates were kept as yyyy-MM-dd, a "/" date was saved as its user typed it: day first
// in en_GB and fr_FR, month first in en_US. The condition saved with it after CR LF names the
// date meant. Read in any of those languages or in German, through a picked search and through
// the last search, the field shows that date and the count is the stored condition's; saving
// the search unchanged writes that condition back byte for byte.
TEST_F(Gespeichert, AnOldSlashDateMeansTheDateItsStoredConditionNames)
{
    // Dates on both sides of 6 January, 3 February, 2 March and 1 June 2004, so that a swapped
    // day and month changes every count.
    db.verbindung.Execute("INSERT INTO tblTitel (TitelID, TagTitel, Größe, LetzteAenderung, InterpretID) VALUES "
                          "(13, 'Neu 1', 1, '2004-01-03 00:00:00', 1), (14, 'Neu 2', 1, '2004-03-15 00:00:00', 1), "
                          "(15, 'Neu 3', 1, '2004-06-05 00:00:00', 2), (16, 'Neu 4', 1, '2004-06-10 00:00:00', 2), "
                          "(17, 'Neu 5', 1, '2004-02-20 00:00:00', 2)");
    const auto zurueck = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const QLocale sprachen[] = {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::French, QLocale::France)};
    struct Fall {
        const char* wert;       // as its user typed it
        const char* op;         // operator index, operator
        const char* gemeint;    // the date of the stored condition
        const char* vertauscht; // day and month swapped
        const char* iso;        // the value as a save writes it now
        const char* gezeigt[4]; // shown in de_DE, en_US, en_GB, fr_FR
    } faelle[] = {
        {"01/06/2004", "3\t<", "2004-06-01 00:00:00", "2004-01-06 00:00:00", "2004-06-01",
         {"01.06.2004", "6/1/2004", "01/06/2004", "01/06/2004"}},   // en_GB
        {"01/06/2004", "5\t>", "2004-06-01 00:00:00", "2004-01-06 00:00:00", "2004-06-01",
         {"01.06.2004", "6/1/2004", "01/06/2004", "01/06/2004"}},   // en_GB
        {"02/03/2004 14:30", "6\t>=", "2004-03-02 14:30:00", "2004-02-03 14:30:00", "2004-03-02 14:30:00",
         {"02.03.2004 14:30", "3/2/2004 2:30 PM", "02/03/2004 14:30", "02/03/2004 14:30"}},   // en_GB with a time
        {"1/6/2004", "3\t<", "2004-01-06 00:00:00", "2004-06-01 00:00:00", "2004-01-06",
         {"06.01.2004", "1/6/2004", "06/01/2004", "06/01/2004"}},   // en_US
        {"01/06/2004", "5\t>", "2004-01-06 00:00:00", "2004-06-01 00:00:00", "2004-01-06",
         {"06.01.2004", "1/6/2004", "06/01/2004", "06/01/2004"}},   // en_US, written with two digits
    };
    int n = 0;
    for (const Fall& f : faelle) {
        const QStringList op = QString::fromUtf8(f.op).split(QLatin1Char('\t'));
        const std::string wo = "LetzteAenderung " + op.at(1).toStdString() + " ";
        const std::string where = "WHERE  " + wo + "#" + f.gemeint + "# ";
        const std::string daten = "2\t0\r" + op.at(0).toStdString() + "\t" + f.wert + "\t0\r0\t\t0\r0\t\t0\r\n" + where;
        const long long roh = db.RohAnzahl("WHERE " + wo + "'" + f.gemeint + "'");
        ASSERT_NE(roh, db.RohAnzahl("WHERE " + wo + "'" + f.vertauscht + "'")) << "the case tells the dates apart";
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(std::string(f.wert) + " " + f.gemeint + " read in " + sprachen[s].name().toStdString());
            const QString name = QStringLiteral("Alt %1").arg(++n);
            db.verbindung.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES (?, ?, 1)",
                                  {name.toStdString(), daten});
            const int id = static_cast<int>(
                db.verbindung.OpenRecordset("SELECT max(CrossqueryID) FROM tblCrossquery").Fields(0).GetValue().AsInt());
            const auto gelesen = [&](frmSuchForm& dialog, const char* weg) {
                SCOPED_TRACE(weg);
                QLineEdit* feld = dialog.Zeile(0)->SQLTB(0)->txtWert();
                EXPECT_EQ(feld->text(), QString::fromUtf8(f.gezeigt[s]));
                EXPECT_FALSE(feld->styleSheet().contains(QLatin1String("background")));
                EXPECT_EQ(dialog.Anzahl(), roh);
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Suche [%1]").arg(roh));
                EXPECT_FALSE(dialog.Geaendert());
            };

            // The last search of an earlier opening, then the saved search picked in the box.
            d = OeffneIn(sprachen[s], db, cq, titel, antworten, QString::fromStdString(daten) + QStringLiteral("|~|-1"));
            gelesen(*d, "last search");
            d->Abbrechen();
            d = OeffneIn(sprachen[s], db, cq, titel, antworten);
            cqtest::WaehleText(d->cmbCrossqueryn(), name);
            gelesen(*d, "picked");

            // Saved as it was loaded: the condition as it stood, the value in the form of today.
            antworten.gefragt.clear();
            antworten.knoepfe = {QMessageBox::Yes};
            ASSERT_TRUE(d->SucheSpeichern());
            const std::string neu = Daten(id);
            EXPECT_EQ(neu.substr(neu.find("\r\n")), "\r\n" + where) << "the saved search changed its meaning";
            EXPECT_EQ(neu, name.toStdString() + "|2\t0\r" + op.at(0).toStdString() + "\t" + f.iso + "\t0\r0\t\t0\r0\t\t0\r\n" + where);
            d->Abbrechen();

            // Read again, as the next start reads it.
            d = OeffneIn(sprachen[s], db, cq, titel, antworten);
            cqtest::WaehleText(d->cmbCrossqueryn(), name);
            gelesen(*d, "saved anew");
        }
    }
}

// A loaded value the dialog refuses (red, no count) that the user did not touch is nothing to
// save: another search, the same one again, "new" and deleting go on without a question. Once the
// user changed something, leaving asks.
TEST_F(Gespeichert, AnUntouchedRefusedValueAsLoadedRaisesNoQuestion)
{
    const auto zurueck = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    const char* const rot[] = {"0050-01-01", "01.01.0050", "31.02.2004"};   // out of range, twice; no date
    for (const char* wert : rot) {
        SCOPED_TRACE(wert);
        db.verbindung.Execute("DELETE FROM tblCrossquery WHERE SuchName = 'Rot'");
        db.verbindung.Execute("INSERT INTO tblCrossquery (SuchName, SuchDaten, SuchKategorie) VALUES ('Rot', ?, 1)",
                              {std::string("2\t0\r3\t") + wert + "\t0\r0\t\t0\r0\t\t0\r\n"});
        d = OeffneIn(QLocale(QLocale::German, QLocale::Germany), db, cq, titel, antworten);
        auto* box = d->Zeile(0)->SQLTB(0);
        const auto lade = [&] {
            cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Rot"));
            ASSERT_TRUE(box->txtWert()->styleSheet().contains(QLatin1String("background")));
            ASSERT_EQ(d->windowTitle(), QStringLiteral("Suche [\u2013]"));
            ASSERT_FALSE(d->Geaendert());
        };
        antworten.gefragt.clear();
        antworten.knoepfe.clear();

        lade();
        cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Rot"));   // the same search again
        EXPECT_EQ(d->SuchName(), QStringLiteral("Rot"));
        cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle"));
        EXPECT_EQ(d->CrossqueryID(), 7);
        lade();
        d->NeueSuche();
        EXPECT_EQ(d->CrossqueryID(), 0);
        EXPECT_TRUE(box->isHidden());
        lade();
        QFocusEvent weg(QEvent::FocusOut);
        QApplication::sendEvent(box->txtWert(), &weg);   // left as it is
        d->Timer1_Timer();
        EXPECT_FALSE(d->Taste(QStringLiteral("Speichern"))->isEnabled());
        d->NeueSuche();
        EXPECT_EQ(antworten.gefragt, QStringList()) << antworten.gefragt.join(QLatin1String(" | ")).toStdString();

        // Changed: another refused value, then another operator; leaving asks, Yes goes back.
        const auto fragt = [&](const std::function<void()>& verlassen, const char* wie) {
            SCOPED_TRACE(wie);
            antworten.gefragt.clear();
            antworten.knoepfe = {QMessageBox::Yes};
            verlassen();
            ASSERT_EQ(antworten.gefragt.size(), 1) << antworten.gefragt.join(QLatin1String(" | ")).toStdString();
            EXPECT_TRUE(antworten.gefragt.at(0).startsWith(QStringLiteral("The changes cannot be saved")))
                << antworten.gefragt.at(0).toStdString();
            EXPECT_EQ(d->SuchName(), QStringLiteral("Rot"));
            EXPECT_FALSE(box->isHidden());
        };
        lade();
        box->setText(QStringLiteral("30.02.2004"));
        QApplication::sendEvent(box->txtWert(), &weg);
        EXPECT_TRUE(d->Geaendert());
        fragt([&] { d->NeueSuche(); }, "new after another value");
        fragt([&] { cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle")); }, "another search after another value");
        antworten.knoepfe = {QMessageBox::No};
        d->NeueSuche();
        lade();
        cqtest::Waehle(box->cmbOp(), 4);
        fragt([&] { cqtest::WaehleText(d->cmbCrossqueryn(), QStringLiteral("Alle")); }, "another search after another operator");

        // Deleting the untouched search asks whether to delete it, nothing more.
        antworten.knoepfe = {QMessageBox::No};
        d->NeueSuche();
        lade();
        antworten.gefragt.clear();
        antworten.knoepfe = {QMessageBox::Yes};
        d->SucheLoeschen();
        EXPECT_EQ(antworten.gefragt, QStringList{QStringLiteral("T17 delete ROT?\n")});
        EXPECT_EQ(d->cmbCrossqueryn()->findText(QStringLiteral("Rot")), -1);
        d->Abbrechen();
    }
}

} // namespace
