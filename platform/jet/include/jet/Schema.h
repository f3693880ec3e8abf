#pragma once
// Jet column types and how they are declared in the engine, and the shapes the catalog
// reports tables, columns, keys and indexes in.
#include <string>
#include <string_view>
#include <vector>

namespace jet {

// The ADOX data type numbers callers pass.
enum class DataType : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Boolean = 11,
    Variant = 12,  // a column declared without a type
    Decimal = 14,
    UnsignedTinyInt = 17,
    BigInt = 20,
    Guid = 72,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
};

// Referential actions of a foreign key (ADOX rule numbers).
enum class KeyRule : int { None = 0, Cascade = 1, SetNull = 2, SetDefault = 3 };

struct ColumnDefinition {
    std::string name;
    DataType type = DataType::VarWChar;
    int size = 255;             // defined size of the text and binary types; ignored for the others
    bool nullable = true;
    bool autoIncrement = false; // the table's INTEGER PRIMARY KEY AUTOINCREMENT; ignored unless Integer
    bool exactCompare = false;  // text compares byte for byte (file paths) instead of JETTEXT
};

struct ColumnInfo {
    std::string name;
    DataType type = DataType::Variant;
    int size = 0;               // defined size of text and binary columns, else 0
    bool nullable = true;
    bool autoIncrement = false;
    std::string collation;      // "JETTEXT", "BINARY", ...
    std::string declaredType;
};

struct IndexInfo {
    std::string name;           // the primary key is always "PrimaryKey"
    std::vector<std::string> columns;
    bool unique = false;
    bool primaryKey = false;
    bool ignoreNulls = false;   // rows whose key is Null are left out of the index
};

struct KeyInfo {
    enum class Kind { Primary, Foreign };
    std::string name;           // empty for an unnamed foreign key
    Kind kind = Kind::Primary;
    std::vector<std::string> columns;
    std::string relatedTable;
    std::vector<std::string> relatedColumns;
    KeyRule updateRule = KeyRule::None;
    KeyRule deleteRule = KeyRule::None;
};

struct DeclaredTypeInfo {
    DataType type = DataType::Variant;
    int size = 0;
};

// The declared type of a column of `type` ("VARCHAR(5)", "DATETIME TEXT", ...). Each carries the
// engine affinity the type needs: dates are ISO text, Booleans integers 0/1, currency and double
// real numbers. Throws JetError errArgument for a type or size Jet refuses.
std::string DeclaredType(DataType type, int size);

// Reads a declared type back into the Jet type and size; also understands the usual SQL names
// of schemas written by hand.
DeclaredTypeInfo ParseDeclaredType(std::string_view declared);

// True for the types that hold text (they collate with JETTEXT unless asked otherwise).
bool IsTextType(DataType type);

// `name` as a quoted identifier ("" doubled). Throws errArgument for an empty name or a NUL.
std::string QuoteIdentifier(std::string_view name);

} // namespace jet
