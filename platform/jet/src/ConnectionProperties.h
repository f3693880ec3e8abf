#pragma once
// The key=value properties of a connection text. Keys compare case-insensitively; values may be
// quoted with " or ' (the quote doubled inside) so that a password may hold ';'. Internal.
#include <map>
#include <string>
#include <string_view>

namespace jet {

class ConnectionProperties {
public:
    void Parse(std::string_view text);          // replaces all properties
    void Set(std::string_view key, std::string value);
    std::string Get(std::string_view key) const; // empty when unset

private:
    static std::string Normalize(std::string_view key);
    std::map<std::string, std::string> values_;
};

} // namespace jet
