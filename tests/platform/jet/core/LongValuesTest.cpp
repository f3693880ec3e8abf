// Texts and blobs of every size a snapshot meets: around each size its storage switches at
// (the 4 KB first block, each doubling up to 256 KB, values kept on their own above 64 KB),
// in many rows and in orders that leave each block partly filled, read back byte for byte,
// both as loaded from the file and after they were written through the recordset.
#include "TestSupport.h"

#include "jet/Recordset.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace jettest;

namespace {

// Sizes around every boundary of the snapshot's storage, plus the long condition a user saved.
std::vector<std::size_t> Sizes()
{
    std::vector<std::size_t> s = {0, 1, 2, 3, 100, 1000, 3300, 20 * 1024, 300 * 1024};
    for (std::size_t edge : {4096u, 8192u, 16384u, 32768u, 65536u, 131072u, 262144u})
        for (std::size_t d : {edge - 5, edge - 4, edge - 3, edge - 1, edge, edge + 1, edge + 4})
            s.push_back(d);
    return s;
}

// A value's bytes follow from its row, column and size, so every row differs from its neighbours.
std::string Bytes(int row, int col, std::size_t size, bool text)
{
    std::string b(size, '\0');
    std::uint32_t x = static_cast<std::uint32_t>(row * 7919 + col * 104729 + static_cast<int>(size));
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        const auto c = static_cast<unsigned char>(x >> 24);
        b[i] = text ? static_cast<char>('a' + c % 26) : static_cast<char>(c);
    }
    return b;
}

struct Row {
    std::size_t text, blob;
};

// Each size four times, after different neighbours (text and blob in turn), so it starts in a
// block that is empty, partly full or nearly full.
std::vector<Row> Rows()
{
    const std::vector<std::size_t> s = Sizes();
    std::vector<Row> rows;
    for (std::size_t pass = 0; pass < 4; ++pass)
        for (std::size_t i = 0; i < s.size(); ++i)
            rows.push_back({s[i], s[(i * 7 + pass * 13 + 5) % s.size()]});
    return rows;
}

std::string Column(sqlite3_stmt* st, int col)
{
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

std::string BlobText(const jet::Value& v)
{
    const jet::Blob* b = v.AsBlob();
    return b ? std::string(b->bytes.begin(), b->bytes.end()) : std::string("<not a blob>");
}

// Compares every row of `rs` with the values made for it (sizes in `rows`, bytes by `version`).
void ExpectRows(jet::Recordset& rs, const std::vector<Row>& rows, int version)
{
    ASSERT_EQ(rs.RecordCount(), static_cast<std::int64_t>(rows.size()));
    const int t = rs.FieldIndex("t"), b = rs.FieldIndex("b");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int id = static_cast<int>(r) + 1;
        const jet::Value text = rs.ValueAt(id, t);
        const jet::Value blob = rs.ValueAt(id, b);
        ASSERT_EQ(text.Type(), jet::ValueType::Text) << "row " << id;
        ASSERT_EQ(blob.Type(), jet::ValueType::Blob) << "row " << id << ", version " << version;
        ASSERT_TRUE(text.TextView() == Bytes(id * version, 0, rows[r].text, true))
            << "row " << id << ": text of " << rows[r].text << " bytes read back as " << text.TextView().size();
        ASSERT_TRUE(BlobText(blob) == Bytes(id * version, 1, rows[r].blob, false))
            << "row " << id << ": blob of " << rows[r].blob << " bytes read back differently";
    }
}

} // namespace

TEST(RecordsetLongValues, EverySizeAroundTheStorageBoundariesReadsBackExactly)
{
    TempDir dir;
    const std::string file = dir.File("long.db");
    MakeDatabase(file, "", "CREATE TABLE tblLang(ID INTEGER PRIMARY KEY, t TEXT, b BLOB);");
    const std::vector<Row> rows = Rows();
    {
        // Written by bare SQL, not through the recordset under test.
        sqlite3* db = jet::OpenDatabaseFile(file, "", jet::OpenMode::ReadWrite);
        ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO tblLang(ID, t, b) VALUES (?, ?, ?)", -1, &st, nullptr), SQLITE_OK);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int id = static_cast<int>(r) + 1;
            const std::string t = Bytes(id, 0, rows[r].text, true), b = Bytes(id, 1, rows[r].blob, false);
            sqlite3_bind_int(st, 1, id);
            sqlite3_bind_text(st, 2, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 3, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(db);
    }

    jet::Connection conn;
    conn.Open("Data Source=" + file);
    jet::Recordset rs = conn.OpenRecordset("SELECT * FROM tblLang ORDER BY ID", {}, jet::LockType::Optimistic);
    ExpectRows(rs, rows, 1);
    // The snapshot holds at least the bytes it was given: less means values were written past
    // the end of the memory it took for them.
    std::size_t held = 0;
    for (const Row& r : rows)
        held += r.text + r.blob;
    EXPECT_GE(rs.StorageBytes(), held);

    // Written through the recordset: the new values join the same snapshot's storage.
    conn.BeginTrans();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int id = static_cast<int>(r) + 1;
        const std::string b = Bytes(id * 2, 1, rows[r].blob, false);
        rs.SetAbsolutePosition(id);
        rs.Update({"t", "b"}, {jet::Value(Bytes(id * 2, 0, rows[r].text, true)),
                               jet::Value(jet::Blob{std::vector<std::uint8_t>(b.begin(), b.end())})});
    }
    conn.CommitTrans();
    ExpectRows(rs, rows, 2);
    EXPECT_GE(rs.StorageBytes(), 2 * held);

    // And what the file holds now, read by bare SQL.
    sqlite3* db = jet::OpenDatabaseFile(file, "", jet::OpenMode::ReadWrite);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ID, t, b FROM tblLang ORDER BY ID", -1, &st, nullptr), SQLITE_OK);
    std::size_t n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int id = sqlite3_column_int(st, 0);
        const std::string t = Column(st, 1), b = Column(st, 2);
        EXPECT_TRUE(t == Bytes(id * 2, 0, rows[static_cast<std::size_t>(id) - 1].text, true)) << "row " << id;
        EXPECT_TRUE(b == Bytes(id * 2, 1, rows[static_cast<std::size_t>(id) - 1].blob, false)) << "row " << id;
        ++n;
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    EXPECT_EQ(n, rows.size());
}

