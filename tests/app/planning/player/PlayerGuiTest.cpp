// The player window on a real X server with a window manager, as a user meets it: the boxes of
// its first start, and the entries of its movie's database menu.
#include "PlayerFixture.h"

#include "core/basGlobal.h"
#include "core/basTools.h"
#include "core/frmMsgBox.h"
#include "planning/WinampDienst.h"
#include "planning/frmWinampRepeatWarnung.h"
#include "planning/frmZQFlashPlayer.h"

#include "support/Bildschirm.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace playertest;

namespace {

QList<QDialog*> OffeneDialoge()
{
    QList<QDialog*> offen;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            offen << d;
    return offen;
}

template <class Bedingung>
bool WarteBis(Bedingung fertig, int ms = 10000)
{
    const QDeadlineTimer ende(ms);
    while (!fertig() && !ende.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return fertig();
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
    WarteBis([] { return false; }, 300);
    testhilfe::SpeichereBildschirm(QStringLiteral("player"), QStringLiteral("menu-1-player"));

    // "Datenbank öffnen": the main window comes up.
    fenster->swfZQPlayer_FSCommand(QString::fromUtf8("DBMenü"), QStringLiteral("0"));
    EXPECT_TRUE(WarteBis([&] { return haupt.isVisible(); }, 3000));

    // The apply button: the edited control string is taken and stored, and streaming restarts.
    const QString neu = QStringLiteral("1;1;1;1;1;10;10;10;10;10;1;0;0;0;0~1;0~1;1;0;1;0;0;1~33;60;0;10;6");
    fenster->swfZQPlayer_FSCommand(QString::fromUtf8("DatenGeändert"), neu);
    EXPECT_EQ(fenster->Schleife().ExtraWerte, neu);
    EXPECT_EQ(basTools::HoleOption(24), neu);
    WarteBis([] { return false; }, 300);
    testhilfe::SpeichereBildschirm(QStringLiteral("player"), QStringLiteral("menu-2-database-window"));
    delete fenster;
}
