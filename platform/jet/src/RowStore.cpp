/*
 * Holds a snapshot's values as fixed 8-byte cells, each with a parallel type byte, in row blocks
 * located by PlaceOf. AppendRow allocates a block when a row falls at its start. Text and blob
 * bytes go to an append-only arena of chunks, or to large_ when big. Set and SetFromValue write a
 * cell's bits and its type together; readers interpret the bits by TypeAt. Overwriting a text or
 * blob stores the new bytes anew, and the old ones stay in the arena.
 */
#include "RowStore.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace jet {

namespace {

// Blocks 0 .. kGrowing-1 double in size; the rows before the first block of full size.
constexpr std::size_t kGrowing = 9;   // 16 << 8 == 4096
// 16 × (2^8 − 1) = 4080 rows fill blocks 0 to 7 (16 + 32 + … + 2048). Block 8 is the first of
// 4096.
constexpr std::size_t kRowsBeforeFull = 16 * ((std::size_t(1) << (kGrowing - 1)) - 1);
static_assert((std::size_t(16) << (kGrowing - 1)) == 4096);

} // namespace

std::size_t RowStore::BlockRows(std::size_t block)
{
    // For example, block 3 holds 16 << 3 = 128 rows; block 8 and every block after it holds 4096.
    return block + 1 < kGrowing ? kFirstBlockRows << block : kBlockRows;
}

RowStore::Place RowStore::PlaceOf(std::size_t row, int col) const
{
    std::size_t block, first;
    if (row < kRowsBeforeFull) {
        // Row 50: 50 / 16 + 1 = 4, whose bit width is 3, so block 2. Its first row is 16 × (4 − 1)
        // = 48, and the offset is (50 − 48) × columns + col.
        block = static_cast<std::size_t>(std::bit_width(row / kFirstBlockRows + 1)) - 1;
        first = kFirstBlockRows * ((std::size_t(1) << block) - 1);
    } else {
        // Row 5000: block 8 + (5000 − 4080) / 4096 = 8, first row 4080, offset 920 × columns +
        // col.
        block = kGrowing - 1 + (row - kRowsBeforeFull) / kBlockRows;
        first = kRowsBeforeFull + (block - (kGrowing - 1)) * kBlockRows;
    }
    return {block, (row - first) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(col)};
}

std::size_t RowStore::AppendRow()
{
    const std::size_t row = rows_;
    // Offset 0 for column 0 means the row opens a block. Blocks are added in order, so
    // cells_.size() is that block's number. A store without columns only counts rows.
    if (columns_ > 0 && PlaceOf(row, 0).offset == 0) {
        // A new block: cells zero, types Null (0); the rows before it stay where they are.
        const std::size_t n = BlockRows(cells_.size()) * static_cast<std::size_t>(columns_);
        static_assert(static_cast<int>(ValueType::Null) == 0);
        cells_.emplace_back(new std::uint64_t[n]());
        types_.emplace_back(new std::uint8_t[n]());
    }
    ++rows_;
    return row;
}

