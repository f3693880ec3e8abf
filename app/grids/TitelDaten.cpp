/*
 * Opens a data environment command's text with parameters on its connection, optimistically
 * locked, with writes going to the named table.
 */
#include "grids/TitelDaten.h"

#include "core/db/DataEnvironment.h"

#include "jet/Command.h"

namespace grids {

jet::Recordset OeffneTitelDaten(const std::string& befehl, const std::vector<jet::Value>& params,
                                const std::string& tabelle)
{
    const jet::Command& cmd = DB().Befehl(befehl);
    jet::Recordset rs;
    rs.Open(cmd.ActiveConnection(), cmd.CommandText(), params, jet::LockType::Optimistic, 0, tabelle);
    return rs;
}

} // namespace grids
