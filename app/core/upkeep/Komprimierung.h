#pragma once
// Keeping the main database small and throwing data away: the compaction, the daily clean-up at
// start, emptying the database, deleting the play logs and the stored window settings.
#include <QDateTime>
#include <QString>

#include <functional>

namespace Komprimierung {

// Compacts "ZQ.mdb" in place (the database always lies under its own name) and reopens TitelDB;
// a "ZQ_old.mdb" is put back when "ZQ.mdb" is missing and otherwise left alone: it is a library
// of the user's, never deleted here. Sets option line 1 on success. True on success. Messages:
// success and failure only when `mitMeldungen`; an error on the way always.
bool KomprimiereDB(bool mitMeldungen);

// The start clean-up of option line 13 ("compact daily;play logs;event log"); `jetzt` for tests.
void CleanUp(const QDateTime& jetzt = QDateTime::currentDateTime());

// The menu compaction: timer off, compaction with messages, timer on.
void mnuDBaufraeumen(const std::function<void(bool an)>& timer = {});

// Emptying: the delete-password guard, the question (0 back up first, 1 without backup), the
// backup (emptying goes on only when it was made), then every user table but tblID3Genres and
// tblTips emptied in one transaction with the option row written back. `sichern` runs the menu
// backup and answers whether it was made; `frage` replaces the question box in tests.
struct LeerenDienste {
    std::function<int()> frage;
    std::function<bool()> sichern;
};
void mnuDBLeeren(const LeerenDienste& dienste = {});
// The transaction of the emptying alone. Throws; nothing is changed then.
void LeereDatenbank();

// Deletes the play logs and the planned playlists after the question, Yes or No (the default).
void mnuDBLogListeLoeschen();
void mnuDBUserdatenLoeschen();

// Test seam: called before each table of the emptying is emptied and before the option row is
// written back; a throw there aborts as a crash would.
void SetzeLeerenFehler(std::function<void(const std::string& schritt)> fehler);

} // namespace Komprimierung
