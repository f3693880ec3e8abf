#pragma once
// Criterion texts of Find and Filter: "Field op value" joined by AND/OR (NOT and parentheses too);
// ops = <> < > <= >= LIKE, IS [NOT] NULL; values are numbers, 'text' or "text", #date#,
// Null, True, False. LIKE takes * or % and ? or _; text compares as JETTEXT. Internal.
#include "RowStore.h"
#include "jet/Recordset.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace jet {

class Criterion {
public:
    struct Node;
    // Throws JetError errSyntax with the place of the fault.
    static Criterion Parse(std::string_view text);

    struct Column {
        int index = -1;               // -1: unknown field
        FieldType type = FieldType::Variant;
    };
    // Resolves field names; throws errArgument for a field the recordset does not have.
    void Bind(const std::function<Column(std::string_view)>& columnOf);
    bool Matches(const RowStore& store, std::size_t row) const;

    Criterion(Criterion&&) noexcept;
    Criterion& operator=(Criterion&&) noexcept;
    ~Criterion();

private:
    Criterion() = default;
    std::unique_ptr<Node> root_;
};

} // namespace jet
