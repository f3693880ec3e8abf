// The quick search, the SQL condition editor and the two range searches: the conditions they
// build, what those conditions find, the remembered values, and the windows they open.
#include "ListenFixture.h"

#include "lists/Bereichssuchen.h"
#include "lists/frmBewertungenSuchen.h"
#include "lists/frmSQLEingabe.h"
#include "lists/frmSchnellSuche.h"
#include "lists/frmTitelliste.h"

#include "core/basTools.h"

#include "jet/Error.h"
#include "jet/QtValue.h"
#include "support/Speicherspielraum.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

#ifdef QUILVAREN_MIT_ASAN
#include <sanitizer/lsan_interface.h>
#endif

class SuchenTest : public MitListen {
protected:
    // The keys of the titles a condition finds in the title list window's query, ascending.
    QVector<qint64> Treffer(const QString& bedingung)
    {
        QVector<qint64> z;
        jet::Recordset rs = TitelDB().OpenRecordset(frmTitelliste::Abfrage(bedingung));
        for (; !rs.Eof(); rs.MoveNext())
            z << rs.Fields("TitelID").GetValue().AsInt();
        std::sort(z.begin(), z.end());
        return z;
    }
    frmTitelliste* LetzteTitelliste() const
    {
        const QList<QWidget*> f = Fenster(QStringLiteral("frmTitelliste"));
        return f.isEmpty() ? nullptr : qobject_cast<frmTitelliste*>(f.last());
    }
};

// ---- Quick search ------------------------------------------------------------------------

TEST_F(SuchenTest, QuickSearchConditions)
{
    struct Fall {
        const char* feld;
        const char* text;
        int modus;
        bool ganz;
        bool exklusiv;
        const char* bedingung;
        const char* danach;   // the box after the search
    };
    const Fall faelle[] = {
        {"TagTitel", "", 0, false, false, "TagTitel LIKE ''", ""},
        {"TagTitel", "", 0, false, true, " NOT (TagTitel LIKE '') OR TagTitel IS NULL", ""},
        {"TagTitel", "  rock  roll ", 1, false, false, "TagTitel LIKE '%rock%' AND TagTitel LIKE '%roll%'", "rock roll"},
        {"TagTitel", "rock   roll", 0, false, false, "TagTitel LIKE '%rock%' OR TagTitel LIKE '%roll%'", "rock roll"},
        {"TagTitel", "   ", 0, false, false, "", ""},
        {"TagTitel", "   ", 1, false, true, " NOT () OR TagTitel IS NULL", ""},
        {"Interpret", "it's", 2, false, false, "Interpret='it''s'", "it's"},
        {"Interpret", " a  b ", 2, false, false, "Interpret=' a  b '", " a  b "},   // mode 2 is not tidied
        {"Genre", "o'k", 0, true, false,
         "(Genre LIKE 'o''k %' OR Genre LIKE '% o''k %' OR Genre LIKE '% o''k' OR Genre LIKE 'o''k')", "o'k"},
    };
    auto s = std::make_unique<frmSchnellSuche>();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        s->SetFeld(QString::fromUtf8(f.feld));
        s->SetzeWortModus(f.modus);
        s->SetzeGanzeWoerter(f.ganz);
        s->SetzeExklusiv(f.exklusiv);
        s->SuchText()->setEditText(QString::fromUtf8(f.text));
        EXPECT_EQ(s->machSQLString(), QString::fromUtf8(f.bedingung));
        EXPECT_EQ(s->SuchText()->currentText(), QString::fromUtf8(f.danach));
    }
}

