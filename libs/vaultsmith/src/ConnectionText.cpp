#include "ConnectionText.h"

#include <filesystem>

namespace vaultsmith {

namespace {

std::string Read(const jet::Connection& cn, std::string_view key) { return cn.Property(key); }

} // namespace

std::string PropertyOf(const jet::Connection& cn, std::string_view key) { return Read(cn, key); }

jet::Connection ConnectionLike(const jet::Connection& cn)
{
    static constexpr std::string_view kKeys[] = {
        "Provider", kDataSource, kSystemDatabase, kDatabasePassword, "User ID", "Password", "Mode",
    };
    jet::Connection copy;
    for (std::string_view key : kKeys) {
        std::string value = Read(cn, key);
        if (!value.empty())
            copy.SetProperty(key, std::move(value));
    }
    return copy;
}

std::string FileOf(const jet::Connection& cn, std::string_view key)
{
    const std::string file = Read(cn, key);
    if (file.empty())
        return file;
    return std::filesystem::absolute(file).lexically_normal().string();
}

} // namespace vaultsmith
