#pragma once
// The main database for the combined search's tests: the shipped schema with n titles of 20
// interpreters ("Interpret 1" ..), "Titel <i>", sizes i * 1000, durations 120 + i % 300 seconds.
#include "core/db/DataEnvironment.h"
#include "core/basGlobal.h"
#include "support/AppTestDatabase.h"

#include <string>

namespace kombitest {

inline void FuelleTitel(int anzahl)
{
    jet::Connection& c = DB().TitelDB;
    c.BeginTrans();
    for (int i = 1; i <= 20; ++i)
        c.Execute("INSERT INTO tblInterpreten (InterpretID, Interpret) VALUES (?, ?)", {i, "Interpret " + std::to_string(i)});
    for (int i = 1; i <= anzahl; ++i)
        c.Execute("INSERT INTO tblTitel (TitelID, Dateiname, VollerPfad, TagTitel, Größe, DauerInSeks, InterpretID, "
                  "LetzteAenderung, Vorrang) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {i, std::to_string(i) + ".mp3", "/musik/" + std::to_string(i) + ".mp3", "Titel " + std::to_string(i),
                   i * 1000, 120 + i % 300, i % 20 + 1, i % 2 ? "2003-12-31 10:00:00" : "2004-06-01 00:00:00", i % 11});
    c.CommitTrans();
}

// An empty main database opened as DB().TitelDB, with the titles, for the user "Quilvaren".
inline bool OeffneMitTiteln(const std::string& datei, int anzahl)
{
    basGlobal::DBBenutzer = QStringLiteral("Quilvaren");
    if (!testsupport::OeffneLeereHauptdatenbank(datei))
        return false;
    FuelleTitel(anzahl);
    return true;
}

} // namespace kombitest
