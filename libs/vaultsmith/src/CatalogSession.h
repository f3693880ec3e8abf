#pragma once
// The catalog of one clsCreateDB object: a connection of its own beside the caller's, the schema
// catalog on it and, when the connection signs in through a workgroup, the security catalog of
// that workgroup acting as the signed-in user.
#include "jet/Catalog.h"
#include "jet/Connection.h"
#include "jet/SecurityCatalog.h"

#include <memory>
#include <optional>

namespace vaultsmith {

class CatalogSession {
public:
    // Opens a connection like `source`. Throws jet::JetError.
    explicit CatalogSession(const jet::Connection& source);
    ~CatalogSession();
    CatalogSession(const CatalogSession&) = delete;
    CatalogSession& operator=(const CatalogSession&) = delete;

    jet::Catalog& Schema() { return schema_; }
    // Throws errArgument when the connection signs in without a workgroup.
    jet::SecurityCatalog& Security();

private:
    jet::Connection connection_;
    jet::Catalog schema_;
    std::optional<jet::SecurityCatalog> security_;
};

} // namespace vaultsmith
