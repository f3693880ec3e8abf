// A recordset over 100,000 title-like rows against a plain sqlite3_step loop over the same query,
// measured in the same run: time ratio (goal <= 1.5) and memory against the row data (goal <= 2x).
#include "jet/Keying.h"
#include "jet/Recordset.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRows = 100000;
const char* const kQuery = "SELECT * FROM tblTitel";

// Built once per process from the temp directory and the process id, so two runs at the same time
// use different files. The static keeps the same path for MakeDatabase, both benchmarks and the
// removal at the end.
std::string DatabasePath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_recordset-" + std::to_string(::getpid()) + ".db")).string();
    return path;
}

// Returns a random string whose length is between minLen and maxLen inclusive. sizeof letters
// counts the terminating NUL, so the bound sizeof letters - 2 keeps every index on a real letter
// or the space.
std::string Text(std::mt19937& rng, int minLen, int maxLen)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::uniform_int_distribution<int> len(minLen, maxLen), ch(0, sizeof letters - 2);
    std::string s(static_cast<std::size_t>(len(rng)), ' ');
    for (char& c : s)
        c = letters[ch(rng)];
    return s;
}

void MakeDatabase()
{
    // Removes a file left by an earlier run, so Create starts from an empty database.
    std::filesystem::remove(DatabasePath());
    sqlite3* db = jet::OpenDatabaseFile(DatabasePath(), "", jet::OpenMode::Create);
    // BEGIN runs in the same exec as CREATE TABLE, so all kRows inserts go into one transaction,
    // which the COMMIT after the loop closes.
    sqlite3_exec(db,
                 "CREATE TABLE tblTitel(TitelID INTEGER PRIMARY KEY, TagTitel TEXT COLLATE JETTEXT, TagInterpret TEXT COLLATE JETTEXT,"
                 " TagAlbum TEXT COLLATE JETTEXT, VollerPfad TEXT, Dateiname TEXT, TagKommentar TEXT COLLATE JETTEXT,"
                 " InterpretID INTEGER, Vorrang INTEGER, BPM REAL, DauerInSeks INTEGER, LetztesAbspiel DATETIME);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tblTitel VALUES(?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    // The fixed seed makes every run build the same rows.
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> small(0, 10), bpm(60, 180), secs(60, 600), day(1, 28), hour(0, 23);
    for (int i = 1; i <= kRows; ++i) {
        const std::string texts[] = {Text(rng, 10, 60), Text(rng, 10, 40), Text(rng, 10, 40), Text(rng, 40, 60),
                                     Text(rng, 10, 40), Text(rng, 10, 60)};
        char date[32];
        // The month cycles with i: i = 13 gives 13 % 12 + 1 = 2. Days only go up to 28, so every
        // month gets a valid date.
        std::snprintf(date, sizeof date, "2026-%02d-%02d %02d:00:00", i % 12 + 1, day(rng), hour(rng));
        sqlite3_bind_int(st, 1, i);
        for (int t = 0; t < 6; ++t)
            sqlite3_bind_text(st, 2 + t, texts[t].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 8, small(rng));
        sqlite3_bind_int(st, 9, small(rng));
        // Adding 0.5 gives the value a fraction, so the column reads back as SQLITE_FLOAT.
        sqlite3_bind_double(st, 10, bpm(rng) + 0.5);
        sqlite3_bind_int(st, 11, secs(rng));
        sqlite3_bind_text(st, 12, date, -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        // The reset lets the one prepared statement serve every row, and every parameter is bound
        // again before the next step.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

// Row data as a plain reader sees it: text bytes plus 8 per number.
std::size_t g_dataBytes = 0;
// Set from the last BM_Recordset iteration and compared with g_dataBytes in main.
std::size_t g_recordsetBytes = 0;

// Each iteration prepares the statement, steps through all rows reading each column by its stored
// type, and finalizes. NULL columns add no bytes.
void BM_PlainStep(benchmark::State& state)
{
    sqlite3* db = jet::OpenDatabaseFile(DatabasePath(), "", jet::OpenMode::ReadOnly);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
        std::size_t bytes = 0, rows = 0;
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); bytes += 8; break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); bytes += 8; break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
                    break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
        // Every iteration reads the same rows, so overwriting the value each time leaves the same
        // count.
        g_dataBytes = bytes;
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close_v2(db);
}

void BM_Recordset(benchmark::State& state)
{
    // The connection is opened without a password, matching the empty key the file was created
    // with.
    jet::Connection conn;
    conn.Open("Data Source=" + DatabasePath());
    for (auto _ : state) {
        jet::Recordset rs = conn.OpenRecordset(kQuery);
        benchmark::DoNotOptimize(rs.RecordCount());
        g_recordsetBytes = rs.StorageBytes();
    }
}

// MinTime(1.0) appends "/min_time:1.000" to the run names, and main looks up those exact names.
BENCHMARK(BM_PlainStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Recordset)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the time per iteration of each benchmark for the ratio.
class Reporter : public benchmark::ConsoleReporter {
public:
    // The time per iteration is the accumulated real time, in seconds, divided by the iteration
    // count. Runs with zero iterations are skipped to avoid dividing by zero.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.iterations > 0)
                perIteration[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MakeDatabase();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove(DatabasePath());

    // operator[] yields 0 for a name that never ran, so the checks below skip the ratio line.
    const double plain = reporter.perIteration["BM_PlainStep/min_time:1.000"];
    const double rs = reporter.perIteration["BM_Recordset/min_time:1.000"];
    if (plain > 0 && rs > 0)
        std::printf("\nrecordset %.1f ms, plain step loop %.1f ms: ratio %.2f (goal <= 1.5)\n", rs * 1e3, plain * 1e3, rs / plain);
    if (g_dataBytes > 0 && g_recordsetBytes > 0)
        std::printf("recordset %zu bytes, row data %zu bytes: ratio %.2f (goal <= 2)\n", g_recordsetBytes, g_dataBytes,
                    static_cast<double>(g_recordsetBytes) / static_cast<double>(g_dataBytes));
    return 0;
}