// A value that does not fit the room left in the block being filled and is larger than the next
// block the doubling gives (twice the current one) gets a block that holds it whole. Each case is
// a snapshot of its own: the values before the last bring the block being filled to the size the
// case starts from (4, 8, 16 and 32 KB; each value takes four bytes more for its length).
TEST(RecordsetLongValues, AValueLargerThanTheNextBlockGetsABlockThatHoldsIt)
{
    struct Fall {
        const char* name;
        std::vector<std::size_t> sizes;
    };
    const Fall faelle[] = {
        {"4 KB block, one byte over the next", {100, 8189}},
        {"4 KB block, 20 KB", {100, 20 * 1024}},
        {"4 KB block, the largest value kept in blocks", {100, 64 * 1024}},
        {"8 KB block, one byte over the next", {100, 4000, 16381}},
        {"8 KB block, the largest value kept in blocks", {100, 4000, 64 * 1024}},
        {"16 KB block, one byte over the next", {100, 4000, 8000, 32765}},
        {"16 KB block, the largest value kept in blocks", {100, 4000, 8000, 64 * 1024}},
        {"32 KB block, one byte over the next", {100, 4000, 8000, 16000, 65533}},
        {"32 KB block, the largest value kept in blocks", {100, 4000, 8000, 16000, 64 * 1024}},
    };
    TempDir dir;
    const std::string file = dir.File("bloecke.db");
    MakeDatabase(file, "", "CREATE TABLE tblWert(ID INTEGER PRIMARY KEY, t TEXT);");
    jet::Connection conn;
    conn.Open("Data Source=" + file);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        conn.Execute("DELETE FROM tblWert");
        std::size_t held = 0;
        for (std::size_t i = 0; i < f.sizes.size(); ++i) {
            conn.Execute("INSERT INTO tblWert(ID, t) VALUES (?, ?)",
                         {static_cast<long long>(i + 1), jet::Value(Bytes(static_cast<int>(i) + 1, 0, f.sizes[i], true))});
            held += f.sizes[i];
        }
        jet::Recordset rs = conn.OpenRecordset("SELECT t FROM tblWert ORDER BY ID");
        EXPECT_GE(rs.StorageBytes(), held);
        for (std::size_t i = 0; i < f.sizes.size(); ++i) {
            const int id = static_cast<int>(i) + 1;
            ASSERT_TRUE(rs.ValueAt(id, 0).TextView() == Bytes(id, 0, f.sizes[i], true))
                << "value " << id << " of " << f.sizes[i] << " bytes read back differently";
        }
    }
}

// A saved condition of 20 KB read after a short one: the case that corrupted the heap at the
// second opening of the condition editor.
TEST(RecordsetLongValues, ALongTextAfterAShortOneGetsRoomOfItsOwn)
{
    TempDir dir;
    const std::string file = dir.File("cond.db");
    MakeDatabase(file, "",
                 "CREATE TABLE tblForm(ID INTEGER PRIMARY KEY, Wert TEXT);"
                 "INSERT INTO tblForm VALUES (1, 'Vorrang>=5'), (2, NULL);");
    const std::string lang = Bytes(2, 0, 20 * 1024, true);
    sqlite3* db = jet::OpenDatabaseFile(file, "", jet::OpenMode::ReadWrite);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE tblForm SET Wert = ? WHERE ID = 2", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_text(st, 1, lang.data(), static_cast<int>(lang.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);

    jet::Connection conn;
    conn.Open("Data Source=" + file);
    jet::Recordset rs = conn.OpenRecordset("SELECT Wert FROM tblForm ORDER BY ID");
    EXPECT_GE(rs.StorageBytes(), lang.size() + 10);
    EXPECT_EQ(rs.ValueAt(1, 0).AsText(), "Vorrang>=5");
    EXPECT_TRUE(rs.ValueAt(2, 0).TextView() == lang);
}
