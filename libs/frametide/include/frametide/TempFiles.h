#pragma once
// The run journal of the program that uses the library, for the new files of rewrites.
#include <functional>
#include <string>
#include <vector>

namespace frametide {

// `record` is told the exact name of a rewrite's new file before it is made and answers 0 once
// the name is kept safely, else an errno (the rewrite then fails with error 115 and makes
// nothing); `strike` is told it again once the file is renamed or removed. With a journal set, a
// rewrite leaves what killed rewrites left to the program and removes nothing of its own accord.
// `where` names the journal and its data folder for a failure of `record`.
struct TempFileJournal {
    std::function<int(const std::vector<std::string>& names)> record;
    std::function<void(const std::vector<std::string>& names)> strike;
    std::function<std::string()> where;
};
void SetTempFileJournal(TempFileJournal journal);

} // namespace frametide
