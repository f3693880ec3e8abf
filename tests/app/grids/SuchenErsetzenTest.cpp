// Search and replace in a grid column: what matches, find next and all, replace and replace all.
#include "GitterFixture.h"

#include "core/basGlobal.h"
#include "core/db/DataEnvironment.h"
#include "core/dialogs/frmMsgBox.h"
#include "grids/SpaltenSuche.h"
#include "grids/TitelDaten.h"
#include "grids/frmSuchenErsetzen.h"

#include "jet/Error.h"
#include "jet/QtValue.h"
#include "support/Sqlcipher.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

TEST(SpaltenSuche, CriteriaFollowTheColumnsType)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    struct Fall {
        const char* feld;
        const char* text;
        const QLocale* locale;
        const char* wert;
        bool trifft;
    };
    const Fall faelle[] = {
        {"TagTitel", "ä", &de, "ÄRGER", true},
        {"TagTitel", "rock", &de, "Hard Rock", true},
        {"TagTitel", "don't", &de, "Don't Stop", true},
        {"TagTitel", "", &de, "", true},
        {"TagTitel", "", &de, "x", false},
        {"BPM", "12abc", &de, "12", true},
        {"BPM", "abc", &de, "0", true},
        {"BPM", "120", &de, "12", false},
        {"EingelesenAm", "01.12.2026", &de, "2026-12-01 10:00:00", true},
        {"EingelesenAm", "01.12.26", &de, "2026-12-01 23:59:59", true},
        {"EingelesenAm", "12/1/26", &en, "2026-12-01 00:00:00", true},
        {"EingelesenAm", "12/1/2026", &en, "2026-12-02 00:00:00", false},
        {"EingelesenAm", "2026-12-01", &en, "2026-12-01 08:00:00", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.feld) + " " + f.text);
        const auto k = grids::Suchkriterium::Aus(QString::fromUtf8(f.feld), QString::fromUtf8(f.text), *f.locale);
        ASSERT_TRUE(k.has_value());
        EXPECT_EQ(k->Trifft(QString::fromUtf8(f.wert)), f.trifft);
    }
    EXPECT_FALSE(grids::Suchkriterium::Aus(QStringLiteral("EingelesenAm"), QStringLiteral("gestern"), de).has_value());
    EXPECT_EQ(grids::Ersetzt(QStringLiteral("Rock the rOCK"), QStringLiteral("rock"), QStringLiteral("Pop")),
              QStringLiteral("Pop the Pop"));
}

// The columns the tests of a moved current row search: a text column and a lookup column. In both
// the hits are the titles that SucheAufTitel1 gives the text or the interpreter.
struct Suchspalte {
    const char* feld;
    const char* suche;
    const char* ersatz;
    const char* wert;          // the SQL of a title's value in the column, %1 its key
    const char* keinTreffer;   // another window's write that makes title 1 no hit
    bool nachschlag;           // the first write asks for the new lookup entry
    // The value of a replaced hit.
    QString Neu(const QString& vorher) const
    {
        return nachschlag ? QString::fromUtf8(ersatz)
                          : grids::Ersetzt(vorher, QString::fromUtf8(suche), QString::fromUtf8(ersatz));
    }
};
const Suchspalte kSuchspalten[] = {
    {"TagTitel", "Gate", "Tor", "SELECT TagTitel FROM tblTitel WHERE TitelID = %1",
     "UPDATE tblTitel SET TagTitel = 'Northern Door' WHERE TitelID = 1", false},
    {"Interpret", "ABBA", "Abba Gold",
     "SELECT i.Interpret FROM tblTitel t JOIN tblInterpreten i ON i.InterpretID = t.InterpretID WHERE t.TitelID = %1",
     "UPDATE tblTitel SET InterpretID = 3 WHERE TitelID = 1", true},
};

