/*
 * Converts the library's column DataType values to declared SQL type text and parses declared text
 * back, plus quotes identifiers for SQL. Round trips lose distinctions. Narrow and wide text types
 * share one declaration and parse back as wide. Every date kind comes back as Date, and Decimal as
 * Numeric.
 */
#include "jet/Schema.h"

#include "jet/Error.h"

#include <cctype>
#include <string>

namespace jet {

namespace {

// Sizes run from 1 to max inclusive; the message names the type by its numeric value.
void CheckSize(int size, int max, DataType type)
{
    if (size < 1 || size > max)
        throw JetError(errArgument, "size " + std::to_string(size) + " is not allowed for a column of type " +
                                        std::to_string(static_cast<int>(type)));
}

std::string Sized(const char* name, int size) { return std::string(name) + "(" + std::to_string(size) + ")"; }

} // namespace

bool IsTextType(DataType type)
{
    switch (type) {
    case DataType::Char:
    case DataType::WChar:
    case DataType::VarChar:
    case DataType::VarWChar:
    case DataType::LongVarChar:
    case DataType::LongVarWChar:
        return true;
    default:
        return false;
    }
}

std::string DeclaredType(DataType type, int size)
{
    switch (type) {
    case DataType::VarChar:
    case DataType::VarWChar:
        CheckSize(size, 255, type);
        return Sized("VARCHAR", size);
    case DataType::Char:
    case DataType::WChar:
        CheckSize(size, 255, type);
        return Sized("CHAR", size);
    case DataType::LongVarChar:
    case DataType::LongVarWChar: return "LONGTEXT";
    case DataType::Boolean: return "BIT";
    case DataType::UnsignedTinyInt: return "TINYINT";
    case DataType::SmallInt: return "SMALLINT";
    case DataType::Integer: return "INTEGER";
    case DataType::BigInt: return "BIGINT";
    case DataType::Single: return "REAL";
    case DataType::Double: return "DOUBLE";
    // The second word gives the engine's affinity: currency is a real number, dates ISO text.
    case DataType::Currency: return "CURRENCY REAL";
    case DataType::Decimal:
    case DataType::Numeric: return "DECIMAL";
    case DataType::Date:
    case DataType::DBDate:
    case DataType::DBTime:
    case DataType::DBTimeStamp: return "DATETIME TEXT";
    case DataType::Guid: return "GUID";
    case DataType::Binary:
        CheckSize(size, 510, type);
        return Sized("BINARY", size);
    case DataType::VarBinary:
        CheckSize(size, 510, type);
        return Sized("VARBINARY", size);
    case DataType::LongVarBinary: return "BLOB";
    default:
        throw JetError(errArgument, "unsupported column type " + std::to_string(static_cast<int>(type)));
    }
}

// The text is upper-cased. The word is the first run of letters, digits or underscores after
// leading whitespace. The size is the digits after the first '(', spaces skipped, taken at most 9
// characters so stoi stays within int. For example, "nvarchar ( 40 )" gives VarWChar 40. Empty or
// blank text gives Variant.
DeclaredTypeInfo ParseDeclaredType(std::string_view declared)
{
    std::string u;
    for (char c : declared)
        u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // First word and the first number in parentheses.
    size_t b = u.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {DataType::Variant, 0};
    size_t e = b;
    while (e < u.size() && (std::isalnum(static_cast<unsigned char>(u[e])) || u[e] == '_'))
        ++e;
    const std::string word = u.substr(b, e - b);
    int size = 0;
    bool sized = false;
    if (size_t p = u.find('('); p != std::string::npos) {
        size_t q = p + 1;
        while (q < u.size() && u[q] == ' ')
            ++q;
        if (q < u.size() && std::isdigit(static_cast<unsigned char>(u[q]))) {
            size = std::stoi(u.substr(q, 9));
            sized = true;
        }
    }
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (word == n)
                return true;
        return false;
    };
    // A sized TEXT is tested before the long-text list, which also names TEXT: "TEXT(100)" gives
    // VarWChar 100, while a plain "TEXT" gives LongVarWChar.
    if (is({"VARCHAR", "NVARCHAR", "VARCHAR2", "NVARCHAR2", "VARYING"}) || (word == "TEXT" && sized))
        return {DataType::VarWChar, sized ? size : 255};
    if (is({"CHAR", "NCHAR", "CHARACTER"}))
        return {DataType::WChar, sized ? size : 255};
    if (is({"LONGTEXT", "MEMO", "TEXT", "CLOB", "NTEXT", "LONGCHAR", "NOTE"}))
        return {DataType::LongVarWChar, 0};
    if (is({"BIT", "BOOLEAN", "BOOL", "YESNO", "LOGICAL"}))
        return {DataType::Boolean, 0};
    if (is({"TINYINT", "BYTE", "INT1"}))
        return {DataType::UnsignedTinyInt, 0};
    if (is({"SMALLINT", "SHORT", "INT2"}))
        return {DataType::SmallInt, 0};
    if (is({"INTEGER", "INT", "LONG", "INT4", "COUNTER", "AUTOINCREMENT", "MEDIUMINT"}))
        return {DataType::Integer, 0};
    if (is({"BIGINT", "INT8"}))
        return {DataType::BigInt, 0};
    if (is({"REAL", "SINGLE", "FLOAT4"}))
        return {DataType::Single, 0};
    if (is({"DOUBLE", "FLOAT", "FLOAT8", "NUMBER"}))
        return {DataType::Double, 0};
    if (is({"CURRENCY", "MONEY"}))
        return {DataType::Currency, 0};
    if (is({"DECIMAL", "NUMERIC", "DEC"}))
        return {DataType::Numeric, 0};
    if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"}))
        return {DataType::Date, 0};
    if (is({"GUID", "UNIQUEIDENTIFIER"}))
        return {DataType::Guid, 0};
    if (is({"BINARY"}))
        return {DataType::Binary, sized ? size : 510};
    if (is({"VARBINARY"}))
        return {DataType::VarBinary, sized ? size : 510};
    if (is({"BLOB", "LONGBINARY", "IMAGE", "OLEOBJECT", "GENERAL"}))
        return {DataType::LongVarBinary, 0};
    // The engine's own affinity rules for anything else.
    if (u.find("INT") != std::string::npos)
        return {DataType::Integer, 0};
    if (u.find("CHAR") != std::string::npos || u.find("CLOB") != std::string::npos || u.find("TEXT") != std::string::npos)
        return {DataType::LongVarWChar, 0};
    if (u.find("BLOB") != std::string::npos)
        return {DataType::LongVarBinary, 0};
    if (u.find("REAL") != std::string::npos || u.find("FLOA") != std::string::npos || u.find("DOUB") != std::string::npos)
        return {DataType::Double, 0};
    return {DataType::Numeric, 0};
}

std::string QuoteIdentifier(std::string_view name)
{
    // Empty names and NUL characters are refused. Each double quote is doubled, so my"col becomes
    // "my""col".
    if (name.empty())
        throw JetError(errArgument, "a name must not be empty");
    std::string q = "\"";
    for (char c : name) {
        if (c == '\0')
            throw JetError(errArgument, "a name must not hold a NUL character");
        q += c;
        if (c == '"')
            q += '"';
    }
    return q + "\"";
}

} // namespace jet
