#include "RowStore.h"

#include <algorithm>
#include <cstring>

namespace jet {

std::size_t RowStore::AppendRow()
{
    const std::size_t row = Rows();
    cells_.resize(cells_.size() + static_cast<std::size_t>(columns_), 0);
    types_.resize(types_.size() + static_cast<std::size_t>(columns_), static_cast<std::uint8_t>(ValueType::Null));
    return row;
}

// Cell of a text or blob: chunk number in the high 32 bits, offset of the length prefix below;
// a large value lives on its own, marked by the top bit.
std::uint64_t RowStore::StoreBytes(const void* data, std::size_t size)
{
    if (size > kChunkSize / 4) {
        large_.emplace_back(static_cast<const char*>(data), size);
        return kLargeBit | (large_.size() - 1);
    }
    const std::uint32_t len = static_cast<std::uint32_t>(size);
    const std::size_t need = sizeof len + size;
    if (chunks_.empty() || chunks_.back().size - chunks_.back().used < need) {
        // Blocks grow by doubling, but a new one always holds the value that asked for it.
        Chunk c;
        c.size = std::max(need, chunks_.empty() ? kFirstChunkSize : std::min(kChunkSize, chunks_.back().size * 2));
        c.data.reset(new char[c.size]);
        chunks_.push_back(std::move(c));
    }
    Chunk& c = chunks_.back();
    const std::uint64_t cell = (static_cast<std::uint64_t>(chunks_.size() - 1) << 32) | c.used;
    std::memcpy(c.data.get() + c.used, &len, sizeof len);
    if (size)
        std::memcpy(c.data.get() + c.used + sizeof len, data, size);
    c.used += need;
    return cell;
}

void RowStore::SetFromStatement(std::size_t row, int col, sqlite3_stmt* st, int stCol)
{
    SetFromValue(row, col, sqlite3_column_value(st, stCol));
}

void RowStore::SetFromValue(std::size_t row, int col, sqlite3_value* v)
{
    const std::size_t i = Index(row, col);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const std::int64_t x = sqlite3_value_int64(v);
        std::memcpy(&cells_[i], &x, sizeof x);
        types_[i] = static_cast<std::uint8_t>(ValueType::Integer);
        break;
    }
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(v);
        std::memcpy(&cells_[i], &x, sizeof x);
        types_[i] = static_cast<std::uint8_t>(ValueType::Float);
        break;
    }
    case SQLITE_TEXT: {
        const unsigned char* p = sqlite3_value_text(v);
        cells_[i] = StoreBytes(p, static_cast<std::size_t>(sqlite3_value_bytes(v)));
        types_[i] = static_cast<std::uint8_t>(ValueType::Text);
        break;
    }
    case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(v);
        cells_[i] = StoreBytes(p, static_cast<std::size_t>(sqlite3_value_bytes(v)));
        types_[i] = static_cast<std::uint8_t>(ValueType::Blob);
        break;
    }
    default:
        cells_[i] = 0;
        types_[i] = static_cast<std::uint8_t>(ValueType::Null);
    }
}

void RowStore::Set(std::size_t row, int col, const Value& v)
{
    const std::size_t i = Index(row, col);
    switch (v.Type()) {
    case ValueType::Integer: {
        const std::int64_t x = v.AsInt();
        std::memcpy(&cells_[i], &x, sizeof x);
        break;
    }
    case ValueType::Float: {
        const double x = v.AsDouble();
        std::memcpy(&cells_[i], &x, sizeof x);
        break;
    }
    case ValueType::Text: {
        std::string_view t = v.TextView();
        const std::uint64_t cell = StoreBytes(t.data(), t.size());
        cells_[i] = cell;
        break;
    }
    case ValueType::Blob: {
        const auto& b = v.AsBlob()->bytes;
        const std::uint64_t cell = StoreBytes(b.data(), b.size());
        cells_[i] = cell;
        break;
    }
    case ValueType::Null: cells_[i] = 0; break;
    }
    types_[i] = static_cast<std::uint8_t>(v.Type());
}

std::int64_t RowStore::IntAt(std::size_t row, int col) const
{
    std::int64_t v;
    std::memcpy(&v, &cells_[Index(row, col)], sizeof v);
    return v;
}

double RowStore::DoubleAt(std::size_t row, int col) const
{
    double v;
    std::memcpy(&v, &cells_[Index(row, col)], sizeof v);
    return v;
}

std::string_view RowStore::BytesAt(std::size_t row, int col) const
{
    const std::uint64_t cell = cells_[Index(row, col)];
    if (cell & kLargeBit)
        return large_[cell & ~kLargeBit];
    const Chunk& c = chunks_[cell >> 32];
    const char* p = c.data.get() + (cell & 0xffffffffu);
    std::uint32_t len;
    std::memcpy(&len, p, sizeof len);
    return std::string_view(p + sizeof len, len);
}

Value RowStore::Get(std::size_t row, int col) const
{
    switch (TypeAt(row, col)) {
    case ValueType::Integer: return Value(static_cast<long long>(IntAt(row, col)));
    case ValueType::Float: return Value(DoubleAt(row, col));
    case ValueType::Text: return Value(BytesAt(row, col));
    case ValueType::Blob: {
        std::string_view b = BytesAt(row, col);
        Blob blob;
        blob.bytes.assign(b.begin(), b.end());
        return Value(std::move(blob));
    }
    default: return Value();
    }
}

void RowStore::Shrink()
{
    // Copying back costs time; only worth it when much is spare.
    if (cells_.capacity() > cells_.size() + cells_.size() / 4) {
        cells_.shrink_to_fit();
        types_.shrink_to_fit();
    }
}

std::size_t RowStore::Bytes() const
{
    std::size_t n = cells_.capacity() * sizeof(std::uint64_t) + types_.capacity() + chunks_.capacity() * sizeof(Chunk);
    for (const Chunk& c : chunks_)
        n += c.size;
    for (const std::string& l : large_)
        n += sizeof l + l.capacity();
    return n;
}

} // namespace jet
