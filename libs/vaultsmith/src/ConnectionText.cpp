/*
 * Copies connection properties and turns file properties into absolute paths. ConnectionLike and
 * FileOf both go through Resolved, which anchors a relative path at the folder of the database
 * file the connection has open.
 */
#include "ConnectionText.h"

#include "jet/Error.h"

#include <filesystem>

namespace vaultsmith {

namespace {

std::string Read(const jet::Connection& cn, std::string_view key) { return cn.Property(key); }

} // namespace

std::string PropertyOf(const jet::Connection& cn, std::string_view key) { return Read(cn, key); }

jet::Connection ConnectionLike(const jet::Connection& cn)
{
    // Only these seven keys are copied. A key whose value reads empty is left off the copy rather
    // than set to empty.
    static constexpr std::string_view kKeys[] = {
        "Provider", kDataSource, kSystemDatabase, kDatabasePassword, "User ID", "Password", "Mode",
    };
    jet::Connection copy;
    for (std::string_view key : kKeys) {
        std::string value = Read(cn, key);
        if (value.empty())
            continue;
        // File properties are stored resolved, so the copy no longer depends on the source being
        // open. Example: "wg.mdw" with "/data/main.db" open becomes "/data/wg.mdw".
        if (key == kDataSource || key == kSystemDatabase)
            value = FileOf(cn, key);
        copy.SetProperty(key, std::move(value));
    }
    return copy;
}

std::string Resolved(const jet::Connection& cn, const std::string& path)
{
    namespace fs = std::filesystem;
    if (path.empty())
        return path;
    const fs::path p(path);
    if (p.is_absolute())
        return p.lexically_normal().string();
    // A closed connection gives nothing to resolve against, even when it names a data source.
    const std::string open = cn.IsOpen() ? cn.DataSource() : std::string();
    if (open.empty())
        throw jet::JetError(jet::errArgument, "the relative path " + path +
                                                  " needs an open database to resolve against");
    return (fs::path(open).parent_path() / p).lexically_normal().string();
}

std::string FileOf(const jet::Connection& cn, std::string_view key)
{
    return Resolved(cn, Read(cn, key));
}

} // namespace vaultsmith
