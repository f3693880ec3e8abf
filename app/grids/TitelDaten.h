#pragma once
// Title grids show a title query of the data environment (every title with its lookup texts):
// opened here so that the title's own columns can be written and the joined texts stay read-only.
#include "jet/Recordset.h"

#include <string>
#include <vector>

namespace grids {

// The data environment's command `befehl` (on TitelDB) opened with `tabelle` as the table it writes.
jet::Recordset OeffneTitelDaten(const std::string& befehl, const std::vector<jet::Value>& params = {},
                                const std::string& tabelle = "tblTitel");

} // namespace grids
