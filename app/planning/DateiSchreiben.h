#pragma once
// Replaces a file atomically: the text goes into a temporary file in the same folder, which is
// synced and then renamed over the target, so a reader sees the old file or the whole new one.
#include <string>

namespace planung {

// Throws PlanungsFehler ("basPlanung", 5) with the path and the system's reason.
void SchreibeDateiAtomar(const std::string& pfad, const std::string& inhalt);

} // namespace planung
