/*
 * Keeps one instance per user and one per data folder. In IstErste, the start that takes the lock
 * file in the runtime folder listens on the local socket. A later start connects, sends the
 * request line and reads back the first instance's data folder. NeueVerbindung answers each
 * request with ordner_ and then runs anzeige_ or ZeigeStandard. SperreDatenordner holds an flock
 * on a file in the data folder until the destructor closes it. Until it succeeds, ordner_ is
 * empty, so an answer carries no folder.
 */
#include "core/start/Einzelinstanz.h"

#include <QApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The server acts on any read that contains a newline, not on this exact text.
const QByteArray kBitte = QByteArrayLiteral("zeigen\n");

std::function<bool()>& MixerAnzeige()
{
    // A function-local static, so one hook serves every instance and the static SetzeMixerAnzeige
    // can set it.
    static std::function<bool()> f;
    return f;
}

QString Laufzeitordner()
{
    QString ordner = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (ordner.isEmpty())
        ordner = QDir::tempPath();
    return ordner;
}

} // namespace

Einzelinstanz::Einzelinstanz(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

Einzelinstanz::~Einzelinstanz()
{
    if (server_)
        server_->close();
    // The descriptor stays open for the object's life; closing it releases the flock.
    if (ordnerSperre_ >= 0)
        ::close(ordnerSperre_);
}

bool Einzelinstanz::SperreDatenordner(const QString& ordner)
{
    auto fehler = [&](const QString& pfad) {
        // The lambda reads errno when it is called, which is why errno is put back before it is
        // used below.
        return std::runtime_error((pfad + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    };
    if (!QDir().mkpath(ordner))
        throw std::runtime_error((ordner + QStringLiteral(": the folder cannot be made")).toStdString());
    ::chmod(QFile::encodeName(ordner).constData(), 0700);
    const QString datei = QDir(ordner).filePath(QStringLiteral(".quilvaren.lock"));
    // Close-on-exec: a player started by the program must not keep the folder locked after it.
    const int fd = ::open(QFile::encodeName(datei).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw fehler(datei);
    // LOCK_NB never waits. EWOULDBLOCK means another process holds the lock and gives false; any
    // other error throws.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return false;
        // close may have overwritten errno, so the saved code is restored for the message.
        errno = err;
        throw fehler(datei);
    }
    ordnerSperre_ = fd;
    // The folder exists by now because of mkpath, so the canonical path is not empty.
    ordner_ = QFileInfo(ordner).canonicalFilePath();
    return true;
}

void Einzelinstanz::SetzeMixerAnzeige(std::function<bool()> anzeige) { MixerAnzeige() = std::move(anzeige); }

QString Einzelinstanz::Socketpfad() const
{
    // The uid in the name keeps users apart when the temp folder is the fallback.
    return QDir(Laufzeitordner()).filePath(QStringLiteral("%1-%2.sock").arg(name_).arg(::getuid()));
}

bool Einzelinstanz::IstErste()
{
    // The lock decides who is first, so two starts at the same moment cannot both listen; a lock
    // of a program that died is taken over.
    sperre_ = std::make_unique<QLockFile>(QDir(Laufzeitordner()).filePath(QStringLiteral("%1-%2.lock").arg(name_).arg(::getuid())));
    // With 0, the lock's age alone does not make it stale.
    sperre_->setStaleLockTime(0);
    if (sperre_->tryLock(0)) {
        // Only the lock holder gets here, so a socket file still at the path belongs to no live
        // server and is removed before listening.
        QLocalServer::removeServer(Socketpfad());
        server_ = new QLocalServer(this);
        // Only the same user may connect.
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        server_->listen(Socketpfad());
        connect(server_, &QLocalServer::newConnection, this, &Einzelinstanz::NeueVerbindung);
        return true;
    }
    sperre_.reset();
    // The first one may still be starting: give it a moment to listen.
    for (int versuch = 0; versuch < 20 && !erreicht_; ++versuch) {
        QLocalSocket s;
        s.connectToServer(Socketpfad());
        if (s.waitForConnected(250)) {
            s.write(kBitte);
            erreicht_ = s.waitForBytesWritten(1000);
            // The answer names the running instance's data folder (percent-encoded: one line).
            for (QDeadlineTimer frist(kAntwortMs); erreicht_ && !s.canReadLine() && !frist.hasExpired();)
                s.waitForReadyRead(static_cast<int>(std::max<qint64>(1, frist.remainingTime())));
            // False when no full line arrived within kAntwortMs (3000 ms) of the write.
            geantwortet_ = s.canReadLine();
            if (geantwortet_) {
                const QString ordner = QString::fromUtf8(QByteArray::fromPercentEncoding(s.readLine().trimmed()));
                // An empty answer leaves ersterOrdner_ unset.
                if (!ordner.isEmpty())
                    ersterOrdner_ = ordner;
            }
            s.disconnectFromServer();
        } else {
            QThread::msleep(100);
        }
    }
    return false;
}

void Einzelinstanz::NeueVerbindung()
{
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        // Each socket deletes itself once the client disconnects.
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            // The whole buffer is read at once, so several request lines in one chunk are answered
            // once.
            if (s->readAll().contains('\n')) {
                // Percent-encoding keeps a path that contains line breaks on one line.
                s->write(ordner_.toUtf8().toPercentEncoding() + '\n');
                s->flush();
                emit ZeigeDich();
                if (anzeige_)
                    anzeige_();
                else
                    ZeigeStandard();
            }
        });
    }
}

void Einzelinstanz::ZeigeStandard()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The main window is found by object name, and only while it is visible; a hidden one
        // falls through to the player hook.
        if (w->objectName() == QLatin1String("frmMain") && w->isVisible()) {
            // Clears only the minimized flag and keeps any other state, such as maximized.
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            w->show();
            w->raise();
            w->activateWindow();
            return;
        }
    }
    // Without a registered hook, nothing is shown.
    if (MixerAnzeige())
        MixerAnzeige()();
}
