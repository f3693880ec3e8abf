#pragma once
// A system locale for a test that needs the C library to follow one (number formatting of the
// process, say). A machine has only the locales its administrator generated, so the test makes
// its own from the system's locale sources (Debian's package `locales`) into a folder of its own.
#include <cstdlib>
#include <string>

namespace testsupport {

// Makes "<ordner>/<name>.UTF-8" (name as "de_DE") and points LOCPATH at `ordner`, so that
// setlocale(…, "<name>.UTF-8") finds it. Returns the localedef command that failed, or "".
inline std::string BaueSystemlocale(const std::string& ordner, const std::string& name)
{
    const std::string befehl = "mkdir -p '" + ordner + "' && localedef -i " + name + " -f UTF-8 '" + ordner + "/" + name +
                               ".UTF-8' >/dev/null 2>&1";
    if (std::system(befehl.c_str()) != 0)
        return befehl;
    ::setenv("LOCPATH", ordner.c_str(), 1);
    return {};
}

} // namespace testsupport
