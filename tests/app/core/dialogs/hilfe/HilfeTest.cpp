// The help viewer over the shipped help pages: contents, search, topics by context id, and a
// message instead of a crash for whatever is missing.
#include "core/dialogs/Hilfe.h"
#include "core/db/Ordner.h"
#include "shell/HilfeFenster.h"
#include "shell/HilfeViewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// A plain QApplication with static arguments, created only if none exists yet.
void SichereApp()
{
    static int argc = 1;
    static char name[] = "test_app_core_hilfe";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

QString Geliefert(const QString& name) { return Ordner::ImLieferordner(name); }

class HilfeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SichereApp();
        // Messages are collected in `meldungen_` instead of being shown, so tests can count and
        // read them.
        viewer_.SetMeldungsziel([this](const QString& text) { meldungen_ << text; });
    }
    shell::HilfeViewer viewer_;
    QStringList meldungen_;
    // A zero passed by reference to each Show call.
    int null_ = 0;
};

TEST_F(HilfeTest, EveryShippedHelpHasContentsAndItsTopics)
{
    // Each shipped help, full and mini, in both languages must open on index.html and find topic
    // 8000.
    for (const char* name : {"1031_ZQHlp", "1033_ZQHlp", "1031_ZQmini-Hlp", "1033_ZQmini-Hlp"}) {
        SCOPED_TRACE(name);
        viewer_.SetHelpFile(Geliefert(QString::fromLatin1(name)));
        ASSERT_TRUE(viewer_.ShowContents(null_)) << meldungen_.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(viewer_.Fenster()->AktuelleSeite(), QStringLiteral("index.html"));
        viewer_.SetContextId(8000);
        EXPECT_TRUE(viewer_.ShowTopic(null_));
    }
    EXPECT_TRUE(meldungen_.isEmpty());
}

TEST_F(HilfeTest, TopicSearchAndMissingPieces)
{
    viewer_.SetHelpFile(Geliefert(QStringLiteral("1031_ZQHlp")));
    viewer_.SetContextId(8000);
    ASSERT_TRUE(viewer_.ShowTopic(null_));
    EXPECT_EQ(viewer_.Fenster()->AktuelleSeite(), QStringLiteral("datenbankfenster.html"));
    ASSERT_TRUE(viewer_.ShowSearch(null_));
    EXPECT_TRUE(viewer_.Fenster()->Suche(QStringLiteral("Sicherung sieben")).contains(QStringLiteral("Das Datenbank-Fenster")));
    EXPECT_TRUE(viewer_.Fenster()->Suche(QStringLiteral("gibtesnicht")).isEmpty());

    viewer_.SetContextId(4711);
    // An unknown context id fails and adds one message that names the id.
    EXPECT_FALSE(viewer_.ShowTopic(null_));
    ASSERT_EQ(meldungen_.size(), 1);
    EXPECT_TRUE(meldungen_.at(0).contains(QStringLiteral("4711")));

    // There is no shipped 1036 help, so each of the three calls fails and adds a message: 1 + 3 =
    // 4.
    viewer_.SetHelpFile(Geliefert(QStringLiteral("1036_ZQHlp")));
    EXPECT_FALSE(viewer_.ShowContents(null_));
    EXPECT_FALSE(viewer_.ShowSearch(null_));
    EXPECT_FALSE(viewer_.ShowTopic(null_));
    EXPECT_EQ(meldungen_.size(), 4);
}

TEST_F(HilfeTest, HelpFilesByLanguage)
{
    EXPECT_EQ(QFileInfo(Hilfe::HilfedateiFuer(1031)).fileName(), QStringLiteral("1031_ZQHlp"));
    // For 1036 the full help is expected to fall back to the mini help of that language.
    EXPECT_EQ(QFileInfo(Hilfe::HilfedateiFuer(1036)).fileName(), QStringLiteral("1036_ZQmini-Hlp"));
    EXPECT_EQ(QFileInfo(Hilfe::KurzhilfeFuer(1033)).fileName(), QStringLiteral("1033_ZQmini-Hlp"));
}

} // namespace
