#pragma once
#include "ConnectionProperties.h"
#include "jet/Connection.h"
#include "jet/FileRegistry.h"

#include <cstdint>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace jet {

class PreparedStatement;
class Statement;
class Workgroup;

struct Connection::Impl {
    ConnectionProperties properties;
    std::string baseFolder;
    int busyTimeoutMs = -1;            // -1: the library's default

    sqlite3* db = nullptr;
    // Raised at every close: a recordset opened under an older generation is closed.
    std::uint64_t generation = 0;
    std::string path;
    std::string user;
    FileLease lease;
    int transactionLevel = 0;
    std::shared_ptr<Workgroup> workgroup;
    // Statements kept prepared on this handle; closing releases them before the handle goes.
    std::set<PreparedStatement*> prepared;
    // Reads of recordsets opened in steps; closing ends them, so that no read stays open on the
    // closed file.
    std::vector<std::weak_ptr<Statement>> readings;

    void Close() noexcept;
    ~Impl() { Close(); }
};

// The open handle, or errClosed.
sqlite3* OpenHandle(const Connection::Impl& impl);

} // namespace jet
