#pragma once
// One statement prepared once and run again and again with new values, for work that repeats the
// same statement many times (a scan asks the same questions for every file). Values are always
// bound, never spliced. It follows its connection: closing the connection releases the prepared
// form, and the next run prepares it again on the connection as it is then (errClosed while it is
// closed). The connection is not kept open by it. Not for use from two threads.
#include "jet/Connection.h"
#include "jet/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jet {

class Statement;

class PreparedStatement {
public:
    PreparedStatement(const Connection& connection, std::string sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Runs the statement to its end; returns the rows an action statement changed.
    std::int64_t Execute(const std::vector<Value>& params = {});
    // Runs a query: the values of its first row, or nothing when it yields no row.
    std::optional<std::vector<Value>> FirstRow(const std::vector<Value>& params = {});

    const std::string& CommandText() const { return sql_; }

    // Internal: the connection closes; the prepared form goes with it.
    void Release() noexcept;

private:
    Statement& Ready();

    std::weak_ptr<Connection::Impl> connection_;
    std::string sql_;
    std::unique_ptr<Statement> st_;
};

} // namespace jet
