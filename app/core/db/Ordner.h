#pragma once
// Where the program's files live. User data (ZQ.mdb, velmor.mdw, credentials.ini, backups,
// playlists) in the user folder: $QUILVAREN_HOME, else $XDG_DATA_HOME/Quilvaren (usually
// ~/.local/share/Quilvaren). Shipped content (the empty databases, the language database) in
// share/quilvaren beside bin/, or $QUILVAREN_SHARE_DIR.
#include <QString>

namespace Ordner {

QString Benutzerordner();
QString Lieferordner();
// `name` in the user folder / in the shipped folder.
QString ImBenutzerordner(const QString& name);
QString ImLieferordner(const QString& name);
// The program's icon in the icon theme folder beside the shipped folder (share/icons/hicolor/...).
QString Programmsymbol();

// Makes the user folder (0700); at the first start (no credentials.ini yet) copies the empty main
// database into it, at every start the workgroup file where it is missing; writes credentials.ini
// when it is missing. Makes the user folder the current folder. Throws std::runtime_error naming
// the file and the cause.
void RichteBenutzerordnerEin();

} // namespace Ordner