TEST_F(SuchenTest, QuickSearchFindsWhatTheUserMeant)
{
    Sql("INSERT INTO tblKomponisten (KomponistID, Komponist) VALUES (2, 'Bach');"
        "UPDATE tblTitel SET KomponistID = 2 WHERE TitelID = 2;"
        "UPDATE tblTitel SET KomponistID = 99 WHERE TitelID = 4;");   // points at no row
    struct Fall {
        const char* feld;
        const char* text;
        int modus;
        bool ganz;
        bool exklusiv;
        QVector<qint64> titel;
    };
    const Fall faelle[] = {
        {"TagTitel", "Why?", 2, false, false, {1}},          // ? is no wildcard in an exact search
        {"TagTitel", "Why?", 0, false, false, {1, 2}},       // but is one in a word search
        {"TagTitel", "sos", 0, true, false, {3}},            // a column holding the word alone
        {"TagTitel", "so", 0, true, false, {}},
        {"Komponist", "Bach", 0, false, true, {1, 3, 4, 5}}, // title 4 has no composer row
        {"Interpret", "abba zappa", 0, false, false, {1, 2, 3, 4}},
        {"Interpret", "abba zappa", 1, false, false, {}},
    };
    auto s = std::make_unique<frmSchnellSuche>();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        s->SetFeld(QString::fromUtf8(f.feld));
        s->SetzeWortModus(f.modus);
        s->SetzeGanzeWoerter(f.ganz);
        s->SetzeExklusiv(f.exklusiv);
        s->SuchText()->setEditText(QString::fromUtf8(f.text));
        EXPECT_EQ(Treffer(s->machSQLString()), f.titel);
    }
}

TEST_F(SuchenTest, QuickSearchHistory)
{
    auto gespeichert = [] { return basTools::HoleFormWert(QStringLiteral("frmSchnellSuche"), -1, QString()); };
    auto s = std::make_unique<frmSchnellSuche>();
    s->SetFeld(QStringLiteral("TagTitel"));
    auto suche = [&](const QString& t) {
        s->SuchText()->setEditText(t);
        s->machSQLString();
    };
    suche(QStringLiteral("a"));
    suche(QStringLiteral("b"));
    suche(QStringLiteral("a"));   // a repeat does not move
    suche(QStringLiteral("A"));   // another letter case is another entry
    EXPECT_EQ(gespeichert(), QStringLiteral("A\tb\ta"));
    for (int i = 1; i <= 8; ++i)
        suche(QString::number(i));
    // The eleventh entry pushed the oldest out.
    EXPECT_EQ(gespeichert(), QStringLiteral("8\t7\t6\t5\t4\t3\t2\t1\tA\tb"));
    suche(QString());
    EXPECT_EQ(gespeichert(), QStringLiteral("\t8\t7\t6\t5\t4\t3\t2\t1\tA"));
    s.reset();

    // A new window reads the history; opening and closing it without a search keeps it.
    auto neu = std::make_unique<frmSchnellSuche>();
    ASSERT_EQ(neu->SuchText()->count(), 10);
    EXPECT_EQ(neu->SuchText()->itemText(0), QString());
    EXPECT_EQ(neu->SuchText()->itemText(9), QStringLiteral("A"));
    neu->close();
    EXPECT_EQ(gespeichert(), QStringLiteral("\t8\t7\t6\t5\t4\t3\t2\t1\tA"));
}

TEST_F(SuchenTest, QuickSearchOpensOneResultWindowPerSearchAndStaysInFront)
{
    haupt->Befehl(QStringLiteral("mnuSucheQuickInterpret"));
    Warte();
    const QList<QWidget*> f = Fenster(QStringLiteral("frmSchnellSuche"));
    ASSERT_EQ(f.size(), 1);
    auto* s = qobject_cast<frmSchnellSuche*>(f.at(0));
    EXPECT_EQ(s->Feld(), QStringLiteral("Interpret"));
    EXPECT_EQ(s->windowTitle(), haupt->Text(11));
    s->SuchText()->setEditText(QStringLiteral(" zappa "));
    s->SetzeWortModus(1);
    s->Suchen();
    s->Suchen();
    Warte();
    EXPECT_EQ(Fenster(QStringLiteral("frmTitelliste")).size(), 2);
    frmTitelliste* liste = LetzteTitelliste();
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->Filter(), QStringLiteral("Interpret LIKE '%zappa%'"));
    EXPECT_EQ(liste->Ueberschrift(), haupt->Text(11) + QStringLiteral(": 'zappa'") + s->Text(1) + s->Text(3));
    EXPECT_EQ(haupt->MdiArea()->activeSubWindow()->widget(), s);

    // Another menu entry reuses the window with its text.
    haupt->Befehl(QStringLiteral("mnuSucheQuickTitel"));
    Warte();
    EXPECT_EQ(Fenster(QStringLiteral("frmSchnellSuche")).size(), 1);
    EXPECT_EQ(s->Feld(), QStringLiteral("TagTitel"));
    EXPECT_EQ(s->SuchText()->currentText(), QStringLiteral("zappa"));
    EXPECT_TRUE(systemmeldungen.isEmpty());
}

