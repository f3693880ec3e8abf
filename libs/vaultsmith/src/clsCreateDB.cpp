// The object's state and the schema operations.
#include "CreateDBImpl.h"
#include "ConnectionText.h"
#include "DatabaseFile.h"
#include "Names.h"

#include "jet/Catalog.h"
#include "jet/Error.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace vaultsmith {

namespace {

// The engine keeps no table without columns; a table made without any holds this one until its
// first real column arrives.
constexpr const char* kPlaceholderColumn = "vaultsmith_no_columns_yet";

// Only the name is set; every other field keeps jet::ColumnDefinition's defaults.
jet::ColumnDefinition Placeholder()
{
    jet::ColumnDefinition placeholder;
    placeholder.name = kPlaceholderColumn;
    return placeholder;
}

// Linear search that compares names with SameName; it returns a copy of the first match, or
// nullopt.
std::optional<jet::ColumnInfo> FindColumn(const std::vector<jet::ColumnInfo>& columns, const std::string& name)
{
    const auto it = std::find_if(columns.begin(), columns.end(),
                                 [&](const jet::ColumnInfo& c) { return SameName(c.name, name); });
    return it == columns.end() ? std::nullopt : std::optional<jet::ColumnInfo>(*it);
}

} // namespace

// Opens the catalog lazily from the stored connection and reuses one already open. When
// construction throws, the error goes to the reporter and catalog stays null, so the next call
// tries again.
bool clsCreateDB::Impl::OpenCatalog()
{
    if (catalog)
        return true;
    if (!connection)
        return false;
    try {
        catalog = std::make_unique<CatalogSession>(*connection);
        return true;
    } catch (const std::exception& e) {
        reporter.Description(e);
        return false;
    }
}

clsCreateDB::clsCreateDB() : impl_(std::make_unique<Impl>()) {}

clsCreateDB::~clsCreateDB() = default;

void clsCreateDB::SetErrorMessageHandler(ErrorMessageHandler handler) { impl_->reporter.SetHandler(std::move(handler)); }

bool clsCreateDB::ShowErrorMsg() const { return impl_->reporter.Show(); }

void clsCreateDB::ShowErrorMsg(bool show) { impl_->reporter.SetShow(show); }

const std::optional<jet::Connection>& clsCreateDB::DBConnection() const { return impl_->connection; }

void clsCreateDB::DBConnection(const jet::Connection& cn) { impl_->connection = cn; }

