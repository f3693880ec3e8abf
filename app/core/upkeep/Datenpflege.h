#pragma once
// Hands the main window the commands of the database upkeep (backup, restore, compaction,
// emptying, deleting logs and settings, the delete-password change) and the timer's check of
// the default saved search.
namespace Datenpflege {

void Registriere();

} // namespace Datenpflege