class SuchenErsetzen : public MitTitelgitter {
protected:
    void SetUp() override
    {
        MitTitelgitter::SetUp();
        frmSuchenErsetzen::SetzePiep([this] { ++pieps; });
        basGlobal::DBBenutzer = QStringLiteral("Anna");
        OeffneWirt();
    }
    void TearDown() override
    {
        delete fenster.data();
        frmSuchenErsetzen::SetzePiep({});
        MitTitelgitter::TearDown();
    }
    frmSuchenErsetzen* Oeffne(const QString& spalte, const QString& text, bool ersetzen, clsDataGrids* dg = nullptr)
    {
        if (!fenster)
            fenster = new frmSuchenErsetzen;
        fenster->setProperty("Auswahl", QVariant::fromValue<QObject*>(dg ? dg : &wirt->dg));
        fenster->setProperty("Ersetzen", ersetzen);
        fenster->setProperty("Suchtext", text);
        fenster->setProperty("Spalte", spalte);
        return fenster;
    }
    qint64 Aktuell() const { return wirt->dg.TitelIDVonZeile(wirt->gitter->currentIndex().row()); }
    int ZeileVon(qint64 titel) const
    {
        for (int z = 0; z < wirt->gitter->Modell()->rowCount(); ++z)
            if (wirt->dg.TitelIDVonZeile(z) == titel)
                return z;
        return -1;
    }
    std::string Nackt(const QString& sql) { return testhilfe::Sqlcipher(Pfad(QStringLiteral("ZQ.mdb")), sql); }
    // Moves the current row onto a title as the user does: by a click on its cell, or by Down
    // keys from where the grid stands.
    void KlickeAuf(qint64 titel, int spalte)
    {
        grids::DatenGitter* g = wirt->gitter;
        const QPoint p = g->visualRect(g->Modell()->index(ZeileVon(titel), spalte)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
    void TastenBis(qint64 titel)
    {
        grids::DatenGitter* g = wirt->gitter;
        g->setFocus();
        for (int z = 0; z < g->Modell()->rowCount() && Aktuell() != titel; ++z)
            QTest::keyClick(g, Qt::Key_Down);
    }
    // Fresh titles whose hits are 1 and 4 in both columns (and 2, with its text `titel2`, when
    // given); title 3 between them is none. Opens the window to replace in the column and finds
    // from the first row; returns the column.
    int SucheAufTitel1(const Suchspalte& s, const char* titel2 = nullptr)
    {
        delete fenster.data();
        SetUpFrisch();
        Sql("UPDATE tblTitel SET TagTitel = 'Northern Gate' WHERE TitelID = 1;"
            "UPDATE tblTitel SET TagTitel = 'Lighthouse Waltz' WHERE TitelID = 3;"
            "UPDATE tblTitel SET TagTitel = 'Golden Gate' WHERE TitelID = 4");
        if (titel2)
            Sql("UPDATE tblTitel SET TagTitel = '" + std::string(titel2) + "', InterpretID = 2 WHERE TitelID = 2");
        OeffneWirt();
        const int spalte = Spalte(QString::fromUtf8(s.feld));
        wirt->gitter->setCurrentIndex(wirt->gitter->Modell()->index(0, spalte));
        Oeffne(QString::fromUtf8(s.feld), QString::fromUtf8(s.suche), true);
        fenster->Ersatzfeld()->setText(QString::fromUtf8(s.ersatz));
        fenster->Knopf(0)->click();
        return spalte;
    }
    QPointer<frmSuchenErsetzen> fenster;
};

TEST_F(SuchenErsetzen, FindNextAndFindAllWalkTheGridsRows)
{
    Oeffne(QStringLiteral("TagTitel"), QStringLiteral("e"), false);
    EXPECT_FALSE(fenster->ErsatzSichtbar());
    QVector<qint64> gesehen;
    while (fenster->Suche())
        gesehen << Aktuell();
    EXPECT_EQ(pieps, 1);
    ASSERT_FALSE(gesehen.isEmpty());
    // Every hit once, in the grid's order; find all selects the same rows.
    fenster->SucheAlle();
    EXPECT_EQ(wirt->gitter->Auswahl().Liste(), gesehen);
    EXPECT_EQ(Aktuell(), gesehen.first());
    // A changed search text starts again at the first row.
    fenster->Suchfeld()->setText(QStringLiteral("Dancing"));
    EXPECT_TRUE(fenster->Suche());
    EXPECT_EQ(Aktuell(), 1);
    EXPECT_FALSE(fenster->Suche());
}

TEST_F(SuchenErsetzen, FindAllTakesTextsNumbersAndDatesAsTheUserTypesThem)
{
    Sql("UPDATE tblTitel SET TagTitel = 'Ärger im Paradies' WHERE TitelID = 3;"
        "UPDATE tblTitel SET EingelesenAm = '2026-11-30 23:59:59';"
        "UPDATE tblTitel SET EingelesenAm = '2026-12-01 14:30:00' WHERE TitelID IN (5, 7);"
        "UPDATE tblTitel SET EingelesenAm = '2026-12-02 00:00:00' WHERE TitelID = 8");
    wirt->dg.AktualisiereGitter();
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    struct Fall {
        const QLocale* locale;
        const char* feld;
        const char* text;
        QVector<qint64> treffer;
    };
    const Fall faelle[] = {
        {&de, "TagTitel", "ä", {3}},
        {&de, "TagTitel", "IM PARA", {3}},
        {&de, "BPM", "95", {3}},
        {&de, "EingelesenAm", "01.12.2026", {5, 7}},
        {&en, "EingelesenAm", "12/1/26", {5, 7}},
        {&en, "EingelesenAm", "2026-12-02", {8}},
        {&en, "EingelesenAm", "01.12.2026", {}},   // a German date is no date under en_US
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.locale->name().toStdString() + " " + f.feld + " " + f.text);
        QLocale::setDefault(*f.locale);
        pieps = 0;
        wirt->gitter->Auswahl().SetzeListe({1});
        Oeffne(QString::fromUtf8(f.feld), QString::fromUtf8(f.text), false);
        fenster->SucheAlle();
        QVector<qint64> gefunden = wirt->gitter->Auswahl().Liste();
        std::sort(gefunden.begin(), gefunden.end());
        EXPECT_EQ(gefunden, f.treffer);
        EXPECT_EQ(pieps, 1);
        if (!f.treffer.isEmpty()) {
            EXPECT_EQ(Aktuell(), f.treffer.first());
        }
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(SuchenErsetzen, ReplaceChangesTheHitWithTheStampAndMovesOn)
{
    Sql("UPDATE tblTitel SET TagTitel = 'Hard Rock' WHERE TitelID = 2; UPDATE tblTitel SET TagTitel = 'Rock rock' WHERE TitelID = 6");
    wirt->dg.AktualisiereGitter();
    Oeffne(QStringLiteral("TagTitel"), QStringLiteral("rock"), false);
    // The first click only shows the replacement box and finds.
    fenster->Ersetze();
    EXPECT_TRUE(fenster->ErsatzSichtbar());
    const qint64 erster = Aktuell();
    fenster->Ersatzfeld()->setText(QStringLiteral("Pop"));
    fenster->Ersetze();
    EXPECT_EQ(Wert(erster, "TagTitel"), erster == 2 ? QStringLiteral("Hard Pop") : QStringLiteral("Pop Pop"));
    EXPECT_EQ(Wert(erster, "GeändertVon"), QStringLiteral("Anna"));
    EXPECT_NE(Aktuell(), erster);
    fenster->ErsetzeAlle();
    EXPECT_EQ(Wert(2, "TagTitel"), QStringLiteral("Hard Pop"));
    EXPECT_EQ(Wert(6, "TagTitel"), QStringLiteral("Pop Pop"));
}

TEST_F(SuchenErsetzen, ReplaceAllInALookupColumnAsksOncePerNewText)
{
    Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (5, 'Alphaville'), (6, 'Alpha Band');"
        "UPDATE tblTitel SET InterpretID = 5 WHERE TitelID IN (1, 4); UPDATE tblTitel SET InterpretID = 6 WHERE TitelID = 2");
    wirt->dg.AktualisiereGitter();
    for (int antwortIndex : {1, 0}) {
        SCOPED_TRACE(antwortIndex);
        meldungen.clear();
        antwort = antwortIndex;   // 0 yes, 1 no
        Oeffne(QStringLiteral("Interpret"), QStringLiteral("Alpha"), true);
        fenster->Ersatzfeld()->setText(QStringLiteral("Beta"));
        fenster->ErsetzeAlle();
        ASSERT_EQ(meldungen.size(), 2);
        EXPECT_TRUE(meldungen.join(QLatin1Char('|')).contains(QStringLiteral("BETAVILLE")));
        EXPECT_TRUE(meldungen.join(QLatin1Char('|')).contains(QStringLiteral("BETA BAND")));
    }
    jet::Recordset rs = TitelDB().OpenRecordset(
        "SELECT t.TitelID AS id, i.Interpret AS n FROM tblTitel t JOIN tblInterpreten i ON i.InterpretID = t.InterpretID"
        " WHERE t.TitelID IN (1, 2, 4) ORDER BY t.TitelID");
    QStringList namen;
    for (; !rs.Eof(); rs.MoveNext())
        namen << jet::ToQString(rs.GetValue("n"));
    EXPECT_EQ(namen, (QStringList{"Betaville", "Beta Band", "Betaville"}));
    EXPECT_EQ(Wert(4, "GeändertVon"), QStringLiteral("Anna"));
}

// A replacement that leaves no date in a date column, or no existing file in the folder column,
// is refused with a message before anything is written.
TEST_F(SuchenErsetzen, ReplaceIntoADateOrFolderColumnWritesOnlyWhatItCanHold)
{
    Sql("UPDATE tblTitel SET ErzeugtDatum = '2020-01-02 03:04:05' WHERE TitelID IN (2, 6)");
    wirt->dg.AktualisiereGitter();
    struct Fall {
        const char* spalte;
        const char* suche;
        const char* ersatz;
        qint64 titel;
        const char* danach;
    } const faelle[] = {
        {"ErzeugtDatum", "2020-01-02", "abc", 2, "2020-01-02 03:04:05"},
        {"VollerPfad", "/m/b", "abc", 2, "/m/b.mp3"},
        {"ErzeugtDatum", "2020-01-02", "2024-03-05", 6, "2024-03-05 03:04:05"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.spalte) + " -> " + f.ersatz);
        meldungen.clear();
        Oeffne(QString::fromUtf8(f.spalte), QString::fromUtf8(f.suche), true);
        fenster->Ersatzfeld()->setText(QString::fromUtf8(f.ersatz));
        fenster->ErsetzeAlle();
        EXPECT_EQ(Wert(f.titel, f.spalte).toStdString(), f.danach);
        const bool geschrieben = QString::fromUtf8(f.danach).startsWith(QString::fromUtf8(f.ersatz));
        EXPECT_EQ(meldungen.size(), geschrieben ? 0 : 1) << meldungen.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Wert(f.titel, "GeändertVon").isEmpty(), !geschrieben);
    }
}