// ---- SQL condition editor ----------------------------------------------------------------

TEST_F(SuchenTest, SqlEditorHandsOverTheConfirmedTextOnly)
{
    auto gemerkt = [] { return basTools::HoleFormWert(QStringLiteral("frmSQLEingabe"), -1, QString()); };
    std::function<void(frmSQLEingabe*)> benutzer;
    haupt->SetzeModalAnzeige([&](QWidget* w) {
        auto* e = qobject_cast<frmSQLEingabe*>(w);
        ASSERT_TRUE(e);
        benutzer(e);
    });
    auto zeigeUnd = [&](std::function<void(frmSQLEingabe*)> b) {
        benutzer = std::move(b);
        haupt->Befehl(QStringLiteral("mnuSucheSQL"));
        Warte();
    };

    QString gesehen;
    zeigeUnd([&](frmSQLEingabe* e) {
        gesehen = e->HoleSQLString();
        e->TextBox()->setPlainText(QStringLiteral("Vorrang >= 7"));
        e->OK();
    });
    EXPECT_EQ(gesehen, QString());
    frmTitelliste* liste = LetzteTitelliste();
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->Filter(), QStringLiteral("Vorrang >= 7"));
    EXPECT_EQ(liste->Ueberschrift(), haupt->Text(8) + QStringLiteral("Vorrang >= 7"));
    EXPECT_EQ(gemerkt(), QStringLiteral("Vorrang >= 7"));

    // The text stays in the box; cancel hands over nothing, whatever was typed.
    zeigeUnd([&](frmSQLEingabe* e) {
        gesehen = e->HoleSQLString();
        e->TextBox()->setPlainText(QStringLiteral("Vorrang = 1"));
        e->Abbrechen();
    });
    EXPECT_EQ(gesehen, QStringLiteral("Vorrang >= 7"));
    EXPECT_EQ(Fenster(QStringLiteral("frmTitelliste")).size(), 1);
    // After cancel the box starts empty; OK with an empty box opens nothing and keeps the text.
    zeigeUnd([&](frmSQLEingabe* e) {
        gesehen = e->HoleSQLString();
        e->OK();
    });
    EXPECT_EQ(gesehen, QString());
    EXPECT_EQ(Fenster(QStringLiteral("frmTitelliste")).size(), 1);
    EXPECT_EQ(gemerkt(), QStringLiteral("Vorrang >= 7"));

    // The close box stores what was typed, hands over nothing, and the next editor shows it.
    QPointer<frmSQLEingabe> erstes;
    zeigeUnd([&](frmSQLEingabe* e) {
        erstes = e;
        e->TextBox()->setPlainText(QStringLiteral("BPM > 100"));
        e->close();
    });
    EXPECT_EQ(Fenster(QStringLiteral("frmTitelliste")).size(), 1);
    EXPECT_TRUE(erstes.isNull());
    EXPECT_EQ(gemerkt(), QStringLiteral("BPM > 100"));
    zeigeUnd([&](frmSQLEingabe* e) {
        gesehen = e->HoleSQLString();
        e->Abbrechen();
    });
    EXPECT_EQ(gesehen, QStringLiteral("BPM > 100"));
}

TEST_F(SuchenTest, SqlEditorPresetByTheLogWindowIsRememberedForTheSearch)
{
    {
        // The log window reaches the editor through its property, as a window of another module.
        frmSQLEingabe e;
        EXPECT_TRUE(e.setProperty("SetzeSQLString", QStringLiteral("Einsatz > #2026-01-01#")));
        EXPECT_EQ(e.property("HoleSQLString").toString(), QStringLiteral("Einsatz > #2026-01-01#"));
        e.OK();
    }
    frmSQLEingabe neu;
    EXPECT_EQ(neu.HoleSQLString(), QStringLiteral("Einsatz > #2026-01-01#"));
}

