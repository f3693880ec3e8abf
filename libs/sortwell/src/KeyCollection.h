#pragma once
// A set of text keys that compare without regard to case, in every language.
#include <string>
#include <string_view>
#include <unordered_set>

namespace sortwell {

class KeyCollection {
public:
    // False when an equal key is there already.
    bool Add(std::string_view key);

private:
    std::unordered_set<std::string> folded_;
};

} // namespace sortwell
