#pragma once
// Text export of a view: tab-separated UTF-8 text with a header row, into a file the user picks.
#include "jet/Recordset.h"

class QFileDialog;

namespace basZQExport {

// Asks for the file in `dialog` (initial folder option line 15, default suffix "txt") and writes
// the view's rows (ExportSchreiber::TextExport). Nothing without a dialog or on cancel; a file that
// cannot be written is reported and left as it was.
void ExportiereText(jet::Recordset& rs, QFileDialog* dialog);

} // namespace basZQExport