// ---- Range searches ----------------------------------------------------------------------

TEST_F(SuchenTest, DateRangeSwapsAndEndsBeforeTheNextMidnight)
{
    Sql("UPDATE tblTitel SET GeändertAm = '2026-03-02 23:59:59' WHERE TitelID = 1;"
        "UPDATE tblTitel SET GeändertAm = '2026-03-03 00:00:00' WHERE TitelID = 2;"
        "UPDATE tblTitel SET GeändertAm = '2026-03-10 23:59:59' WHERE TitelID = 3;"
        "UPDATE tblTitel SET GeändertAm = '2026-03-11 00:00:00' WHERE TitelID = 4;");
    haupt->SetzeModalAnzeige([](QWidget*) {});
    auto d = std::make_unique<frmZeitfelderSuchen>();
    // Nothing remembered: the preset column and today.
    EXPECT_EQ(d->Schluessel(), QStringLiteral("GeändertAm"));
    EXPECT_EQ(d->Datum(0)->date(), QDate::currentDate());
    EXPECT_EQ(d->Datum(1)->date(), QDate::currentDate());

    d->Datum(0)->setDate(QDate(2026, 3, 10));
    d->Datum(1)->setDate(QDate(2026, 3, 3));
    d->Suchen();
    Warte();
    EXPECT_EQ(d->Datum(0)->date(), QDate(2026, 3, 3));
    EXPECT_EQ(d->Datum(1)->date(), QDate(2026, 3, 10));
    frmTitelliste* liste = LetzteTitelliste();
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->Filter(), QStringLiteral("GeändertAm >= #2026-03-03 00:00:00# AND GeändertAm < #2026-03-11 00:00:00#"));
    EXPECT_EQ(Treffer(liste->Filter()), (QVector<qint64>{2, 3}));
    EXPECT_TRUE(liste->Ueberschrift().startsWith(d->Text(0) + QLatin1Char(' ') +
                                                 QLocale().toString(QDate(2026, 3, 3), QLocale::ShortFormat)));

    // The close box remembers column and days as ISO dates; an unreadable day gives today.
    d->SuchFeld()->setCurrentIndex(d->SuchFeld()->findData(QStringLiteral("EingelesenAm")));
    d->show();
    d->close();
    d.reset();
    Warte();
    EXPECT_EQ(basTools::HoleFormWert(QStringLiteral("frmZeitfelderSuchen"), -1, QString()),
              QStringLiteral("EingelesenAm~2026-03-03~2026-03-10"));
    basTools::SetzeFormWert(QStringLiteral("frmZeitfelderSuchen"), QStringLiteral("EingelesenAm~3.4.2026~kaputt"));
    frmZeitfelderSuchen wieder;
    EXPECT_EQ(wieder.Schluessel(), QStringLiteral("EingelesenAm"));
    EXPECT_EQ(wieder.Datum(1)->date(), QDate::currentDate());
}

