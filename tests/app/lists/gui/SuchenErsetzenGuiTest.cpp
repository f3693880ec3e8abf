// "Ersetzen" in "Alle Songs" under a real X server, after the user did something beside the search
// window between "Suchen" and "Ersetzen": nothing, a click on a hit or on a row that is none, a key,
// the wheel, a sort, a column moved before the searched one, the searched column hidden, the list
// read again, the current title deleted. Each in a text, a number, a date typed as the locale
// writes it and as ISO, and a lookup column. The database is read by the outside tool: which titles
// were written, in which order, with which value and stamp, and which were not.
#include "ListenFixture.h"

#include "core/db/DataEnvironment.h"
#include "core/dialogs/LoeschPasswort.h"
#include "grids/EditorModul.h"
#include "grids/frmSuchenErsetzen.h"
#include "lists/frmTitelliste.h"

#include "support/Gitterspalten.h"
#include "support/Sqlcipher.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <string>

namespace {

constexpr int kTitel = 20;
// The hits: title 1 is the first row, title 2 the row after it, title 7 the row a wheel notch (six
// rows) below title 1.
const QVector<qint64> kTreffer = {1, 2, 5, 7, 15};

struct Art {
    const char* name;
    const char* feld;
    const char* suche;
    const char* ersatz;
    const char* wert;   // the SQL of a title's value (t: the title, i: its interpreter)
    // A title's value before and after its replacement, as the database holds it.
    std::string (*vorher)(qint64 titel, bool treffer);
    std::string (*nachher)(qint64 titel);
};

// Titles sort by their text in the reverse order of their keys.
std::string Titeltext(qint64 t, bool treffer)
{
    return std::string(1, static_cast<char>('Z' - t)) + (treffer ? " Seer" : " Song");
}
std::string Tag(qint64 t, bool treffer, const char* tag)
{
    // Title 2's hit holds a time of day: the date part is replaced, the time stays.
    return std::string(treffer ? tag : "2026-12-01") + (treffer && t == 2 ? " 14:03:00" : " 00:00:00");
}

const Art kArten[] = {
    {"Text", "TagTitel", "er", "ER", "t.TagTitel", Titeltext,
     [](qint64 t) { return std::string(1, static_cast<char>('Z' - t)) + " SeER"; }},
    {"Zahl", "BPM", "120", "125", "t.BPM",
     [](qint64 t, bool treffer) { return treffer ? std::string("120") : std::to_string(200 + t); },
     [](qint64) { return std::string("125"); }},
    {"Datum wie die Locale", "EingelesenAm", "24.11.2026", "25.11.2026",
     "t.EingelesenAm",
     [](qint64 t, bool treffer) { return Tag(t, treffer, "2026-11-24"); },
     [](qint64 t) { return Tag(t, true, "2026-11-25"); }},
    {"Datum ISO", "EingelesenAm", "2026-11-24", "2026-11-25", "t.EingelesenAm",
     [](qint64 t, bool treffer) { return Tag(t, treffer, "2026-11-24"); },
     [](qint64 t) { return Tag(t, true, "2026-11-25"); }},
    {"Nachschlag", "Interpret", "lake", "Sea",
     "i.Interpret",
     [](qint64, bool treffer) { return std::string(treffer ? "Silver Lake" : "Zappa"); },
     [](qint64) { return std::string("Silver Sea"); }},
};

enum class Schritt {
    Keiner, KlickAufTreffer, KlickAufKeinen, Taste, Rad, Sortierung, SpalteDavor, SpalteVerborgen, NeuGelesen,
    ZeileGeloescht
};

struct Fall {
    const char* name;
    Schritt schritt;
    int vorher;                      // "Ersetzen" clicks before the step
    std::string erst, dann, zuletzt;   // the titles written, in order: before the step, after one
                                       // "Ersetzen" and after a second one
};

const Fall kFaelle[] = {
    {"keiner", Schritt::Keiner, 0, "", "1", "1,2"},
    // The user's own choice is written when it is a hit; one that is none is not, the click finds.
    {"Klick auf einen Treffer", Schritt::KlickAufTreffer, 0, "", "5", "5,7"},
    {"Klick auf keinen Treffer", Schritt::KlickAufKeinen, 0, "", "", "5"},
    {"Taste", Schritt::Taste, 0, "", "2", "2,5"},
    // The wheel moves the current row with the view onto title 7, a hit: no choice of the user's.
    {"Rad", Schritt::Rad, 0, "", "", "7"},
    // The sort keeps the current title; the title replaced before stays behind the search.
    {"Sortierung", Schritt::Sortierung, 1, "1", "1,2", "1,2"},
    {"Spalte davor verschoben", Schritt::SpalteDavor, 0, "", "1", "1,2"},
    {"Spalte verborgen", Schritt::SpalteVerborgen, 0, "", "1", "1,2"},
    {"neu gelesen", Schritt::NeuGelesen, 0, "", "1", "1,2"},
    // Title 5, chosen by the user, is deleted: the row the grid then stands on is no choice.
    {"Zeile gelöscht", Schritt::ZeileGeloescht, 0, "", "", "1"},
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }
void PrintTo(const Art& a, std::ostream* os) { *os << a.name; }

class SuchenErsetzenGui : public MitListen, public ::testing::WithParamInterface<std::tuple<Fall, Art>> {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        MitListen::SetUp();
        EditorModul::Registriere();
        frmSuchenErsetzen::SetzePiep([] {});
        LoeschPasswort::SetzeDialoge({[](QWidget*) { return true; }, {}});
        Sql("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (4, 'Silver Lake'), (5, 'Silver Sea')");
        Sql("WITH RECURSIVE n(x) AS (SELECT 6 UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(kTitel) + ")"
            " INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, InterpretID, KomponistID, AlbumID, GenreID,"
            " Vorrang, EingelesenAm) SELECT x, 'n' || x, '/m/n' || x || '.mp3', 'x', 3, 1, 1, 12, 5, '2026-12-01 10:00:00'"
            " FROM n");
        const Art& art = std::get<1>(GetParam());
        for (qint64 t = 1; t <= kTitel; ++t) {
            const bool treffer = kTreffer.contains(t);
            const std::string id = std::to_string(t);
            Sql("UPDATE tblTitel SET TagTitel = '" + Titeltext(t, treffer && art.feld == std::string("TagTitel")) +
                "', BPM = " + (treffer && art.feld == std::string("BPM") ? "120" : std::to_string(200 + t)) +
                ", EingelesenAm = '" + Tag(t, treffer && art.feld == std::string("EingelesenAm"), "2026-11-24") +
                "', InterpretID = " + (treffer && art.feld == std::string("Interpret") ? "4" : "3") +
                ", GeändertAm = NULL, GeändertVon = NULL WHERE TitelID = " + id);
        }
        // Every write of a title, in order: the outside tool reads it.
        Sql("CREATE TABLE Schreiblog (n INTEGER PRIMARY KEY, TitelID INTEGER);"
            "CREATE TRIGGER schreiblog AFTER UPDATE ON tblTitel BEGIN INSERT INTO Schreiblog (TitelID) VALUES (NEW.TitelID); END");
    }
    void TearDown() override
    {
        haupt.reset();
        Warte();
        LoeschPasswort::SetzeDialoge({});
        frmSuchenErsetzen::SetzePiep({});
        MitListen::TearDown();
        QLocale::setDefault(QLocale::c());
    }
    std::string Nackt(const QString& sql) { return testhilfe::Sqlcipher(Pfad(QStringLiteral("ZQ.mdb")), sql); }
    std::string Geschrieben()
    {
        std::string s = Nackt(QStringLiteral("SELECT group_concat(TitelID, ',') FROM (SELECT TitelID FROM Schreiblog ORDER BY n)"));
        while (!s.empty() && s.back() == '\n')
            s.pop_back();
        return s;
    }
    int Spalte(const char* feld) const
    {
        return testsupport::SpalteDesFelds(liste->Gitter()->Modell(), QString::fromUtf8(feld));
    }
    int ZeileVon(qint64 titel) const { return liste->Gitter()->Modell()->ZeileVon(titel); }
    qint64 Aktuell() const
    {
        const QModelIndex i = liste->Gitter()->currentIndex();
        return i.isValid() ? liste->Gitter()->Modell()->Schluessel(i.row()) : -1;
    }
    void KlickeZelle(qint64 titel, int spalte)
    {
        grids::DatenGitter* g = liste->Gitter();
        const QModelIndex i = g->Modell()->index(ZeileVon(titel), spalte);
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(i).center());
    }
    // The mouse over a heading, as before a click or the column popup: moved there until the grid
    // has heard of it (the view scrolls the column in, and the move goes through the X server).
    QPoint Kopf(int spalte)
    {
        grids::DatenGitter* g = liste->Gitter();
        g->scrollTo(g->Modell()->index(std::max(0, g->currentIndex().row()), spalte));
        QHeaderView* kopf = g->horizontalHeader();
        QPoint p;
        int schritt = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            p = QPoint(kopf->sectionViewportPosition(spalte) + kopf->sectionSize(spalte) / 2, kopf->height() / 2 + schritt++ % 3);
            QTest::mouseMove(kopf->viewport(), p);
            return liste->Controller().SpalteUnterMaus() == spalte;
        })) << liste->Controller().SpalteUnterMaus();
        return p;
    }

    QPointer<frmTitelliste> liste;
};