// A date is replaced as the user typed it, in the locale's form or as stored; a title whose value
// would stay as it is keeps its stamp (also a lookup text that names its own entry in another
// case); a result the column cannot hold shows the window's box and writes nothing.
TEST_F(SuchenErsetzen, ReplaceWritesOnlyAChangeTheColumnCanHold)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Fall {
        const char* spalte;
        const char* suche;
        const char* ersatz;
        qint64 titel;
        const char* wert;     // the column read after the run
        const char* danach;
        bool gestempelt;
        bool meldung;
    } const faelle[] = {
        {"ErzeugtDatum", "02.01.2020", "05.03.2024", 2, "ErzeugtDatum", "2024-03-05 03:04:05", true, false},
        {"ErzeugtDatum", "02.01.20", "05.03.24", 2, "ErzeugtDatum", "2024-03-05 03:04:05", true, false},
        {"ErzeugtDatum", "2020-01-02", "2024-03-05", 2, "ErzeugtDatum", "2024-03-05 03:04:05", true, false},
        {"ErzeugtDatum", "02.01.2020", "02.01.2020", 2, "ErzeugtDatum", "2020-01-02 03:04:05", false, false},
        {"ErzeugtDatum", "02.01.2020", "32.01.2020", 2, "ErzeugtDatum", "2020-01-02 03:04:05", false, true},
        {"TagTitel", "queen", "Queen", 1, "TagTitel", "Dancing Queen", false, false},
        {"Interpret", "abba", "abba", 1, "InterpretID", "2", false, false},
    };
    for (const bool alle : {false, true})
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(alle ? "Alle Ersetzen, " : "Ersetzen, ") + f.spalte + ": " + f.suche + " -> " + f.ersatz);
        Sql("UPDATE tblTitel SET ErzeugtDatum = '2020-01-02 03:04:05' WHERE TitelID IN (2, 6);"
            "UPDATE tblTitel SET GeändertAm = NULL, GeändertVon = NULL");
        wirt->dg.AktualisiereGitter();
        meldungen.clear();
        Oeffne(QString::fromUtf8(f.spalte), QString::fromUtf8(f.suche), true);
        fenster->Ersatzfeld()->setText(QString::fromUtf8(f.ersatz));
        if (alle) {
            fenster->ErsetzeAlle();
        } else {
            fenster->Knopf(0)->click();   // the title is the first hit
            ASSERT_EQ(Aktuell(), f.titel);
            fenster->Knopf(2)->click();
        }
        EXPECT_EQ(Wert(f.titel, f.wert).toStdString(), f.danach);
        EXPECT_EQ(!Wert(f.titel, "GeändertAm").isEmpty(), f.gestempelt);
        EXPECT_EQ(meldungen.size(), f.meldung ? 1 : 0) << meldungen.join(QLatin1Char('|')).toStdString();
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(SuchenErsetzen, ReplaceAllIsRolledBackOnAnError)
{
    Sql("CREATE TRIGGER nein BEFORE UPDATE ON tblTitel WHEN NEW.TitelID = 6 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    Oeffne(QStringLiteral("TagTitel"), QStringLiteral("e"), true);
    fenster->Ersatzfeld()->setText(QStringLiteral("E"));
    fenster->ErsetzeAlle();
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(meldungen[0].contains(QStringLiteral("gesperrt")));
    EXPECT_EQ(Wert(1, "TagTitel"), QStringLiteral("Dancing Queen"));
    EXPECT_TRUE(Wert(1, "GeändertAm").isEmpty());
}

// A failure in any of the window's buttons (here at the end of a search, which beeps) is shown in
// the window's own box: the description, the window's caption as its title, the stop icon; the
// window stays and its next search works.
TEST_F(SuchenErsetzen, AFailureInAButtonShowsTheWindowsOwnBox)
{
    struct Box {
        QString text, titel;
        int symbol;
    };
    QVector<Box> boxen;
    basTools::SetzeMsgBoxZiel([&](const QString& text, const QString& titel, int symbol, const std::optional<QStringList>&, int) {
        boxen.push_back({text, titel, symbol});
        return 0;
    });
    Oeffne(QStringLiteral("TagTitel"), QStringLiteral("Xyzzy"), true);
    fenster->Knopf(0)->click();   // shows the replace box too
    ASSERT_TRUE(fenster->ErsatzSichtbar());
    frmSuchenErsetzen::SetzePiep([] { throw jet::JetError(jet::errNoCurrentRecord, "kaputt", "kaputt"); });
    for (int knopf : {0, 1, 2, 3}) {
        SCOPED_TRACE(knopf);
        boxen.clear();
        EXPECT_NO_THROW(fenster->Knopf(knopf)->click());
        ASSERT_EQ(boxen.size(), 1);
        EXPECT_FALSE(boxen[0].text.startsWith(QStringLiteral("Error "))) << boxen[0].text.toStdString();
        EXPECT_FALSE(boxen[0].text.isEmpty());
        EXPECT_EQ(boxen[0].titel, fenster->windowTitle());
        EXPECT_EQ(boxen[0].symbol, 4);
    }
    frmSuchenErsetzen::SetzePiep([this] { ++pieps; });
    boxen.clear();
    fenster->Suchfeld()->setText(QStringLiteral("Dancing"));
    fenster->Knopf(0)->click();
    EXPECT_TRUE(boxen.isEmpty());
    EXPECT_EQ(Aktuell(), 1);
}

TEST_F(SuchenErsetzen, EveryHandOverFillsTheSearchBoxAgain)
{
    // The same column again, with another cell's text, then with the text the box had before the
    // user typed over it: each hand-over puts the cell's text into the box.
    Oeffne(QStringLiteral("TagTitel"), QStringLiteral("Help"), false);
    EXPECT_EQ(fenster->Suchfeld()->text(), QStringLiteral("Help"));
    Oeffne(QStringLiteral("TagTitel"), QStringLiteral("Waterloo"), false);
    EXPECT_EQ(fenster->Suchfeld()->text(), QStringLiteral("Waterloo"));
    fenster->Suchfeld()->setText(QStringLiteral("getippt"));
    Oeffne(QStringLiteral("TagTitel"), QStringLiteral("Waterloo"), true);
    EXPECT_EQ(fenster->Suchfeld()->text(), QStringLiteral("Waterloo"));
    EXPECT_TRUE(fenster->ErsatzSichtbar());
    EXPECT_TRUE(fenster->Suche());
    EXPECT_EQ(Aktuell(), 4);
}

TEST_F(SuchenErsetzen, AReadOnlyColumnCanBeSearchedButNotReplaced)
{
    Oeffne(QStringLiteral("Dateiname"), QStringLiteral("c"), true);
    EXPECT_FALSE(fenster->ErsatzSichtbar());
    EXPECT_FALSE(fenster->Knopf(2)->isEnabled());
    EXPECT_TRUE(fenster->Suche());
    EXPECT_EQ(Aktuell(), 3);
    // A hand-over of another column sets the window up for it.
    Oeffne(QStringLiteral("BPM"), QStringLiteral("140"), true);
    EXPECT_TRUE(fenster->ErsatzSichtbar());
    EXPECT_TRUE(fenster->Suche());
    EXPECT_EQ(Aktuell(), 4);
}

// "Ersetzen" after its own write goes on at the title that followed the replaced one before the
// write, wherever the list's reading again put the replaced title: gone from the list, moved down
// or up in a sort by the replaced column, or kept in place still holding the search text.
TEST_F(SuchenErsetzen, ReplaceGoesOnInTheOrderTheListHadBeforeItsWrite)
{
    const std::map<qint64, QString> titel = {{1, "Lamp"}, {2, "Linen"}, {3, "Bravo"}, {4, "Velocity"},
                                             {5, "Last Ferry"}, {6, "Echo"}, {7, "Lull"}, {8, "Lotus"}};
    struct Fall {
        const char* name;
        const char* bedingung;   // the list's condition, empty for all titles
        bool sortiert;           // sorted by the title column
        const char* ersatz;
        QVector<qint64> reihe;   // the hits in the list's order before the first write
    } const faelle[] = {
        // Those without an "o" leave the list; the first row is a hit again after each of them.
        {"Bedingung", "TagTitel LIKE '%l%' OR TagTitel LIKE '%o%'", false, "Z", {1, 2, 4, 5, 7, 8}},
        {"nach unten", "", true, "Z", {1, 5, 2, 8, 7, 4}},
        {"nach oben", "", true, "A", {1, 5, 2, 8, 7, 4}},
        {"bleibt ein Treffer", "", false, "LL", {1, 2, 4, 5, 7, 8}},
        {"nach unten, bleibt ein Treffer", "", true, "zl", {1, 5, 2, 8, 7, 4}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const auto& [id, t] : titel)
            Sql("UPDATE tblTitel SET TagTitel = '" + t.toStdString() + "', GeändertVon = NULL WHERE TitelID = " +
                std::to_string(id));
        delete fenster.data();
        wirt = std::make_unique<TestWirt>(QStringLiteral("frmTitelliste"));
        wirt->resize(900, 300);
        const jet::Command& cmd = DB().Befehl("AlleTitelDaten");
        std::string sql = cmd.CommandText();
        if (*f.bedingung)
            sql += std::string(" WHERE ") + f.bedingung;
        jet::Recordset rs;
        rs.Open(cmd.ActiveConnection(), sql, {}, jet::LockType::Optimistic, 0, "tblTitel");
        ASSERT_TRUE(wirt->Oeffne(std::move(rs)));
        wirt->show();
        if (f.sortiert)
            wirt->dg.DGSortieren(Spalte(QStringLiteral("TagTitel")), false);
        QVector<qint64> reihe;
        for (int z = 0; z < wirt->gitter->Modell()->rowCount(); ++z)
            if (titel.at(wirt->dg.TitelIDVonZeile(z)).contains(QLatin1Char('l'), Qt::CaseInsensitive))
                reihe << wirt->dg.TitelIDVonZeile(z);
        ASSERT_EQ(reihe, f.reihe);

        Oeffne(QStringLiteral("TagTitel"), QStringLiteral("l"), true);
        fenster->Ersatzfeld()->setText(QString::fromUtf8(f.ersatz));
        pieps = 0;
        fenster->Knopf(0)->click();
        ASSERT_EQ(Aktuell(), reihe.first());
        // Each click replaces the next hit once; the last one's search ends with the beep, and the
        // clicks after it replace nothing and beep, without starting again from the top.
        for (int klick = 1; klick <= reihe.size() + 2; ++klick) {
            SCOPED_TRACE(klick);
            fenster->Knopf(2)->click();
            QStringList ist, soll;
            for (const auto& [id, t] : titel) {
                const bool ersetzt = reihe.indexOf(id) >= 0 && reihe.indexOf(id) < klick;
                ist << Wert(id, "TagTitel");
                soll << (ersetzt ? grids::Ersetzt(t, QStringLiteral("l"), QString::fromUtf8(f.ersatz)) : t);
            }
            EXPECT_EQ(ist.join(QLatin1Char('|')).toStdString(), soll.join(QLatin1Char('|')).toStdString());
            EXPECT_EQ(pieps, std::max(0, klick - static_cast<int>(reihe.size()) + 1));
        }
        // Once the user moves the current row (a click), the search goes on from there over every
        // row, the replaced ones too.
        KlickeAuf(wirt->dg.TitelIDVonZeile(0), Spalte(QStringLiteral("TagTitel")));
        qint64 erwartet = -1;
        for (int z = 0; z < wirt->gitter->Modell()->rowCount() && erwartet < 0; ++z)
            if (Wert(wirt->dg.TitelIDVonZeile(z), "TagTitel").contains(QLatin1Char('l'), Qt::CaseInsensitive))
                erwartet = wirt->dg.TitelIDVonZeile(z);
        const int vorher = pieps;
        fenster->Knopf(0)->click();
        EXPECT_EQ(pieps - vorher, erwartet < 0 ? 1 : 0);
        if (erwartet >= 0) {
            EXPECT_EQ(Aktuell(), erwartet);
        }
    }
}

// "Ersetzen" writes only a hit. Once the current row has gone under the window to a row that is no
// hit (the user's click or keys, the list read again after another window changed the hit, another
// grid handed over), the click writes nothing, asks nothing, and finds the next hit from where the
// row went; the click after it replaces there. The same for a text column and a lookup
// column; the database is read by the outside tool.
TEST_F(SuchenErsetzen, ReplaceAfterTheCurrentRowMovedWritesOnlyAHit)
{
    enum class Tuer { Klick, Tasten, NeuGelesen, Uebergabe };
    struct Fall {
        const char* name;
        Tuer tuer;
        qint64 naechster;   // the hit the click after the move finds, and the next one replaces
    } const faelle[] = {
        {"Klick", Tuer::Klick, 4},
        {"Tasten", Tuer::Tasten, 4},
        {"neu gelesen", Tuer::NeuGelesen, 4},
        {"anderes Gitter", Tuer::Uebergabe, 1},
    };
    for (const Suchspalte& s : kSuchspalten)
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(s.feld) + ", " + f.name);
            const int spalte = SucheAufTitel1(s);
            grids::DatenGitter* g = wirt->gitter;
            ASSERT_EQ(Aktuell(), 1);

            std::unique_ptr<TestWirt> zweiter;
            switch (f.tuer) {
            case Tuer::Klick:
                KlickeAuf(3, spalte);
                ASSERT_EQ(Aktuell(), 3);
                break;
            case Tuer::Tasten:
                TastenBis(3);
                ASSERT_EQ(Aktuell(), 3);
                break;
            case Tuer::NeuGelesen:
                Sql(s.keinTreffer);
                wirt->dg.AktualisiereGitter();
                ASSERT_EQ(Aktuell(), 1);
                break;
            case Tuer::Uebergabe: {
                zweiter = std::make_unique<TestWirt>(QStringLiteral("frmTitelliste"));
                ASSERT_TRUE(zweiter->Oeffne(grids::OeffneTitelDaten("AlleTitelDaten")));
                zweiter->gitter->setCurrentIndex(zweiter->gitter->Modell()->index(ZeileVon(3), spalte));
                Oeffne(QString::fromUtf8(s.feld), QString::fromUtf8(s.suche), true, &zweiter->dg);
                break;
            }
            }
            meldungen.clear();
            const QString alles = QStringLiteral("SELECT * FROM tblTitel ORDER BY TitelID");
            const QString eintraege = QStringLiteral("SELECT * FROM tblInterpreten ORDER BY InterpretID");
            const std::string vorher = Nackt(alles), vorherEintraege = Nackt(eintraege);
            ASSERT_EQ(std::count(vorher.begin(), vorher.end(), '\n'), 8);
            fenster->Knopf(2)->click();
            EXPECT_EQ(Nackt(alles), vorher);
            EXPECT_EQ(Nackt(eintraege), vorherEintraege);
            EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();
            const clsDataGrids& dg = zweiter ? zweiter->dg : wirt->dg;
            const grids::DatenGitter* gg = zweiter ? zweiter->gitter : g;
            EXPECT_EQ(dg.TitelIDVonZeile(gg->currentIndex().row()), f.naechster);

            const QString wert = QString::fromStdString(Nackt(QString::fromUtf8(s.wert).arg(f.naechster))).trimmed();
            fenster->Knopf(2)->click();
            EXPECT_EQ(meldungen.size(), s.nachschlag ? 1 : 0) << meldungen.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(Nackt(QStringLiteral("SELECT TitelID || ' ' || GeändertVon FROM tblTitel WHERE GeändertAm IS NOT NULL")),
                      std::to_string(f.naechster) + " Anna\n");
            EXPECT_EQ(Nackt(QString::fromUtf8(s.wert).arg(f.naechster)), s.Neu(wert).toStdString() + "\n");
            delete fenster.data();
        }
}

