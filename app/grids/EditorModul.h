#pragma once
// Registers the title editors (bulk rating change, single-title editor, search and replace, bulk
// field change) under the names the grid commands and the main window open them by.
namespace EditorModul {
void Registriere();
}
