#include "jet/Functions.h"

#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace jet {

namespace {

// ICU's root collation at secondary strength: case-insensitive, accents significant, the same
// order for every locale so that an index never changes order.
const icu::Collator* JetCollator()
{
    static const icu::Collator* collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::Collator* c = icu::Collator::createInstance(icu::Locale::getRoot(), status);
        if (U_FAILURE(status))
            return static_cast<icu::Collator*>(nullptr);
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    return collator;
}

int CompareJetText(void*, int lenA, const void* a, int lenB, const void* b)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Collator* c = JetCollator();
    UCollationResult r = c->compareUTF8(
        icu::StringPiece(static_cast<const char*>(a), lenA),
        icu::StringPiece(static_cast<const char*>(b), lenB), status);
    if (U_FAILURE(status))
        return 0;
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

} // namespace

void RegisterJetExtensions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, nullptr, CompareJetText, nullptr);
}

} // namespace jet
