// The player window on a real X server with a window manager, as a user meets it: the boxes of
// its first start, the entries of its movie's database menu, and the player program playing a
// sound file under the player-mode notice without a window of its own, and its state in the
// interface's language.
#include "PlayerFixture.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/start/frmMixerErstStartInfo.h"
#include "core/dialogs/frmMsgBox.h"
#include "planning/WinampDienst.h"
#include "planning/frmWinampRepeatWarnung.h"
#include "planning/frmZQFlashPlayer.h"
#include "winamp/MpvPlayer.h"
#include "winamp/PlayerFolder.h"

#include "support/Warten.h"
#include "support/Bildschirm.h"
#include "support/MpvFrage.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace playertest;

namespace {

using testsupport::WarteBis;

QList<QDialog*> OffeneDialoge()
{
    QList<QDialog*> offen;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            offen << d;
    return offen;
}

} // namespace

TEST_F(PlayerTest, StartWithAllFilesMissingShowsOneBoxAtATimeAndLeavesCleanly)
{
    for (long long id = 1; id <= 4; ++id)
        Titel(id, 100, true);
    Suche(1);
    basTools::SetzeOption(28, 0);   // the repeat notice is due
    basTools::SetzeOption(23, 1);
    planung::PlayerWelt welt = Welt();
    welt.text = nullptr;            // the window's own texts,
    welt.modulText = nullptr;
    welt.msgBox = nullptr;          // the program's own boxes
    welt.entladen = nullptr;        // and its own unloading
    QPointer<frmZQFlashPlayer> fenster = new frmZQFlashPlayer(nullptr, &planung::Winamp(), std::move(welt));
    fenster->setAttribute(Qt::WA_DeleteOnClose);

    // Acts as the user the whole time, from inside whatever dialog runs: looks at the screen,
    // answers the front box once it has stood a while, and notes how many boxes were open at once.
    int hoechstens = 0;
    QStringList gesehen;
    QPointer<QDialog> vorne;
    QDeadlineTimer steht;
    QTimer bediener;
    QObject::connect(&bediener, &QTimer::timeout, [&] {
        const QList<QDialog*> offen = OffeneDialoge();
        hoechstens = std::max(hoechstens, static_cast<int>(offen.size()));
        if (offen.isEmpty())
            return;
        QDialog* d = offen.last();
        if (d != vorne) {
            vorne = d;
            steht.setRemainingTime(1500);   // the loop ticks on meanwhile; no second box may come
            gesehen << d->objectName();
            return;
        }
        if (!steht.hasExpired())
            return;
        testhilfe::SpeichereBildschirm(QStringLiteral("player"),
                                       QStringLiteral("start-%1-%2").arg(gesehen.size()).arg(d->objectName()));
        if (auto* box = qobject_cast<frmMsgBox*>(d))
            box->Button(0)->click();
        else if (auto* ok = d->findChild<QPushButton*>(QStringLiteral("OKButton")))
            ok->click();
        vorne = nullptr;
    });
    bediener.start(20);
    fenster->show();

    // The player goes away by itself once no dialog of its own is open any more.
    EXPECT_TRUE(WarteBis([&] { return fenster.isNull(); }, 20000));
    bediener.stop();
    EXPECT_EQ(hoechstens, 1);
    EXPECT_EQ(gesehen, (QStringList{QStringLiteral("frmWinampRepeatWarnung"), QStringLiteral("frmMsgBox")}));
    for (QDialog* d : OffeneDialoge())
        d->reject();
    EXPECT_EQ(basTools::HoleOption(23), QStringLiteral("0"));
    EXPECT_FALSE(basGlobal::MixerGeladen);
}

TEST_F(PlayerTest, MovieDatabaseMenuOpensTheMainWindowAndApplyRestartsStreaming)
{
    for (long long id = 1; id <= 8; ++id)
        Titel(id);
    Suche(1);
    QWidget haupt;   // stands for the loaded main window
    haupt.setObjectName(QStringLiteral("frmMain"));
    haupt.setWindowTitle(QStringLiteral("Quilvaren - Datenbank"));
    planung::PlayerWelt welt = Welt();
    welt.text = nullptr;   // the window's own texts
    welt.modulText = nullptr;
    auto* fenster = new frmZQFlashPlayer(nullptr, &planung::Winamp(), std::move(welt));
    fenster->show();
    fenster->ErsteAktivierung();
    for (int i = 0; i < 3; ++i) {
        uhr.Advance(1000);
        fenster->Schleife().Tick();
    }
    testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("player"), QStringLiteral("menu-1-player"));

    // "Datenbank öffnen": the main window comes up.
    fenster->swfZQPlayer_FSCommand(QString::fromUtf8("DBMenü"), QStringLiteral("0"));
    EXPECT_TRUE(WarteBis([&] { return haupt.isVisible(); }, 3000));

    // The apply button: the edited control string is taken and stored, and streaming restarts.
    const QString neu = QStringLiteral("1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~1;0~1;1;0;1;0;0;1~33;60;0;10;6");
    fenster->swfZQPlayer_FSCommand(QString::fromUtf8("DatenGeändert"), neu);
    EXPECT_EQ(fenster->Schleife().ExtraWerte, neu);
    EXPECT_EQ(basTools::HoleOption(24), neu);
    testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("player"), QStringLiteral("menu-2-database-window"));
    delete fenster;
}

namespace {

// The client windows of the screen from the bottom of the stack to the top, as the window
// manager keeps them.
QStringList Stapel()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    // The tool's answer, however long a busy machine takes to give it (a hang meets the test's timeout).
    xprop.waitForFinished(-1);
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    QStringList ids;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (auto m = id.globalMatch(text); m.hasNext();)
        ids << m.next().captured(0);
    return ids;
}

