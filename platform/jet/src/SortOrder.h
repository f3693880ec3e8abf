#pragma once
// A recordset's sort order "F1 DESC, F2": parsing, and sorting a list of rows by it. Null sorts
// first, then numbers, then texts in JETTEXT order. The sort is stable. Internal.
#include "RowStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

struct SortKey {
    std::string field;
    bool descending = false;
    int column = -1;
};

std::vector<SortKey> ParseSort(std::string_view text);   // throws errSyntax
void SortRows(std::vector<std::uint32_t>& rows, const RowStore& store, const std::vector<SortKey>& keys);

} // namespace jet