// Cell of a text or blob: chunk number in the high 32 bits, offset of the length prefix below;
// a large value lives on its own, marked by the top bit.
std::uint64_t RowStore::StoreBytes(const void* data, std::size_t size)
{
    // Values over 256 KiB / 4 = 64 KiB go to large_, and the cell holds their index. Smaller ones
    // keep every chunk within 256 KiB, so offsets fit the low 32 bits.
    if (size > kChunkSize / 4) {
        large_.emplace_back(static_cast<const char*>(data), size);
        return kLargeBit | (large_.size() - 1);
    }
    const std::uint32_t len = static_cast<std::uint32_t>(size);
    const std::size_t need = sizeof len + size;
    if (chunks_.empty() || chunks_.back().size - chunks_.back().used < need) {
        // Blocks grow by doubling, but a new one always holds the value that asked for it.
        Chunk c;
        // Chunks go 4 KiB, 8 KiB and so on up to 256 KiB. A value larger than the next size gets a
        // chunk of exactly its need. The unused tail of the previous chunk is abandoned.
        c.size = std::max(need, chunks_.empty() ? kFirstChunkSize : std::min(kChunkSize, chunks_.back().size * 2));
        c.data.reset(new char[c.size]);
        chunks_.push_back(std::move(c));
    }
    Chunk& c = chunks_.back();
    const std::uint64_t cell = (static_cast<std::uint64_t>(chunks_.size() - 1) << 32) | c.used;
    // Offsets are not aligned, hence memcpy for the length prefix. The data copy is skipped for an
    // empty value, where the pointer may be null.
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
    const Place p = PlaceOf(row, col);
    std::uint64_t& cell = cells_[p.block][p.offset];
    std::uint8_t& type = types_[p.block][p.offset];
    // The type comes from the value's SQLite storage class. The text pointer is taken before the
    // byte count, so the count is of the UTF-8 form. NULL and any other class become a Null cell
    // of 0.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const std::int64_t x = sqlite3_value_int64(v);
        std::memcpy(&cell, &x, sizeof x);
        type = static_cast<std::uint8_t>(ValueType::Integer);
        break;
    }
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(v);
        std::memcpy(&cell, &x, sizeof x);
        type = static_cast<std::uint8_t>(ValueType::Float);
        break;
    }
    case SQLITE_TEXT: {
        const unsigned char* t = sqlite3_value_text(v);
        cell = StoreBytes(t, static_cast<std::size_t>(sqlite3_value_bytes(v)));
        type = static_cast<std::uint8_t>(ValueType::Text);
        break;
    }
    case SQLITE_BLOB: {
        const void* b = sqlite3_value_blob(v);
        cell = StoreBytes(b, static_cast<std::size_t>(sqlite3_value_bytes(v)));
        type = static_cast<std::uint8_t>(ValueType::Blob);
        break;
    }
    default:
        cell = 0;
        type = static_cast<std::uint8_t>(ValueType::Null);
    }
}

void RowStore::Set(std::size_t row, int col, const Value& v)
{
    // The type byte is written last, after the cell. ValueType's numbering is stored as is.
    std::uint64_t& cell = *Cell(row, col);
    switch (v.Type()) {
    case ValueType::Integer: {
        const std::int64_t x = v.AsInt();
        std::memcpy(&cell, &x, sizeof x);
        break;
    }
    case ValueType::Float: {
        const double x = v.AsDouble();
        std::memcpy(&cell, &x, sizeof x);
        break;
    }
    case ValueType::Text: {
        std::string_view t = v.TextView();
        cell = StoreBytes(t.data(), t.size());
        break;
    }
    case ValueType::Blob: {
        const auto& b = v.AsBlob()->bytes;
        cell = StoreBytes(b.data(), b.size());
        break;
    }
    case ValueType::Null: cell = 0; break;
    }
    *TypeCell(row, col) = static_cast<std::uint8_t>(v.Type());
}

std::int64_t RowStore::IntAt(std::size_t row, int col) const
{
    std::int64_t v;
    // Reads the raw bits whatever the type byte says; Get checks TypeAt first.
    std::memcpy(&v, Cell(row, col), sizeof v);
    return v;
}

double RowStore::DoubleAt(std::size_t row, int col) const
{
    double v;
    std::memcpy(&v, Cell(row, col), sizeof v);
    return v;
}

std::string_view RowStore::BytesAt(std::size_t row, int col) const
{
    const std::uint64_t cell = *Cell(row, col);
    // Only meaningful for Text or Blob cells: the top bit selects large_, otherwise the chunk and
    // the offset of the length prefix.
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

// An estimate: whole block arrays at one cell plus one type byte per value, whole chunk sizes
// rather than their used bytes, and each large string's object plus its capacity.
std::size_t RowStore::Bytes() const
{
    std::size_t n = chunks_.capacity() * sizeof(Chunk);
    for (std::size_t b = 0; b < cells_.size(); ++b)
        n += BlockRows(b) * static_cast<std::size_t>(columns_) * (sizeof(std::uint64_t) + 1);
    for (const Chunk& c : chunks_)
        n += c.size;
    for (const std::string& l : large_)
        n += sizeof l + l.capacity();
    return n;
}

} // namespace jet
