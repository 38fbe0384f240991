// The trace cache store and its trace-level wrapper, on real SQLite files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sys/stat.h>

#include "term_env_guard.h"
#include "tracecache/cache.h"
#include "tracecache/gzip.h"
#include "backend/traces.h"
#include "backend/trace_cache.h"

using namespace quillmar::backend;

using namespace quillmar;
using tracecache::Cache;
using tracecache::Key;

namespace {

// Owns a temporary directory for one test: mkdtemp replaces the X's with a unique name and creates
// it, and the destructor removes it with everything inside.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmar-cache-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string path;
};

// Runs SQL straight through SQLite, outside the cache, to set up or tamper with a file. The
// connection and message are released before the assertion. The helper returns void so it can use
// ASSERT_EQ, which then returns from this helper only, not from the calling test.
void sql(const std::string& path, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message);
    std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << error;
}

// The first column of the first row, as text.
std::string queryText(const std::string& path, const char* query) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string value = "<no row>";
    // value stays "<no row>" when the statement cannot be prepared or yields no row.
    if (sqlite3_prepare_v2(db, query, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Uses EXPECT rather than ASSERT so it can return a value. On failure it records the error and
// returns null, which callers check with ASSERT_TRUE.
std::unique_ptr<Cache> open(const std::string& path) {
    auto cache = Cache::Open(path);
    EXPECT_TRUE(cache.ok()) << (cache.ok() ? "" : cache.errorText());
    return cache.ok() ? std::move(*cache) : nullptr;
}

// A key of organisation, project and trace ID, matching the org, project and trace_id columns of
// the traces table.
const Key kKey{"acme", "shop", "abc"};

}  // namespace

TEST(Gzip, RoundTripAndDamage) {
    std::string body(200000, 'x');
    // Changing every seventh byte keeps the body compressible without being uniform.
    for (size_t i = 0; i < body.size(); i += 7) body[i] = static_cast<char>('a' + i % 26);
    auto compressed = tracecache::gzipCompress(body);
    ASSERT_TRUE(compressed.ok());
    EXPECT_EQ(static_cast<unsigned char>((*compressed)[0]), 0x1f);  // gzip magic
    EXPECT_EQ(static_cast<unsigned char>((*compressed)[1]), 0x8b);
    auto back = tracecache::gzipDecompress(*compressed);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, body);

    // The empty string survives the round trip too.
    EXPECT_EQ(*tracecache::gzipDecompress(*tracecache::gzipCompress("")), "");
    EXPECT_FALSE(tracecache::gzipDecompress("not gzip at all").ok());
    // Both a stream cut in half and one with a byte XOR-ed in the middle must fail to decompress.
    EXPECT_FALSE(tracecache::gzipDecompress(compressed->substr(0, compressed->size() / 2)).ok()) << "truncated";
    std::string flipped = *compressed;
    flipped[flipped.size() / 2] ^= 0x55;
    EXPECT_FALSE(tracecache::gzipDecompress(flipped).ok()) << "corrupted";
}