TEST_P(SuchenErsetzenGui, ReplaceWritesOnlyTheColumnRowAndTextTheUserChose)
{
    const auto& [fall, art] = GetParam();
    haupt->Befehl(QStringLiteral("mnuSucheAll"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        liste = testsupport::OffenesKind<frmTitelliste>(haupt->MdiArea(), QStringLiteral("frmTitelliste"));
        return liste && liste->Geladen() && !liste->Gitter()->Modell()->Liest();
    }));
    // Fewer rows fit than the list has: the wheel pages.
    liste->parentWidget()->setGeometry(0, 0, 1100, 260);
    grids::DatenGitter* g = liste->Gitter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->VisibleRows() > 0 && g->VisibleRows() < kTitel; }));
    const int spalte = Spalte(art.feld);
    ASSERT_GE(spalte, 0);
    g->setCurrentIndex(g->Modell()->index(0, spalte));
    liste->DatenMenueAktion(QStringLiteral("Ersetzen"), true);
    QPointer<frmSuchenErsetzen> fenster = qobject_cast<frmSuchenErsetzen*>(Fenster(QStringLiteral("frmSuchenErsetzen")).value(0));
    ASSERT_TRUE(fenster);
    // Beside the list, not over it.
    fenster->parentWidget()->move(0, 300);
    fenster->Suchfeld()->setText(QString::fromUtf8(art.suche));
    fenster->Ersatzfeld()->setText(QString::fromUtf8(art.ersatz));
    QTest::mouseClick(fenster->Knopf(0), Qt::LeftButton);
    ASSERT_EQ(Aktuell(), 1);
    for (int i = 0; i < fall.vorher; ++i)
        QTest::mouseClick(fenster->Knopf(2), Qt::LeftButton);
    EXPECT_EQ(Geschrieben(), fall.erst);

    switch (fall.schritt) {
    case Schritt::Keiner: break;
    case Schritt::KlickAufTreffer:
        KlickeZelle(5, Spalte("TagTitel") == spalte ? Spalte("BPM") : Spalte("TagTitel"));
        ASSERT_EQ(Aktuell(), 5);
        break;
    case Schritt::KlickAufKeinen:
        KlickeZelle(4, spalte);
        ASSERT_EQ(Aktuell(), 4);
        break;
    case Schritt::Taste:
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Down);
        ASSERT_EQ(Aktuell(), 2);
        break;
    case Schritt::Rad: {
        const QPoint p = g->visualRect(g->currentIndex()).center();
        QWheelEvent rad(p, g->viewport()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
        QApplication::sendEvent(g->viewport(), &rad);
        ASSERT_EQ(Aktuell(), 7);
        break;
    }
    case Schritt::Sortierung: {
        ASSERT_EQ(Aktuell(), 2);
        const QPoint p = Kopf(Spalte("TagTitel"));
        QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        ASSERT_EQ(g->Modell()->Schluessel(0), kTitel);   // sorted: the last title first
        break;
    }
    case Schritt::SpalteDavor: {
        // The column right of the searched one is moved before it, through the heading's popup.
        const int nachbar = spalte + 1;
        ASSERT_LT(nachbar, g->Modell()->columnCount());
        const QString feld = g->Modell()->Spalten().at(nachbar).dataField;
        Kopf(spalte);
        std::int16_t index = static_cast<std::int16_t>(nachbar);
        liste->PopUpSet(QStringLiteral("Spalte"), &index);
        ASSERT_EQ(g->Modell()->Spalten().at(spalte).dataField, feld);
        ASSERT_EQ(Spalte(art.feld), spalte + 1);
        break;
    }
    case Schritt::SpalteVerborgen:
        Kopf(spalte);
        liste->PopUpSet(QStringLiteral("ausblenden"));
        ASSERT_TRUE(g->isColumnHidden(spalte));
        break;
    case Schritt::NeuGelesen:
        liste->DatenMenueAktion(QStringLiteral("Aktualisieren"));
        ASSERT_EQ(Aktuell(), 1);
        break;
    case Schritt::ZeileGeloescht: {
        // The row popup over title 5's selector (the click selects it): "Song(s) aus Datenbank löschen".
        g->scrollTo(g->Modell()->index(ZeileVon(5), spalte));
        const QPoint p(8, g->rowViewportPosition(ZeileVon(5)) + 4);
        QTest::mouseClick(g->verticalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        ASSERT_EQ(Aktuell(), 5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return liste->Controller().MachPopUps(); }));   // the list is active
        liste->SLTimer_Timer();
        QAction* loeschen = haupt->Aktion(QStringLiteral("mnuSammelPopsSongsKill"));
        ASSERT_TRUE(loeschen && loeschen->isVisible() && loeschen->isEnabled());
        bool gewaehlt = false;
        QTimer::singleShot(0, [&] {
            if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                m->setActiveAction(loeschen);
                QTest::keyClick(m, Qt::Key_Return);
                gewaehlt = true;
            }
        });
        QTest::mouseClick(g->verticalHeader()->viewport(), Qt::RightButton, Qt::NoModifier, p);
        ASSERT_TRUE(gewaehlt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ZeileVon(5) < 0 && !g->Modell()->Liest(); }));
        ASSERT_EQ(Nackt(QStringLiteral("SELECT count(*) FROM tblTitel WHERE TitelID = 5")), "0\n");
        // The focus back in the grid, as after the password question of a real delete: the view
        // makes its first row current, title 1, a hit.
        fenster->Suchfeld()->setFocus();
        g->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Aktuell() == 1; })) << Aktuell();
        break;
    }
    }

    meldungen.clear();
    QTest::mouseClick(fenster->Knopf(2), Qt::LeftButton);
    EXPECT_EQ(Geschrieben(), fall.dann);
    QTest::mouseClick(fenster->Knopf(2), Qt::LeftButton);
    EXPECT_EQ(Geschrieben(), fall.zuletzt);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('|')).toStdString();

    // Every title: the replaced ones hold the new value and the stamp, the others are as they were.
    std::string soll;
    const QStringList geschrieben = QString::fromStdString(fall.zuletzt).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qint64 t = 1; t <= kTitel; ++t) {
        if (fall.schritt == Schritt::ZeileGeloescht && t == 5)
            continue;
        const bool ersetzt = geschrieben.contains(QString::number(t));
        soll += std::to_string(t) + " " + (ersetzt ? art.nachher(t) : art.vorher(t, kTreffer.contains(t))) +
                (ersetzt ? " Quilvaren" : "") + "\n";
    }
    const std::string ist = Nackt(
        QStringLiteral("SELECT t.TitelID || ' ' || %1 || CASE WHEN t.GeändertAm IS NULL THEN '' ELSE ' ' || t.GeändertVon END"
                       " FROM tblTitel t JOIN tblInterpreten i ON i.InterpretID = t.InterpretID ORDER BY t.TitelID")
            .arg(QString::fromUtf8(art.wert)));
    EXPECT_EQ(ist, soll);
    delete fenster.data();
}

std::string Name(const ::testing::TestParamInfo<std::tuple<Fall, Art>>& info)
{
    std::string n = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Schritte, SuchenErsetzenGui, ::testing::Combine(::testing::ValuesIn(kFaelle), ::testing::ValuesIn(kArten)),
                         Name);

} // namespace
