#include "ConnectionText.h"

#include <concepts>
#include <filesystem>

// The connection's own property reader is used once platform/jet offers one; until then its
// internal property store is read (platform/jet's private header, see the library's CMakeLists).
#include "ConnectionImpl.h"

namespace vaultsmith {

namespace {

template <class C>
concept HasPropertyReader = requires(const C& c, std::string_view key) {
    { c.Property(key) } -> std::convertible_to<std::string>;
};

template <class C>
std::string Read(const C& cn, std::string_view key)
{
    if constexpr (HasPropertyReader<C>)
        return cn.Property(key);
    else
        return cn.ImplPtr()->properties.Get(key);
}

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