TEST(TraceCacheStore, PutGetUpsertVersionsAndSchema) {
    TempDir dir;
    // None of the parent directories exist yet, so Open has to create them.
    std::string path = dir.path + "/nested/settings/cache.sqlite";
    auto cache = open(path);
    ASSERT_TRUE(cache);

    // A miss is a successful result holding no value, which is kept apart from an error.
    auto missing = cache->Get(kKey, 1);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());

    Key canonical{"acme", "shop", "abc123"};
    // The arguments are the body, a fetched-at time, a format version, and every key the row
    // answers to. That lets one row serve both the requested ID and the canonical one.
    ASSERT_TRUE(cache->Put("first", 100, 1, {kKey, canonical}).ok());
    EXPECT_EQ(cache->Get(kKey, 1)->value(), "first");
    EXPECT_EQ(cache->Get(canonical, 1)->value(), "first");
    EXPECT_FALSE(cache->Get(kKey, 2)->has_value()) << "another format version is a miss";
    EXPECT_FALSE(cache->Get({"acme", "blog", "abc"}, 1)->has_value()) << "keys are per project";

    // Putting again under an existing key replaces the row; the check against the file below
    // expects fetched_at 200.
    ASSERT_TRUE(cache->Put("second", 200, 1, {kKey}).ok());
    EXPECT_EQ(cache->Get(kKey, 1)->value(), "second");
    ASSERT_TRUE(cache->Close().ok());

    // Owner-only files in an owner-only directory; WAL journal.
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((dir.path + "/nested").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(queryText(path, "PRAGMA journal_mode"), "wal");
    // Reads the row straight from SQLite to check the stored columns, not only what Get returns.
    EXPECT_EQ(queryText(path, "SELECT fetched_at || ' ' || format_version FROM traces WHERE trace_id = 'abc'"),
              "200 1");
}

TEST(TraceCacheStore, TableFromBeforeTheVersionColumnIsMigratedAndItsRowsMiss) {
    TempDir dir;
    std::string path = dir.path + "/cache.sqlite";
    // Builds the table as it was without format_version, holding one row, so that opening it
    // exercises the migration.
    sql(path,
        "CREATE TABLE traces (org TEXT NOT NULL, project TEXT NOT NULL, trace_id TEXT NOT NULL, "
        "fetched_at INTEGER NOT NULL, blob BLOB NOT NULL, PRIMARY KEY (org, project, trace_id));"
        "INSERT INTO traces VALUES ('acme', 'shop', 'abc', 1, x'00');");
    auto cache = open(path);
    ASSERT_TRUE(cache);
    EXPECT_FALSE(cache->Get(kKey, 1)->has_value());
    ASSERT_TRUE(cache->Put("fresh", 5, 1, {kKey}).ok());
    EXPECT_EQ(cache->Get(kKey, 1)->value(), "fresh");
    // Resetting the pointer closes the connection before the file is opened again.
    cache.reset();
    // Opening again finds the column and leaves the table alone.
    auto again = open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Get(kKey, 1)->value(), "fresh");
}

TEST(TraceCacheStore, DamagedBlobIsAnErrorAndFilesThatAreNotDatabasesDoNotOpen) {
    TempDir dir;
    std::string path = dir.path + "/cache.sqlite";
    auto cache = open(path);
    ASSERT_TRUE(cache);
    cache.reset();
    // The row carries format version 1 but a blob holding only the first bytes of a gzip stream,
    // so reading it fails to decompress.
    sql(path, "INSERT INTO traces VALUES ('acme', 'shop', 'abc', 1, 1, x'1f8b0800');");
    cache = open(path);
    // A damaged body is reported as an error, unlike a missing row.
    EXPECT_FALSE(cache->Get(kKey, 1).ok());

    std::string notSqlite = dir.path + "/other.sqlite";
    std::ofstream(notSqlite) << "{\"this is\": \"not a database\"}\n" << std::string(5000, 'z');
    // A file of plain text must fail to open instead of being taken as a cache.
    EXPECT_FALSE(Cache::Open(notSqlite).ok());
}

TEST(TraceCacheStore, ClearRemovesTheDatabaseAndItsCompanions) {
    TempDir dir;
    std::string path = dir.path + "/cache.sqlite";
    EXPECT_TRUE(tracecache::Clear(path).ok()) << "nothing to delete is fine";
    // Creates the main file and the -wal and -shm files that SQLite keeps next to it in WAL mode.
    for (const char* suffix : {"", "-wal", "-shm"}) std::ofstream(path + suffix) << "x";
    EXPECT_TRUE(tracecache::Clear(path).ok());
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(std::filesystem::exists(path + suffix)) << suffix;

    // A path that cannot be removed (a non-empty directory) is reported.
    std::filesystem::create_directories(path + "/inside");
    // The error text starts with "remove ", the path and a colon, followed by the reason.
    auto status = tracecache::Clear(path);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.errorText().rfind("remove " + path + ": ", 0), 0u) << status.errorText();
}

