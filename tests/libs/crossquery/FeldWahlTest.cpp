// The field chooser: which fields it lists and the order of what it reports.
#include "CrossqueryFixture.h"
#include "FeldWahlSpalte.h"

#include <QComboBox>

#include <gtest/gtest.h>

using crossquery::FeldWahlSpalte;

namespace {

class FeldWahl : public ::testing::Test {
protected:
    void SetUp() override
    {
        cqtest::SorgeFuerApplication();
        // The chooser is filled and cleared before connect() so that any signals from setup stay
        // out of log and each test starts from an empty log.
        fw.FuelleFeldWahl(cqtest::Felder());
        fw.Clear();
        connect();
    }
    void connect()
    {
        // Each signal is logged with its argument, so a test can compare both the values reported
        // and their order as one list.
        QObject::connect(&fw, &FeldWahlSpalte::NeueWahl, [this](int n) { log << QStringLiteral("NeueWahl(%1)").arg(n); });
        QObject::connect(&fw, &FeldWahlSpalte::NeueZeile, [this](int n) { log << QStringLiteral("NeueZeile(%1)").arg(n); });
    }
    FeldWahlSpalte fw;
    QStringList log;
};

TEST_F(FeldWahl, ListsVisibleFieldsSortedWithoutCaseUnderTheEmptyEntry)
{
    QStringList texte;
    QList<int> nummern;
    // The item data of each entry is the field number, so text and number are read side by side.
    for (int i = 0; i < fw.cmbFeldWahl()->count(); ++i) {
        texte << fw.cmbFeldWahl()->itemText(i);
        nummern << fw.cmbFeldWahl()->itemData(i).toInt();
    }
    EXPECT_EQ(texte, (QStringList{"", "Größe", "interpret", "Letzte Änderung", "Titel"}));
    // The order is by text without regard to case, which puts "interpret" between "Größe" and
    // "Letzte Änderung".
    EXPECT_EQ(nummern, (QList<int>{-1, 0, 4, 2, 1}));   // "~Vorrang" (3) is left out
}

TEST_F(FeldWahl, EventOrders)
{
    cqtest::WaehleText(fw.cmbFeldWahl(), QStringLiteral("interpret"));
    EXPECT_FALSE(fw.cmbUndOder()->isHidden());
    cqtest::Waehle(fw.cmbUndOder(), 1);
    cqtest::Waehle(fw.cmbUndOder(), 1);   // AND twice: reported once
    cqtest::Waehle(fw.cmbUndOder(), 2);
    // Link index 1 is reported only once when chosen twice, while index 0 is reported each time
    // (see the third block).
    EXPECT_EQ(log, (QStringList{"NeueWahl(4)", "NeueZeile(1)", "NeueZeile(2)"}));

    log.clear();
    cqtest::Waehle(fw.cmbFeldWahl(), 0);   // no field while OR: the row link goes first
    EXPECT_EQ(log, (QStringList{"NeueZeile(0)", "NeueWahl(-1)"}));
    EXPECT_TRUE(fw.cmbUndOder()->isHidden());

    log.clear();
    cqtest::WaehleText(fw.cmbFeldWahl(), QStringLiteral("Titel"));
    cqtest::Waehle(fw.cmbUndOder(), 0);
    cqtest::Waehle(fw.cmbUndOder(), 0);   // "none" twice: reported both times
    EXPECT_EQ(log, (QStringList{"NeueWahl(1)", "NeueZeile(0)", "NeueZeile(0)"}));
}

TEST_F(FeldWahl, SetzeWerteSelectsByNumberWithoutEvents)
{
    // The first value is the field number and the second is the link index.
    fw.SetzeWerte({"1", "2"});
    EXPECT_EQ(fw.GibWerte(), (QStringList{"1", "2"}));
    EXPECT_FALSE(fw.cmbUndOder()->isHidden());
    fw.SetzeWerte({"3", "1"});   // a hidden field: the empty entry
    EXPECT_EQ(fw.GibWerte(), (QStringList{"-1", "1"}));
    EXPECT_TRUE(fw.cmbUndOder()->isHidden());
    EXPECT_TRUE(log.isEmpty());

    // With this set, picking a field no longer shows the link box.
    fw.SetzeKeinUndOder(true);
    cqtest::WaehleText(fw.cmbFeldWahl(), QStringLiteral("Titel"));
    EXPECT_TRUE(fw.cmbUndOder()->isHidden());
}

} // namespace
