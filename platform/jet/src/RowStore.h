#pragma once
// The rows of a snapshot in compact form: one 8-byte cell and one type byte per value; texts
// and blobs live in fixed-size chunks of one arena (length-prefixed), so a snapshot of many
// small rows costs little more than its data. Rows live in blocks that never move: adding rows
// copies none, so a snapshot can be read in steps and grows at the cost of its new rows only.
// Internal.
#include "jet/Value.h"

#include <cstdint>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

class RowStore {
public:
    explicit RowStore(int columns = 0) : columns_(columns) {}

    int Columns() const { return columns_; }
    std::size_t Rows() const { return rows_; }

    std::size_t AppendRow();                         // a row of Nulls; its index
    void SetFromStatement(std::size_t row, int col, sqlite3_stmt* st, int stCol);
    void SetFromValue(std::size_t row, int col, sqlite3_value* v);
    void Set(std::size_t row, int col, const Value& v);

    ValueType TypeAt(std::size_t row, int col) const { return static_cast<ValueType>(*TypeCell(row, col)); }
    std::int64_t IntAt(std::size_t row, int col) const;
    double DoubleAt(std::size_t row, int col) const;
    std::string_view BytesAt(std::size_t row, int col) const;   // text or blob bytes
    Value Get(std::size_t row, int col) const;

    std::size_t Bytes() const;

private:
    // Blocks of rows: the first holds kFirstBlockRows, each next one twice as many as the one
    // before, up to kBlockRows; from there on every block holds kBlockRows.
    static constexpr std::size_t kFirstBlockRows = 16;
    static constexpr std::size_t kBlockRows = 4096;
    struct Place {
        std::size_t block, offset;   // offset: the row's first value within its block
    };
    Place PlaceOf(std::size_t row, int col) const;
    std::uint64_t* Cell(std::size_t row, int col) const
    {
        const Place p = PlaceOf(row, col);
        return cells_[p.block].get() + p.offset;
    }
    std::uint8_t* TypeCell(std::size_t row, int col) const
    {
        const Place p = PlaceOf(row, col);
        return types_[p.block].get() + p.offset;
    }
    static std::size_t BlockRows(std::size_t block);
    std::uint64_t StoreBytes(const void* data, std::size_t size);

    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t size = 0, used = 0;
    };
    static constexpr std::size_t kChunkSize = 256 * 1024;
    static constexpr std::size_t kFirstChunkSize = 4 * 1024;
    static constexpr std::uint64_t kLargeBit = std::uint64_t(1) << 63;

    int columns_;
    std::size_t rows_ = 0;
    std::vector<std::unique_ptr<std::uint64_t[]>> cells_;   // per block
    std::vector<std::unique_ptr<std::uint8_t[]>> types_;
    std::vector<Chunk> chunks_;
    std::vector<std::string> large_;
};

} // namespace jet
