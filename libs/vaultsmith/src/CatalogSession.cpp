/*
 * Opens a second connection copied from the caller's and builds the schema catalog on its handle.
 * When the source names a workgroup file, it also builds a security catalog signed in as that
 * connection's user. The connection is closed when the session goes.
 */
#include "CatalogSession.h"

#include "ConnectionText.h"

#include "jet/Error.h"

namespace vaultsmith {

namespace {

jet::Connection Opened(jet::Connection connection)
{
    connection.Open();
    return connection;
}

} // namespace

// Members initialise in declaration order, so connection_ is opened before schema_ takes its
// handle.
CatalogSession::CatalogSession(const jet::Connection& source)
    : connection_(Opened(ConnectionLike(source))), schema_(connection_.Handle())
{
    const std::string workgroupFile = FileOf(source, kSystemDatabase);
    if (!workgroupFile.empty())
        security_.emplace(jet::Workgroup::Open(workgroupFile), connection_.UserName());
}

CatalogSession::~CatalogSession() { connection_.Close(); }

jet::SecurityCatalog& CatalogSession::Security()
{
    // security_ stays empty when the constructor found no workgroup file in the source.
    if (!security_)
        throw jet::JetError(jet::errArgument, "the database is opened without a workgroup file");
    return *security_;
}

} // namespace vaultsmith