// While the search stands on a hit, "Ersetzen" writes the current row wherever the user moved it,
// when that row is a hit: reached by a click or by keys, a title with the same text as the hit the
// search found, the last hit. Then it goes on forward from the row after it. "Suchen" passes over
// the row moved to, and after a change of the search text "Ersetzen" only finds from the first
// row. Text column and lookup column; the database is read by the outside tool.
TEST_F(SuchenErsetzen, ReplaceOnAHitTheUserMovedToWritesThatHit)
{
    enum class Tuer { Klick, Tasten };
    struct Fall {
        const char* name;
        const char* titel2;       // title 2's text, between the hit found (title 1) and the last (4)
        bool textGeaendert;       // the search text is typed anew before the move
        Tuer tuer;
        qint64 ziel;              // the title moved to, a hit
        int knopf;                // the button clicked there
        QVector<qint64> erst;     // the titles written by that click
        qint64 dann;              // where the grid stands after it
        QVector<qint64> zuletzt;  // the titles written after one more "Ersetzen"
        int pieps;                // beeps of both clicks: the search ran past the last hit
    } const faelle[] = {
        {"Klick", "Gate Keeper", false, Tuer::Klick, 2, 2, {2}, 4, {2, 4}, 1},
        {"Tasten", "Gate Keeper", false, Tuer::Tasten, 2, 2, {2}, 4, {2, 4}, 1},
        {"gleicher Text", "Northern Gate", false, Tuer::Klick, 2, 2, {2}, 4, {2, 4}, 1},
        {"letzter Treffer", "Gate Keeper", false, Tuer::Klick, 4, 2, {4}, 4, {4}, 2},
        {"Suchen", "Gate Keeper", false, Tuer::Klick, 2, 0, {}, 4, {4}, 1},
        {"Suchtext geändert", "Gate Keeper", true, Tuer::Klick, 2, 2, {}, 1, {1}, 0},
    };
    const QString gestempelt = QStringLiteral("SELECT TitelID || ' ' || GeändertVon FROM tblTitel WHERE GeändertAm IS NOT NULL");
    const auto zeilen = [](const QVector<qint64>& titel) {
        std::string z;
        for (qint64 t : titel)
            z += std::to_string(t) + " Anna\n";
        return z;
    };
    for (const Suchspalte& s : kSuchspalten)
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(s.feld) + ", " + f.name);
            // Hits are titles 1, 2 and 4.
            const int spalte = SucheAufTitel1(s, f.titel2);
            ASSERT_EQ(Aktuell(), 1);
            std::map<qint64, QString> vorher;
            for (qint64 t : {1, 2, 4})
                vorher[t] = QString::fromStdString(Nackt(QString::fromUtf8(s.wert).arg(t))).trimmed();
            if (f.textGeaendert)
                fenster->Suchfeld()->setText(QString::fromUtf8(s.suche).toLower());
            if (f.tuer == Tuer::Klick)
                KlickeAuf(f.ziel, spalte);
            else
                TastenBis(f.ziel);
            ASSERT_EQ(Aktuell(), f.ziel);

            meldungen.clear();
            pieps = 0;
            fenster->Knopf(f.knopf)->click();
            EXPECT_EQ(Nackt(gestempelt), zeilen(f.erst));
            EXPECT_EQ(Aktuell(), f.dann);
            fenster->Knopf(2)->click();
            EXPECT_EQ(Nackt(gestempelt), zeilen(f.zuletzt));
            for (qint64 t : f.zuletzt)
                EXPECT_EQ(Nackt(QString::fromUtf8(s.wert).arg(t)), s.Neu(vorher[t]).toStdString() + "\n") << t;
            EXPECT_EQ(pieps, f.pieps);
            EXPECT_EQ(meldungen.size(), s.nachschlag && !f.zuletzt.isEmpty() ? 1 : 0)
                << meldungen.join(QLatin1Char('|')).toStdString();
            delete fenster.data();
        }
}

} // namespace
