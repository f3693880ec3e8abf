/*
 * Builds the splash dialog around a movie control that plays ZQ-Splash.swf and receives a Daten
 * string made by DatenText. The movie reports clicks through FSCommand. AufBefehl only records a
 * click, and Tick, polling every 100 ms, closes the window on a recorded click only when it is not
 * the start splash. SetzeStart switches the window flags between the two roles, and keyPressEvent
 * swallows Escape in the start role. closeEvent stops the poll.
 */
#include "core/start/frmSplash.h"

#include "core/texts/Sprachtexte.h"

#include "movie/MovieControl.h"

#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kBreite = 6900 / 15;
constexpr int kHoehe = 4965 / 15;

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent), film_(new movie::MovieControl(this)), timer1_(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    film_->setObjectName(QStringLiteral("ShockwaveFlash1"));
    timer1_->setObjectName(QStringLiteral("Timer1"));
    setFixedSize(kBreite, kHoehe);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(film_);
    // Every new window starts in the information role; the start code switches it.
    SetzeStart(false);

    film_->LoadMovie(0, QStringLiteral("ZQ-Splash.swf"));
    const QString os = Sprachtexte::Text(QStringLiteral("frmSplash"), 6, QStringLiteral("Linux"));
    film_->SetVariable(QStringLiteral("Daten"),
                       DatenText(QUILVAREN_VERSION_MAJOR, QUILVAREN_VERSION_MINOR, QUILVAREN_BUILD_NUMBER,
                                 QDate::currentDate().year(), QStringLiteral("Quilvaren"), os));
    connect(film_, &movie::MovieControl::FSCommand, this, &frmSplash::AufBefehl);
    connect(timer1_, &QTimer::timeout, this, &frmSplash::Tick);
    timer1_->start(100);
}

void frmSplash::SetzeStart(bool start)
{
    // Qt hides a visible window when its flags change, which is why this belongs before show().
    start_ = start;
    // At the start: frameless, on top, out of the task bar. As the information window: a dialog
    // with a close box, so it can always be closed.
    if (start)
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    else
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

QString frmSplash::DatenText(int major, int minor, int revision, int jahr, const QString& firma,
                             const QString& betriebssysteme)
{
    // The last two digits of the year, zero-padded: 2025 gives "25" and 2007 gives "07".
    const QString jj = QStringLiteral("%1").arg(jahr % 100, 2, 10, QLatin1Char('0'));
    // For example, 3, 1, 42, 2025, "Quilvaren", "Linux" gives "Version:3.1|~|CompanyName:(c) 2004
    // - 25 Quilvaren|~||~|Betriebssysteme:Linux|~|Build:[build: 42]".
    return QStringList{QStringLiteral("Version:%1.%2").arg(major).arg(minor),
                       QStringLiteral("CompanyName:(c) 2004 - ") + jj + QLatin1Char(' ') + firma, QString(),
                       QStringLiteral("Betriebssysteme:") + betriebssysteme,
                       QStringLiteral("Build:[build: %1]").arg(revision)}
        .join(QStringLiteral("|~|"));
}

void frmSplash::AufBefehl(const QString& befehl, const QString&)
{
    if (befehl == QLatin1String("Geklickt"))
        geklickt_ = true;
}

void frmSplash::Tick()
{
    // At the start the flag simply stays set. It is cleared before close, so the next tick cannot
    // close twice.
    if (geklickt_ && !start_) {
        geklickt_ = false;
        close();
    }
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && start_) {
        // Ignoring Escape keeps QDialog's default reject from closing the start splash.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    timer1_->stop();
    event->accept();
    QDialog::closeEvent(event);
}
