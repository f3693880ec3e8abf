/*
 * Runs one SQL text many times over a connection and prepares its statement only when it is first
 * needed. Ready prepares the statement and adds this object to the connection's prepared set.
 * Release drops the statement, and the next Ready prepares it again. Each run binds the parameters
 * and steps, and ResetAfter resets the statement even when a step throws.
 */
#include "jet/PreparedStatement.h"

#include "ConnectionImpl.h"
#include "Statement.h"

#include "jet/Error.h"

namespace jet {

namespace {

// Leaves the statement reset after every run, so that it holds no read of the file between runs.
struct ResetAfter {
    Statement& st;
    ~ResetAfter() { st.Reset(); }
};

} // namespace

PreparedStatement::PreparedStatement(const Connection& connection, std::string sql)
    : connection_(connection.ImplPtr()), sql_(std::move(sql))
{
}

PreparedStatement::~PreparedStatement()
{
    // Only a prepared object is in the connection's set, and a connection that is already gone has
    // no set to update.
    if (st_)
        if (std::shared_ptr<Connection::Impl> c = connection_.lock())
            c->prepared.erase(this);
}

void PreparedStatement::Release() noexcept { st_.reset(); }

Statement& PreparedStatement::Ready()
{
    if (!st_) {
        std::shared_ptr<Connection::Impl> c = connection_.lock();
        if (!c)
            throw JetError(errClosed, "the connection is closed");
        st_ = std::make_unique<Statement>(OpenHandle(*c), sql_);
        c->prepared.insert(this);
    }
    return *st_;
}

std::int64_t PreparedStatement::Execute(const std::vector<Value>& params)
{
    Statement& st = Ready();
    ResetAfter reset{st};
    st.Bind(params);
    return st.Run();
}

std::optional<std::vector<Value>> PreparedStatement::FirstRow(const std::vector<Value>& params)
{
    Statement& st = Ready();
    ResetAfter reset{st};
    st.Bind(params);
    if (!st.Step())
        return std::nullopt;
    std::vector<Value> zeile;
    // A query with no row gives nullopt; otherwise every column of the first row is copied.
    const int n = sqlite3_column_count(st.get());
    zeile.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        zeile.push_back(st.Column(i));
    return zeile;
}

} // namespace jet
