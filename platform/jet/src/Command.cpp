/*
 * A named command holds a connection and one SQL text, and runs that text either as an action
 * returning a count through the connection or as a Recordset opened with the command's lock type
 * and record limit.
 */
#include "jet/Command.h"

#include "Statement.h"

namespace jet {

Command::Command(Connection connection, std::string name, std::string sql)
    : connection_(std::move(connection)), name_(std::move(name)), sql_(std::move(sql))
{
}

Command Command::Table(Connection connection, std::string name, const std::string& table)
{
    // The table name is quoted, so any name, including one with spaces, becomes a single
    // identifier.
    return Command(std::move(connection), std::move(name), "SELECT * FROM " + QuoteIdentifier(table));
}

std::int64_t Command::Execute(const std::vector<Value>& params) const
{
    Connection c = connection_;
    return c.Execute(sql_, params);
}

Recordset Command::Open(const std::vector<Value>& params) const
{
    Recordset rs;
    rs.Open(connection_, sql_, params, lock_, maxRecords_);
    return rs;
}

} // namespace jet
