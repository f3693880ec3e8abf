#pragma once
// Playlist export of a view: the titles' full paths as an .m3u file (UTF-8, CR LF), appended to
// or replacing a file the user picks; then offered to the player.
#include "jet/Recordset.h"

#include <QString>

#include <functional>

namespace basDateienOps {

// Writes the view's paths (in its filter and order; rows without a path are left out) and
// returns the file's path; empty when nothing was written (cancel, no rows, a write error,
// which is reported). When the user wants it played, sets state bit 16 and hands the file to
// the player.
QString SpeicherePlaylist(const jet::Recordset& rs);

// The player's "play this file" (path, keep the player's list). The player module sets it; until
// then the question to play is answered by nothing more.
using Spieler = std::function<void(const QString& datei, bool behalten)>;
void SetzeSpieler(Spieler spieler);

} // namespace basDateienOps
