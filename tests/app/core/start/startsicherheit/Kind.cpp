/*
 * The test program doubles as its own child process. When QUILVAREN_KINDROLLE is set, main runs
 * the role registered under that name and ends with its result; otherwise it runs the tests.
 * Starte forks and re-executes this binary with its standard output on a pipe. Lies reads that
 * pipe, and Warte drains it, closes it and reaps the child. After Starte, Warte must run once to
 * collect the exit status.
 */
#include "Kind.h"

#include "TestUmgebung.h"

#include "core/texts/Systemmeldung.h"
#include "core/dialogs/frmMsgBox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include "core/db/DataEnvironment.h"
#include "core/start/Einzelinstanz.h"
#include "core/start/Startablauf.h"
#include "core/mainwindow/frmMain.h"

#include <QCoreApplication>

namespace kind {

namespace {

// A function-local static exists before first use, so roles registered by other files' static
// initialisers land here whatever order those initialisers run in.
std::map<std::string, Rolle>& Rollen()
{
    static std::map<std::string, Rolle> r;
    return r;
}

// Large libraries (the crash harness outside the test command) take longer than the default.
int Frist(int sekunden)
{
    // An unset variable reads as 0, so the caller's value wins; 600 against 180 gives 600.
    const int lang = qEnvironmentVariableIntValue("QUILVAREN_KIND_FRIST");
    return lang > sekunden ? lang : sekunden;
}

void Schreibe(const QString& text)
{
    QByteArray b = text.toUtf8();
    // Line breaks become spaces so each message stays one output line, as the tests count lines.
    b.replace('\n', ' ');
    b.replace('\r', ' ');
    b += '\n';
    ::write(1, b.constData(), static_cast<size_t>(b.size()));
}

} // namespace

bool Registriere(const std::string& name, Rolle rolle)
{
    Rollen()[name] = std::move(rolle);
    return true;
}

Prozess Starte(const std::string& rolle, const std::vector<std::string>& umgebung)
{
    int rohr[2];
    // The ends close on exec; only the dup2 copy on fd 1 survives execv, so closing the parent's
    // write end lets Lies see end of file when the child exits.
    if (::pipe2(rohr, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(rohr[1], 1);
        // The test may stand in a folder that a finished test removed.
        if (::chdir("/") != 0)
            ::_exit(125);
        ::setenv("QUILVAREN_KINDROLLE", rolle.c_str(), 1);
        for (const std::string& u : umgebung) {
            // Splits at the first '=', so "A=b=c" sets A to "b=c".
            const auto gleich = u.find('=');
            ::setenv(u.substr(0, gleich).c_str(), u.substr(gleich + 1).c_str(), 1);
        }
        char* argv[] = {const_cast<char*>("/proc/self/exe"), nullptr};
        ::execv("/proc/self/exe", argv);
        ::_exit(127);
    }
    ::close(rohr[1]);
    return {pid, rohr[0]};
}

QByteArray Lies(Prozess& p, const QByteArray& bis, int sekunden)
{
    QByteArray alles;
    char c;
    QByteArray zeile;
    for (;;) {
        pollfd pfd{p.ausgabe, POLLIN, 0};
        // The timeout restarts for each byte, so only a child silent for the whole period is
        // killed.
        if (p.ausgabe < 0 || ::poll(&pfd, 1, Frist(sekunden) * 1000) <= 0) {
            ::kill(p.pid, SIGKILL);   // a child that hangs is a failure the caller sees in its end
            return alles;
        }
        if (::read(p.ausgabe, &c, 1) != 1)
            return alles;
        alles.append(c);
        if (c != '\n') {
            zeile.append(c);
            continue;
        }
        // The line is compared without its '\n'; reading stops right after it, leaving later
        // output in the pipe.
        if (!bis.isEmpty() && zeile == bis)
            return alles;
        zeile.clear();
    }
    return alles;
}

int Warte(Prozess& p)
{
    if (p.ausgabe >= 0) {
        // Draining first lets a child blocked on a full pipe finish writing and exit.
        Lies(p);
        ::close(p.ausgabe);
        p.ausgabe = -1;
    }
    int status = 0;
    while (::waitpid(p.pid, &status, 0) < 0) {
    }
    // A signal gives a negative result (SIGKILL gives -9), apart from exit codes 0 to 255.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

int Laufe(const std::string& rolle, const std::vector<std::string>& umgebung, QByteArray* ausgabe)
{
    Prozess p = Starte(rolle, umgebung);
    const QByteArray text = Lies(p);
    if (ausgabe)
        *ausgabe = text;
    return Warte(p);
}

void Stirb()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

const bool rolleStart = Registriere("start", [] {
    MeldungenNachAusgabe();
    Einzelinstanz instanz;
    const std::optional<int> ende = Startablauf::Main(instanz);
    if (ende)
        return *ende;
    ::write(1, "GESTARTET\n", 10);
    // The child then stays running until it is killed, so a second start finds it.
    if (qEnvironmentVariableIsSet("QUILVAREN_KIND_HALTEN"))
        for (;;)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    delete frmMain::Instanz();
    GibDBFrei();
    return 0;
});

void MeldungenNachAusgabe()
{
    Systemmeldung::SetzeZiel([](const QString& text, QMessageBox::Icon) { Schreibe(QStringLiteral("MELDUNG ") + text); });
    basTools::SetzeMsgBoxZiel([](const QString& text, const QString&, int, const std::optional<QStringList>&, int) {
        Schreibe(QStringLiteral("FRAGE ") + text);
        return -1;
    });
}

} // namespace kind

int main(int argc, char** argv)
{
    if (const char* rolle = std::getenv("QUILVAREN_KINDROLLE")) {
        testumgebung::SichereApp();
        const auto it = kind::Rollen().find(rolle);
        if (it == kind::Rollen().end())
            return 126;
        // A role that throws ends with 111.
        int rc = 111;
        try {
            rc = it->second();
        } catch (...) {
        }
        // _exit skips stdio's flush at exit, so buffered output is written here first.
        std::fflush(stdout);
        ::_exit(rc);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