// Creates a fresh database file and makes it this object's database. It resolves the path, refuses
// an existing file unless KillOldDB is set, creates the file, then opens a catalog session on cn.
// cn becomes the stored connection only once every step has succeeded.
bool clsCreateDB::CreateDB(const std::string& DBName, jet::Connection& cn, bool KillOldDB)
{
    std::string path;
    try {
        // A relative name lies beside the database that cn, else this object's connection, has open.
        const bool relative = !std::filesystem::path(DBName).is_absolute();
        // For example, "ZQ.mdb" with cn closed and a stored connection is resolved against the
        // stored connection; an absolute name, or an open cn, is resolved through cn.
        path = relative && !cn.IsOpen() && impl_->connection ? Resolved(*impl_->connection, DBName) : Resolved(cn, DBName);
    } catch (const std::exception& e) {
        impl_->reporter.Description(e);
        return false;
    }
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link at path also counts as existing;
    // the call then fails without reporting anything.
    if (!KillOldDB && std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return false;
    try {
        cn.SetProperty(kDataSource, path);
        // The catalog of an earlier database goes first: its connection would hold the file.
        impl_->catalog.reset();
        // The path is read back from cn's properties, so the Data Source set just above is the one
        // created.
        CreateDatabaseFile(FileOf(cn, kDataSource), PropertyOf(cn, kDatabasePassword));
        impl_->catalog = std::make_unique<CatalogSession>(cn);
    } catch (const std::exception& e) {
        impl_->reporter.Description(e);
        return false;
    }
    // If a step above fails after the old catalog was dropped, the old connection stays stored,
    // and OpenCatalog can open its catalog again.
    impl_->connection = cn;
    return true;
}

bool clsCreateDB::CreateTable(const std::string& TabNam, bool DELETE_IT)
{
    // Every schema method hands its work to Impl::Schema as a lambda and returns that call's
    // result.
    return impl_->Schema([&](jet::Catalog& catalog) {
        if (DELETE_IT) {
            catalog.DeleteTable(TabNam);
            return;
        }
        // The placeholder lets the table exist before CreateColumn adds real columns.
        catalog.CreateTable(TabNam, {Placeholder()});
    });
}

bool clsCreateDB::CreateColumn(const std::string& TabNam, const std::string& ColNam, DataTypeEnum Typ,
                               std::int16_t Size, bool AutoInc, bool Nullable, bool DELETE_IT)
{
    return impl_->Schema([&](jet::Catalog& catalog) {
        if (DELETE_IT) {
            const auto columns = catalog.Columns(TabNam);
            // Deleting the only column would leave the table empty, so the placeholder comes back
            // first. For example, a table holding only Title gains the placeholder, then loses
            // Title.
            if (columns.size() == 1 && SameName(columns.front().name, ColNam))
                catalog.AddColumn(TabNam, Placeholder());
            catalog.DeleteColumn(TabNam, ColNam);
            return;
        }
        jet::ColumnDefinition column;
        column.name = ColNam;
        column.type = static_cast<jet::DataType>(Typ);
        // Size is used only for type codes above 199; for every other type it is ignored.
        if (Typ > 199)
            column.size = Size;
        // AutoInc is ignored for any type other than adInteger.
        column.autoIncrement = Typ == adInteger && AutoInc;
        column.nullable = Nullable;
        catalog.AddColumn(TabNam, column);
        // The first real column added removes the placeholder. Adding a column named like the
        // placeholder leaves it in place.
        if (!SameName(ColNam, kPlaceholderColumn) && FindColumn(catalog.Columns(TabNam), kPlaceholderColumn))
            catalog.DeleteColumn(TabNam, kPlaceholderColumn);
    });
}

bool clsCreateDB::CreateConstraintKey(const std::string& TabNam, const std::string& KeyNam, const std::string& ColNam,
                                      const std::string& VTabNam, const std::string& VColNam, bool DELETE_IT)
{
    return impl_->Schema([&](jet::Catalog& catalog) {
        if (DELETE_IT)
            catalog.DeleteForeignKey(TabNam, KeyNam);
        else
            catalog.CreateForeignKey(TabNam, KeyNam, {ColNam}, VTabNam, {VColNam}, jet::KeyRule::Cascade,
                                     jet::KeyRule::None);
    });
}

bool clsCreateDB::CreatePrimaryKey(const std::string& TabNam, const std::string& ColNam, bool DELETE_IT)
{
    return impl_->Schema([&](jet::Catalog& catalog) {
        if (DELETE_IT)
            catalog.DeletePrimaryKey(TabNam);
        else
            catalog.CreatePrimaryKey(TabNam, {ColNam});
    });
}

bool clsCreateDB::CreateIndex(const std::string& TabNam, const std::string& IDXNam, const std::string& ColNam,
                              bool nodoubles, AllowNullsEnum Indexnull, bool DELETE_IT)
{
    return impl_->Schema([&](jet::Catalog& catalog) {
        if (DELETE_IT) {
            catalog.DeleteIndex(TabNam, IDXNam);
            return;
        }
        switch (Indexnull) {
        case adIndexNullsAllow:
            break;
        case adIndexNullsDisallow: {
            // The index cannot refuse Null keys itself; a required column does it for it.
            const auto col = FindColumn(catalog.Columns(TabNam), ColNam);
            // A column that is not found passes this check, and catalog.CreateIndex reports it.
            if (col && col->nullable)
                throw jet::JetError(jet::errArgument, "an index that refuses Null needs a required column: " +
                                                          TabNam + "." + ColNam);
            break;
        }
        case adIndexNullsIgnore:
        case adIndexNullsIgnoreAny:
            break;
        default:
            throw jet::JetError(jet::errArgument, "unknown rule for Null in an index");
        }
        // Allow and Disallow both build an index that keeps Null keys; Disallow differs only by
        // the check above.
        const bool ignoreNulls = Indexnull == adIndexNullsIgnore || Indexnull == adIndexNullsIgnoreAny;
        catalog.CreateIndex(TabNam, IDXNam, {ColNam}, nodoubles, ignoreNulls);
    });
}

} // namespace vaultsmith