TEST(TraceCacheWrapper, LookupStoreAndSeed) {
    TempDir dir;
    quillmar::testing::EnvGuard env;
    // OpenTraceCache puts its database in the settings directory; the nested "settings" directory
    // does not exist yet.
    env.set("QUILLMAR_SETTINGS_DIR", dir.path + "/settings");
    Application shop{"acme", "shop", {}, "", true};

    auto cache = backend::OpenTraceCache();
    ASSERT_TRUE(cache.has_value());
    // A new cache misses.
    EXPECT_FALSE(cache->Lookup(shop, "abc").has_value());

    std::string body = R"({"trace":{"id":"abc123","transaction":"GET /","spans":[{"id":"s1"}]}})";
    auto trace = backend::DecodeTraceResponse(body);
    ASSERT_TRUE(trace.ok());
    // Stored under the requested ID "abc". Both that ID and the decoded trace's own ID "abc123"
    // then find the trace.
    cache->Store(shop, "abc", *trace, body);
    for (const char* id : {"abc", "abc123"}) {
        auto found = cache->Lookup(shop, id);
        ASSERT_TRUE(found.has_value()) << id;
        EXPECT_EQ(found->Id, "abc123");
        ASSERT_EQ(found->Spans.size(), 1u);
    }
    // A body that does not hold a trace is a miss, not a failure.
    cache->Store(shop, "broken", backend::DecodeTraceResponse(body).value(), R"({"trace":{}})");
    EXPECT_FALSE(cache->Lookup(shop, "broken").has_value());
    ASSERT_TRUE(cache->Close().ok());

    // Seeding needs an ID and a span list; an empty list counts.
    Trace withoutSpans = *trace;
    withoutSpans.Id = "no-spans";
    withoutSpans.Spans = {};
    // This trace's span list is absent, so it is not seeded, and the lookup below misses.
    backend::SeedTraceCache(shop, withoutSpans);
    Trace emptySpans = withoutSpans;
    emptySpans.Id = "empty-spans";
    // setPresent marks the empty list as present, which is what lets this trace be seeded.
    emptySpans.Spans.setPresent();
    backend::SeedTraceCache(shop, emptySpans);

    cache = backend::OpenTraceCache();
    ASSERT_TRUE(cache.has_value());
    EXPECT_FALSE(cache->Lookup(shop, "no-spans").has_value());
    auto seeded = cache->Lookup(shop, "empty-spans");
    ASSERT_TRUE(seeded.has_value());
    // Written back, an empty span list is left out, so `trace span` fetches
    // the trace again instead of reporting every span as missing.
    EXPECT_FALSE(seeded->Spans.present());
}

TEST(TraceCacheWrapper, RowOfAnOlderFormatIsAMissAndIsReplaced) {
    TempDir dir;
    quillmar::testing::EnvGuard env;
    env.set("QUILLMAR_SETTINGS_DIR", dir.path);
    Application shop{"acme", "shop", {}, "", true};
    std::string body = R"({"trace":{"id":"abc"}})";
    {
        auto cache = backend::OpenTraceCache();
        ASSERT_TRUE(cache.has_value());
        cache->Store(shop, "abc", backend::DecodeTraceResponse(body).value(), body);
    }
    // Ages the stored row to format version 0 directly in the file, so the next lookup has to
    // treat it as stale.
    sql(dir.path + "/cache.sqlite", "UPDATE traces SET format_version = 0");
    auto cache = backend::OpenTraceCache();
    EXPECT_FALSE(cache->Lookup(shop, "abc").has_value());
    // Storing again replaces the stale row with one in the current format.
    cache->Store(shop, "abc", backend::DecodeTraceResponse(body).value(), body);
    EXPECT_TRUE(cache->Lookup(shop, "abc").has_value());
}
