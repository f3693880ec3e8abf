#include "jet/Workgroup.h"

#include "jet/Error.h"

// Placeholder until the workgroup store is written: every call reports that it is missing.
namespace jet {

struct Workgroup::Impl {};

Workgroup::~Workgroup() = default;

std::shared_ptr<Workgroup> Workgroup::Open(const std::string&)
{
    throw JetError(errGeneric, "workgroup files are not supported yet");
}

bool Workgroup::Authenticate(const std::string&, const std::string&) const { return false; }

InternalScope::InternalScope(sqlite3* db) : db_(db) {}
InternalScope::~InternalScope() = default;

void InstallAuthorizer(sqlite3*, std::shared_ptr<const Workgroup>, const std::string&)
{
    throw JetError(errGeneric, "workgroup files are not supported yet");
}

} // namespace jet
