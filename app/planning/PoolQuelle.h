#pragma once
// The rows of a pool's source (one per row of the source query, as it yielded them) with the
// columns that the slider and duration conditions read, kept in a database in memory. While
// nothing is written, the dialog's next pool of the same source runs its conditions here instead
// of reading every title of the library again: the same SQL on the same stored values.
#include "jet/Recordset.h"
#include "jet/Value.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace planung {

class PoolQuelle {
public:
    // The columns the source query must yield, in this order, after FROM's left side.
    static const char* const kSpalten;

    PoolQuelle();
    ~PoolQuelle();
    PoolQuelle(const PoolQuelle&) = delete;
    PoolQuelle& operator=(const PoolQuelle&) = delete;

    // Takes the rows of `rs` (columns as kSpalten). False where a condition column holds
    // anything but a whole number or nothing: such a value is left to the library's own query.
    bool Fuelle(jet::Recordset& rs);
    // The TitelID of every row that passes `bedingungen` (" AND ..." over the columns of
    // kSpalten, "?" for `werte`), and those of them that cannot be planned.
    void Waehle(const std::string& bedingungen, const std::vector<jet::Value>& werte, std::vector<long long>& titel,
                std::vector<long long>& unplanbar) const;

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_;
};

} // namespace planung
