#pragma once
// Real child processes for the tests: the test program starts itself again in a named role
// (QUILVAREN_KINDROLLE), which runs one piece of the program's work and ends with its result,
// or is killed on the way. Roles are registered by the test files; arguments go by environment.
#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace kind {

using Rolle = std::function<int()>;
// Registers a role under `name` (at static initialisation).
bool Registriere(const std::string& name, Rolle rolle);

struct Prozess {
    pid_t pid = -1;
    int ausgabe = -1;   // the child's standard output, read end
};

// Starts this test program in `rolle` with the extra environment `umgebung` ("NAME=value").
Prozess Starte(const std::string& rolle, const std::vector<std::string>& umgebung = {});
// Reads the child's output up to its end (or up to a line equal to `bis`, when given); a child
// that says nothing for `sekunden` is killed.
QByteArray Lies(Prozess& p, const QByteArray& bis = {}, int sekunden = 180);
// The child's exit code, or minus the signal that ended it; reads and drops what is left.
int Warte(Prozess& p);
// Starts, reads everything, waits.
int Laufe(const std::string& rolle, const std::vector<std::string>& umgebung, QByteArray* ausgabe = nullptr);

// Kills the calling process at once, as kill -9 or a power cut would end it.
[[noreturn]] void Stirb();

// The role "start" is the program's start (Startablauf::Main) with messages on standard output;
// it prints "GESTARTET" once the program runs, and stays running with QUILVAREN_KIND_HALTEN.

// In a role: messages go to standard output, one line each, instead of a box.
void MeldungenNachAusgabe();

} // namespace kind
