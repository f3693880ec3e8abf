#include "WorkgroupNames.h"

#include "jet/Error.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace jet {

// Jet compares account names without regard to case, in every language.
std::string AccountKey(const std::string& name)
{
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(name);
    std::string check;
    u.toUTF8String(check);
    if (name.empty() || check != name)
        throw JetError(errArgument, "an account name must be non-empty UTF-8 text");
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            throw JetError(errArgument, "an account name must not hold control characters");
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status))
        throw JetError(errGeneric, "case folding is not available");
    icu::UnicodeString folded = fold->normalize(u, status);
    if (U_FAILURE(status))
        throw JetError(errArgument, "an account name must be valid text");
    std::string key;
    folded.toUTF8String(key);
    return key;
}

// Table and view names compare as the engine compares them: ASCII letters without case.
std::string ObjectKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

} // namespace jet