QString Klasse(const QString& id)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")});
    xprop.waitForFinished(-1);
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

} // namespace

// The player program plays a sound file with a cover picture while the player-mode notice is
// open: no window of the player lies over the notice (the player opens a window for video only).
TEST_F(PlayerTest, SoundPlaysWithoutAPlayerWindowOverTheNotice)
{
    const std::string mpv = winamp::DefaultPlayerFolder();
    ASSERT_FALSE(mpv.empty()) << "mpv must be on PATH";
    // A sound file with a cover picture, which the player would show in a window of its own.
    const QString ton = ordner.filePath(QStringLiteral("ton.mp3"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                QStringLiteral("-hide_banner -loglevel error -y -f lavfi -i sine=d=8 -f lavfi -i "
                                               "color=red:s=64x64:d=1 -frames:v 1 -map 0:a -map 1:v -c:a libmp3lame "
                                               "-c:v mjpeg -disposition:v attached_pic -id3v2_version 3")
                                        .split(QLatin1Char(' ')) +
                                    QStringList{ton}),
              0);

    frmMixerErstStartInfo hinweis;
    hinweis.show();
    ASSERT_TRUE(WarteBis([&] { return Stapel().contains(QStringLiteral("0x%1").arg(hinweis.winId(), 0, 16)); }));

    // A socket of the test's own, to ask the player itself whether it shows a picture.
    const QString ipc = ordner.filePath(QStringLiteral("mpv.sock"));
    winamp::MpvPlayer spieler(winamp::MpvOptions{{"--ao=null", "--input-ipc-server=" + ipc.toStdString()}});
    const std::string programm = mpv + "/" + winamp::kPlayerProgramName;
    ASSERT_NE(spieler.StartProcess(programm, {}), 0);
    ASSERT_NE(spieler.StartProcess(programm, {winamp::kSwitchAdd, ton.toStdString()}), 0);
    const winamp::Hwnd w = spieler.FindWindowA(winamp::kWindowClass, "");
    spieler.SendMessageA(w, winamp::WM_COMMAND, winamp::kCmdPlay, 0);
    // Playing for a while, and the player itself says it has configured no video output: it has no
    // window to show.
    ASSERT_TRUE(WarteBis([&] { return spieler.SendMessageA(w, winamp::WM_USER, 0, winamp::kOutputTime) >= 1500; }));
    EXPECT_EQ(testhilfe::MpvEigenschaft(ipc, QStringLiteral("vo-configured")).value_or(QJsonValue()), QJsonValue(false));

    const QStringList stapel = Stapel();
    const int hinweisPlatz = stapel.indexOf(QStringLiteral("0x%1").arg(hinweis.winId(), 0, 16));
    ASSERT_GE(hinweisPlatz, 0);
    for (int i = 0; i < stapel.size(); ++i)
        EXPECT_FALSE(Klasse(stapel.at(i)).contains(QStringLiteral("mpv"))) << "a player window, " << (i > hinweisPlatz ? "above" : "below")
                                                                        << " the notice";
    testhilfe::SpeichereBildschirm(QStringLiteral("player"), QStringLiteral("hinweis-waehrend-mpv-spielt"));
    spieler.SendMessageA(w, winamp::WM_COMMAND, winamp::kCmdStop, 0);
    hinweis.accept();
}

// The player's state shows in the interface's language: no English word in the German player.
TEST_F(PlayerTest, StateFollowsTheInterfaceLanguage)
{
    for (long long id = 1; id <= 4; ++id)
        Titel(id);
    Suche(1);
    const std::pair<int, const char*> sprachen[] = {{1031, "Wiedergabe"}, {1033, "Play"}};
    for (const auto& [id, wort] : sprachen) {
        SCOPED_TRACE(id);
        // The interface's language follows the user's locale.
        QLocale::setDefault(id == 1031 ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedStates));
        planung::PlayerWelt welt = Welt();
        welt.text = nullptr;   // the window's own texts
        welt.modulText = nullptr;
        auto* fenster = new frmZQFlashPlayer(nullptr, &planung::Winamp(), std::move(welt));
        fenster->ErsteAktivierung();
        for (int i = 0; i < 3; ++i) {
            uhr.Advance(1000);
            fenster->Schleife().Tick();
        }
        ASSERT_NE(fenster->Film(), nullptr);
        EXPECT_EQ(fenster->Film()->Status(), movie::PlayerStatus::Spielt);
        fenster->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fenster));
        QStringList texte;
        QString status;   // the state beside the transport buttons, after its sign
        const QString erwartet = QChar(0x25B6) + QStringLiteral(" ") + QString::fromUtf8(wort);
        EXPECT_TRUE(WarteBis([&] {
            texte.clear();
            status.clear();
            for (QLabel* l : fenster->Film()->findChildren<QLabel*>())
                if (l->isVisible()) {
                    texte << l->text();
                    if (l->text().startsWith(QChar(0x25B6)))
                        status = l->text();
                }
            return status == erwartet;
        }));
        EXPECT_EQ(status, erwartet);
        if (id == 1031) {
            EXPECT_TRUE(texte.filter(QStringLiteral("PLAY")).isEmpty())
                << texte.join(QLatin1Char('|')).toStdString();
        }
        testhilfe::SpeichereBildschirmInRuhe(QStringLiteral("player"), QStringLiteral("status-%1").arg(id));
        delete fenster;
    }
    QLocale::setDefault(QLocale::c());
}