TEST_F(SuchenTest, NumberRangeBoundsAndLeaveRules)
{
    Sql("UPDATE tblTitel SET Größe = 1000 WHERE TitelID = 1;"
        "UPDATE tblTitel SET Größe = 9000000 WHERE TitelID = 2;"
        "UPDATE tblTitel SET Größe = 3221225472 WHERE TitelID = 3;"   // 3 GiB
        "UPDATE tblTitel SET Größe = 5000 WHERE TitelID IN (4, 5);");
    frmZahlenFelderSuchen d;
    EXPECT_EQ(d.Schluessel(), QStringLiteral("BPM"));
    EXPECT_EQ(d.Wert(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(d.Wert(1)->text(), QStringLiteral("0"));

    d.SuchFeld()->setCurrentIndex(d.SuchFeld()->findData(QStringLiteral("Größe")));
    d.FeldGewaehlt();
    EXPECT_EQ(d.Wert(0)->text(), QStringLiteral("1000"));
    EXPECT_EQ(d.Wert(1)->text(), QStringLiteral("3221225472"));
    d.Wert(0)->setText(QStringLiteral("50"));
    d.Verlasse(0);
    EXPECT_EQ(d.Wert(0)->text(), QStringLiteral("1000"));
    d.Wert(1)->setText(QStringLiteral("10"));
    d.Verlasse(1);
    EXPECT_EQ(d.Wert(1)->text(), QStringLiteral("10"));
    EXPECT_EQ(d.Wert(0)->text(), QStringLiteral("10"));
    d.Wert(1)->setText(QStringLiteral("9000000.5"));   // halves to the even number
    d.Verlasse(1);
    EXPECT_EQ(d.Wert(1)->text(), QStringLiteral("9000000"));

    // Enter with from above to runs both leave rules before the search.
    d.Wert(0)->setText(QStringLiteral("6000"));
    d.Wert(1)->setText(QStringLiteral("2000"));
    d.Suchen();
    Warte();
    frmTitelliste* liste = LetzteTitelliste();
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->Filter(), QStringLiteral("Größe >= 6000 AND Größe <= 6000"));
    EXPECT_EQ(d.Wert(1)->text(), QStringLiteral("6000"));   // the from rule raised to

    d.Wert(0)->setText(QStringLiteral("3000000000"));
    d.Wert(1)->setText(QStringLiteral("4000000000"));
    EXPECT_EQ(Treffer(d.Bedingung()), (QVector<qint64>{3}));
}

TEST_F(SuchenTest, NumberRangeOnAnEmptyTitleTable)
{
    Sql("DELETE FROM tblTitel");
    frmZahlenFelderSuchen d;
    d.SuchFeld()->setCurrentIndex(d.SuchFeld()->findData(QStringLiteral("DauerInSeks")));
    d.FeldGewaehlt();
    EXPECT_FALSE(d.Minimum());
    EXPECT_EQ(d.Wert(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(d.Wert(1)->text(), QStringLiteral("0"));
    d.Wert(1)->setText(QStringLiteral("77"));
    d.Verlasse(1);   // no maximum to hold it to
    EXPECT_EQ(d.Wert(1)->text(), QStringLiteral("77"));
    EXPECT_EQ(d.Bedingung(), QStringLiteral("DauerInSeks >= 0 AND DauerInSeks <= 77"));
    EXPECT_TRUE(systemmeldungen.isEmpty());
}

TEST_F(SuchenTest, NumberRangeRefusesPastedTextThatIsNoWholeNumberOfTheColumn)
{
    // BPM holds -32768 to 32767, the play length -2147483648 to 2147483647.
    struct Fall {
        const char* feld;
        const char* text;
        const char* bereich;   // named in the refusal; none: taken
    } faelle[] = {
        {"BPM", "1e400", "32767"},
        {"BPM", "1 000 000", "32767"},
        {"BPM", "NaN", "32767"},
        {"BPM", "12abc", "32767"},
        {"BPM", "32768", "32767"},
        {"BPM", "-32769", "-32768"},
        {"DauerInSeks", "2147483648", "2147483647"},
        {"BPM", "-32768", nullptr},
        {"DauerInSeks", "2147483647", nullptr},
        {"BPM", "120.5", nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " " + f.text);
        frmZahlenFelderSuchen d;
        d.SuchFeld()->setCurrentIndex(d.SuchFeld()->findData(QString::fromUtf8(f.feld)));
        d.FeldGewaehlt();
        QLineEdit* von = d.Wert(0);
        von->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(f.text));
        von->paste();
        d.Verlasse(0);
        const bool abgelehnt = f.bereich != nullptr;
        EXPECT_EQ(von->styleSheet().contains(QLatin1String("background")), abgelehnt);
        if (abgelehnt) {
            EXPECT_EQ(von->text(), QString::fromUtf8(f.text)) << "the refused text stays for the user to mend";
            EXPECT_TRUE(von->toolTip().contains(QString::fromUtf8(f.bereich))) << von->toolTip().toStdString();
            const int vorher = Fenster(QStringLiteral("frmTitelliste")).size();
            d.Suchen();
            Warte();
            EXPECT_EQ(Fenster(QStringLiteral("frmTitelliste")).size(), vorher) << "no search with a refused bound";
        } else {
            EXPECT_TRUE(von->toolTip().isEmpty());
        }
    }

    // Mended by typing, the bound is taken and searched; an empty bound counts as 0 and is then
    // raised to the column's minimum.
    Sql("UPDATE tblTitel SET BPM = 100 WHERE TitelID = 1; UPDATE tblTitel SET BPM = 5000 WHERE TitelID = 2");
    frmZahlenFelderSuchen d;
    d.FeldGewaehlt();
    QApplication::clipboard()->setText(QStringLiteral("1e400"));
    d.Wert(1)->selectAll();
    d.Wert(1)->paste();
    d.Wert(1)->setText(QStringLiteral("200"));
    EXPECT_FALSE(d.Wert(1)->styleSheet().contains(QLatin1String("background")));
    d.Wert(0)->clear();
    d.Suchen();
    Warte();
    frmTitelliste* liste = LetzteTitelliste();
    ASSERT_TRUE(liste);
    ASSERT_TRUE(d.Minimum());
    EXPECT_EQ(liste->Filter(), QStringLiteral("BPM >= %1 AND BPM <= 200").arg(*d.Minimum()));
}

// ---- The look the five search windows share --------------------------------------------------

TEST_F(SuchenTest, SearchWindowsHaveTheirIconPicturedButtonsAndTheTiledBackground)
{
    frmBewertungenSuchen bewertung;
    frmSchnellSuche schnell;
    frmSQLEingabe sql;
    frmZeitfelderSuchen zeit;
    frmZahlenFelderSuchen zahl;
    const std::pair<QWidget*, const char*> fenster[] = {
        {&bewertung, "cmdAktion"}, {&schnell, "cmdAktion"}, {&sql, "cndAktion"}, {&zeit, "cmdAktion"}, {&zahl, "cmdAktion"}};
    for (const auto& [w, knopf] : fenster) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->resize(500, 300);
        w->show();
        Warte();
        if (w != &sql) {   // the editor has no icon of its own
            EXPECT_FALSE(w->windowIcon().isNull());
        }
        // The main window's background picture, tiled over the whole window.
        EXPECT_TRUE(w->autoFillBackground());
        const QBrush b = w->palette().brush(w->backgroundRole());
        EXPECT_FALSE(b.texture().isNull());
        EXPECT_EQ(b.texture().size(), w->size());
        const QList<QPushButton*> knoepfe = w->findChildren<QPushButton*>(QString::fromUtf8(knopf));
        ASSERT_EQ(knoepfe.size(), 2);
        for (QPushButton* k : knoepfe)
            EXPECT_FALSE(k->icon().isNull()) << k->text().toStdString();
        w->hide();
    }
    // The rating search's toolbar buttons carry pictures.
    for (const char* key : {"Neu", "Laden", "Speichern", "Löschen", "Sammelliste"})
        EXPECT_FALSE(bewertung.Taste(QString::fromUtf8(key))->icon().isNull()) << key;
}

TEST_F(SuchenTest, TheChildFrameShowsTheSearchWindowsOwnIcon)
{
    haupt->Befehl(QStringLiteral("mnuSucheQuickTitel"));
    haupt->Befehl(QStringLiteral("mnuSucheBewertungen"));
    Warte();
    auto rahmen = [this](const char* name) {
        const QList<QWidget*> f = Fenster(QString::fromUtf8(name));
        return f.isEmpty() ? nullptr : qobject_cast<QMdiSubWindow*>(f.last()->parentWidget());
    };
    QMdiSubWindow* schnell = rahmen("frmSchnellSuche");
    QMdiSubWindow* bewertung = rahmen("frmBewertungenSuchen");
    ASSERT_TRUE(schnell && bewertung);
    EXPECT_EQ(schnell->windowIcon().cacheKey(), haupt->imgTBIcons().value(QStringLiteral("Suchen")).cacheKey());
    EXPECT_EQ(bewertung->windowIcon().cacheKey(), bewertung->widget()->windowIcon().cacheKey());
    EXPECT_NE(bewertung->windowIcon().cacheKey(), haupt->windowIcon().cacheKey());
}

// The command of a shared search dialog that is open (its menu key typed again before the dialog
// came up) brings that dialog forward: it is not run a second time, and the SQL search opens no
// list with the text the open editor holds.
TEST_F(SuchenTest, TheCommandOfAnOpenSearchDialogBringsItForward)
{
    static QStringList warnungen;
    const QtMessageHandler vorher = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warnungen << text;
    });
    const auto zurueck = qScopeGuard([vorher] { qInstallMessageHandler(vorher); });
    for (const char* befehl : {"mnuSucheZeitfelder", "mnuSucheZahlenfelder", "mnuSucheSQL"}) {
        SCOPED_TRACE(befehl);
        warnungen.clear();
        QPointer<QDialog> offen;
        bool davor = false;
        QTimer::singleShot(0, haupt.get(), [&] {
            offen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!offen)
                return;
            if (auto* sql = offen->findChild<QPlainTextEdit*>())
                sql->setPlainText(QStringLiteral("Vorrang >= 7"));
            haupt->Befehl(QString::fromUtf8(befehl));
            davor = offen && offen->isVisible() && QApplication::activeModalWidget() == offen;
            if (offen)
                offen->reject();
        });
        haupt->Befehl(QString::fromUtf8(befehl));
        Warte();
        ASSERT_FALSE(offen.isNull()) << "the dialog did not open";
        EXPECT_TRUE(davor) << "the dialog is not the one in front";
        EXPECT_TRUE(warnungen.filter(QStringLiteral("exec")).isEmpty()) << warnungen.join(u'\n').toStdString();
        EXPECT_TRUE(Fenster(QStringLiteral("frmTitelliste")).isEmpty());
    }
}

