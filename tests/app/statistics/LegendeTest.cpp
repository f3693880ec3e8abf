// The priority colour legend: its condition, the colour table and a closed owner.
#include "TestUmgebung.h"

#include "statistics/Vorrangfarben.h"
#include "statistics/frmVorrangFarben.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Records each filter text the legend hands over, so a test can read what was sent. Q_INVOKABLE
// lets the legend reach SetzeVorrangFilter by name through Qt's meta-object system rather than
// through a known type.
class Besitzer : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void SetzeVorrangFilter(const QString& f) { filter << f; }
    // One entry per call, in call order; the tests take the last one.
    QStringList filter;
};

} // namespace

// No tick gives "Vorrang=0" and all ten ticks give an empty condition. Otherwise the ticked
// priorities are joined in ascending order, whatever order they were ticked in: {10, 1, 3} gives
// "Vorrang=1 OR Vorrang=3 OR Vorrang=10".
TEST(Legende, ConditionOfTheTicks)
{
    struct Fall {
        std::vector<int> vorrang;
        const char* bedingung;
    } faelle[] = {{{}, "Vorrang=0"},
                  {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, ""},
                  {{10, 1, 3}, "Vorrang=1 OR Vorrang=3 OR Vorrang=10"},
                  {{7}, "Vorrang=7"}};
    testumgebung::SichereApp();
    Besitzer besitzer;
    frmVorrangFarben legende;
    // The legend lives on the stack, so it must not delete itself when it is closed.
    legende.setAttribute(Qt::WA_DeleteOnClose, false);
    legende.SetzeForm(&besitzer);
    for (const Fall& f : faelle) {
        // Clear every tick first so one case's ticks do not carry into the next.
        for (int i = 0; i < 10; ++i)
            legende.Haken(i)->setChecked(false);
        // Ticks are counted from zero: priority v sits at index v - 1.
        for (int v : f.vorrang)
            legende.Haken(v - 1)->setChecked(true);
        legende.Knopf(1)->click();
        ASSERT_FALSE(besitzer.filter.isEmpty());
        EXPECT_EQ(besitzer.filter.takeLast(), QString::fromUtf8(f.bedingung));
    }
}

// The show button is enabled only while an owner exists. Destroying the owner through reset must
// turn it off again.
TEST(Legende, ClosedOwnerDisablesShow)
{
    testumgebung::SichereApp();
    frmVorrangFarben legende;
    legende.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(legende.Knopf(1)->isEnabled());
    auto besitzer = std::make_unique<Besitzer>();
    legende.SetzeForm(besitzer.get());
    EXPECT_TRUE(legende.Knopf(1)->isEnabled());
    besitzer.reset();
    EXPECT_FALSE(legende.Knopf(1)->isEnabled());
    legende.Anzeigen();   // nothing to call, nothing breaks
}

TEST(Legende, ColoursChangeResetAndPadToTen)
{
    testumgebung::SichereApp();
    // The table is given only two entries. Building the legend must pad it to ten, keep the saved
    // entries and fill the rest from the defaults.
    Vorrangfarben::Tabelle() = {QColor(1, 2, 3), QColor(4, 5, 6)};   // a damaged saved table
    std::optional<QColor> antwort;
    QColor start;
    // The hook replaces the colour dialog. It records the colour the dialog would start from, and
    // an empty answer counts as a cancel.
    frmVorrangFarben::SetzeFarbwahl([&](QWidget*, const QColor& s) {
        start = s;
        return antwort;
    });
    frmVorrangFarben legende;
    legende.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_EQ(Vorrangfarben::Tabelle().size(), 10);
    EXPECT_EQ(Vorrangfarben::Tabelle()[1], QColor(4, 5, 6));
    EXPECT_EQ(Vorrangfarben::Tabelle()[9], QColor(255, 0, 0));
    legende.FeldKlick(3);   // cancelled
    EXPECT_EQ(Vorrangfarben::Tabelle()[3], QColor(255, 0, 255));
    antwort = QColor(10, 20, 30);
    legende.FeldKlick(3);
    EXPECT_EQ(Vorrangfarben::Tabelle()[3], QColor(10, 20, 30));
    EXPECT_EQ(legende.Feld(3)->palette().color(QPalette::Window), QColor(10, 20, 30));
    antwort.reset();
    // Swatch 5 is opened from the colour chosen for swatch 3, not from its own colour.
    legende.FeldKlick(5);
    EXPECT_EQ(start, QColor(10, 20, 30)) << "the dialog starts from the colour chosen last";
    // Knopf(0) restores the whole table to its defaults, undoing the colour chosen for swatch 3.
    legende.Knopf(0)->click();
    EXPECT_EQ(Vorrangfarben::Tabelle()[0], QColor(255, 255, 255));
    EXPECT_EQ(Vorrangfarben::Tabelle()[3], QColor(255, 0, 255));
    // Clear the hook so later tests get the real dialog.
    frmVorrangFarben::SetzeFarbwahl({});
}

TEST(Legende, SwatchesShowTheirColours)
{
    testumgebung::SichereApp();
    Vorrangfarben::Tabelle() = Vorrangfarben::AufZehn({});
    frmVorrangFarben legende;
    legende.setAttribute(Qt::WA_DeleteOnClose, false);
    // Show the legend so grab() renders the swatches as they appear on screen.
    legende.show();
    for (int i : {1, 3, 9}) {
        // What the user sees in the middle of the swatch, and its black outline.
        const QImage bild = legende.Feld(i)->grab().toImage();
        EXPECT_EQ(bild.pixelColor(bild.width() / 2, bild.height() / 2), Vorrangfarben::Standard()[static_cast<size_t>(i)])
            << i;
        EXPECT_EQ(bild.pixelColor(0, bild.height() / 2), QColor(Qt::black)) << i;
    }
}

#include "LegendeTest.moc"
