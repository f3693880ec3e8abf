// The start-with-login entry in the desktop's autostart folder.
#include "core/start/AutostartEintrag.h"
#include "core/start/basAutoStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder as XDG_CONFIG_HOME, so autostart entries are written
// there and vanish with it.
class Autostart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xdg_.isValid());
        qputenv("XDG_CONFIG_HOME", xdg_.path().toUtf8());
    }
    // The path where the entry is expected, under the autostart folder of the temporary config
    // home.
    QString Datei() const { return xdg_.path() + "/autostart/Quilvaren starten.desktop"; }
    QTemporaryDir xdg_;
};

TEST_F(Autostart, AnAnNochmalAusAusOhneEintrag)
{
    struct Schritt {
        bool an;
        bool daDanach;
    };
    // On twice writes the same entry again; off when there is none does nothing visible.
    for (const Schritt s : {Schritt{true, true}, Schritt{true, true}, Schritt{false, false}, Schritt{false, false}}) {
        // After each call the file exists exactly when the last call switched autostart on.
        basAutoStart::SetzeAutostart(s.an);
        EXPECT_EQ(QFile::exists(Datei()), s.daDanach);
    }
}

TEST_F(Autostart, EintragStartetDasProgrammOhneArgumente)
{
    basAutoStart::SetzeAutostart(true);
    QFile f(Datei());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nName=Quilvaren starten\n"));
    EXPECT_TRUE(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n")) << text.toStdString();
}

TEST_F(Autostart, ExecQuotetSonderzeichen)
{
    struct Fall {
        QString ziel;
        QString exec;
    };
    // A space stays inside the quotes, "%" is doubled, and a quote gets a backslash that is then
    // doubled like the one before "$".
    const Fall faelle[] = {
        {"/opt/my apps/quilvaren", "Exec=\"/opt/my apps/quilvaren\""},
        {"/opt/a$b/q", "Exec=\"/opt/a\\\\$b/q\""},          // \$ in the quotes, the backslash escaped as a value
        {"/opt/100%/q", "Exec=\"/opt/100%%/q\""},
        {"/opt/\"x\"/q", "Exec=\"/opt/\\\\\"x\\\\\"/q\""},
    };
    for (const Fall& f : faelle)
        EXPECT_TRUE(AutostartEintrag::Inhalt("Quilvaren starten", f.ziel, {}).contains("\n" + f.exec + "\n"))
            << AutostartEintrag::Inhalt("Quilvaren starten", f.ziel, {}).toStdString();
}

TEST_F(Autostart, OhneXdgConfigHomeImHeimordner)
{
    // An empty XDG_CONFIG_HOME falls back to the .config folder in HOME.
    qputenv("XDG_CONFIG_HOME", "");
    qputenv("HOME", xdg_.path().toUtf8());
    EXPECT_EQ(AutostartEintrag::Ordner(), xdg_.path() + "/.config/autostart");
}

} // namespace