// A failure in a button of the SQL editor is the button's own: its box names the button's handler
// and the editor, and the program goes on to the next search.
TEST_F(SuchenTest, AFailureInAButtonOfTheSqlEditorShowsTheButtonsBox)
{
#ifdef QUILVAREN_MIT_ASAN
    // The error passes through Qt's own frames on its way to the trap, and Qt, built without
    // exceptions, frees nothing of those frames: their blocks are the price of the error, not a
    // leak of the program's.
    const __lsan::ScopedDisabler ohneLeckpruefung;
#endif
    for (const int knopf : {0, 1}) {
        SCOPED_TRACE(knopf);
        bool wirft = true;
        haupt->SetzeModalAnzeige([&](QWidget* w) {
            auto* e = qobject_cast<frmSQLEingabe*>(w);
            ASSERT_TRUE(e);
            e->TextBox()->setPlainText(QStringLiteral("Vorrang >= 7"));
            // What the editor's close sets off fails (the window that runs it).
            const auto verbindung = QObject::connect(e, &QDialog::finished, e, [&] {
                if (wirft)
                    throw jet::JetError(jet::errNoCurrentRecord, "kaputt", "kaputt");
            });
            for (QPushButton* b : e->findChildren<QPushButton*>(QStringLiteral("cndAktion")))
                if (b->property("ControlIndex").toInt() == knopf)
                    b->click();
            QObject::disconnect(verbindung);
        });
        meldungen.clear();
        haupt->Befehl(QStringLiteral("mnuSucheSQL"));
        Warte();
        ASSERT_EQ(meldungen.size(), 1) << meldungen.join(u'\n').toStdString();
        EXPECT_TRUE(meldungen[0].startsWith(QStringLiteral("Error %1 (").arg(jet::errNoCurrentRecord))) << meldungen[0].toStdString();
        EXPECT_TRUE(meldungen[0].endsWith(QStringLiteral(") in procedure cndAktion_Click of Formular frmSQLEingabe")))
            << meldungen[0].toStdString();
        // The next search works.
        wirft = false;
        meldungen.clear();
        haupt->Befehl(QStringLiteral("mnuSucheSQL"));
        Warte();
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(u'\n').toStdString();
        for (QWidget* liste : Fenster(QStringLiteral("frmTitelliste")))
            liste->parentWidget()->close();
        Warte();
    }
}
