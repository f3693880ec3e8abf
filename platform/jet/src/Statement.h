#pragma once
// A prepared statement with its values bound; finalized when it goes. Internal.
#include "jet/Schema.h"
#include "jet/Value.h"

#include <sqlite3.h>
#include <string_view>
#include <vector>

namespace jet {

class Statement {
public:
    // Prepares exactly one statement; text after it (other than blanks and ';') is refused,
    // so that a value spliced by mistake cannot smuggle in a second statement.
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(const std::vector<Value>& params);
    bool Step();                          // true while a row is there; throws JetError
    void Reset();
    // Ends the statement now (its connection closes); it must not step again.
    void Finalize() noexcept;
    std::int64_t Run();                   // steps to the end; rows changed by an action statement
    sqlite3_stmt* get() const { return st_; }
    Value Column(int i) const;

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// The value of column i of the current row.
Value ColumnValue(sqlite3_stmt* st, int i);
void BindValue(sqlite3* db, sqlite3_stmt* st, int index, const Value& v);

} // namespace jet
