/*
 * Stores gzip-compressed trace bodies in a SQLite table, keyed by organization, project and trace
 * ID, along with a format version and a fetch time. Open loads the SQLite library, creates the
 * directories and the file with owner-only modes, switches the database to WAL and brings the
 * table up to date. Get and Put need an open connection and fail once Close has run. Get matches
 * only rows with the requested format version, and Clear deletes the database files by path
 * without an open Cache.
 */
#include "tracecache/cache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tracecache/gzip.h"
#include "tracecache/sqlite_library.h"
#include "tracecache/sqlite_statement.h"
#include "util/files.h"

namespace quillmar::tracecache {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS traces ("
    "org TEXT NOT NULL, project TEXT NOT NULL, trace_id TEXT NOT NULL, "
    "format_version INTEGER NOT NULL, fetched_at INTEGER NOT NULL, blob BLOB NOT NULL, "
    "PRIMARY KEY (org, project, trace_id))";

// A repeated key replaces that row's version, time and blob in place, so Put can refresh an
// existing entry.
constexpr const char* kUpsert =
    "INSERT INTO traces (org, project, trace_id, format_version, fetched_at, blob) VALUES (?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (org, project, trace_id) DO UPDATE SET "
    "format_version = excluded.format_version, fetched_at = excluded.fetched_at, blob = excluded.blob";

Status makePrivateDirectories(const std::string& dir) {
    // Empty, the root and "." end the recursion without being created.
    if (dir.empty() || dir == "/" || dir == ".") return success();
    struct stat st;
    // An existing directory is accepted whatever its mode; only directories created here get 0700.
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return success();
        return Error{"mkdir " + dir + ": not a directory"};
    }
    // Parents are made first, so a/b/c creates a, then a/b, then a/b/c.
    if (auto parent = makePrivateDirectories(parentDirectory(dir)); !parent) return parent;
    // EEXIST is tolerated because the directory may appear between the stat and the mkdir.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return Error{"mkdir " + dir + ": " + std::strerror(errno)};
    return success();
}

// The cache holds traces of the user's applications (SQL, URLs, arguments):
// create the file readable by its owner only. SQLite gives the -wal and -shm
// companions the mode of the database file.
void createPrivateFile(const std::string& path) {
    // No O_TRUNC, so an existing database is left intact and keeps its mode. A failed open is
    // ignored, leaving SQLite's open to report the problem.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

Status ensureFormatVersionColumn(sqlite3* db) {
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so a table made without
    // format_version needs the column added here.
    Statement count(db, "SELECT COUNT(*) FROM pragma_table_info('traces') WHERE name = 'format_version'");
    if (!count.ok()) return count.error();
    int rc = count.step();
    if (rc != SQLITE_ROW) return sqliteError(db);
    if (count.columnInt(0) > 0) return success();
    // Existing rows get version 0, so a Get for any other version treats them as misses.
    return execute(db, "ALTER TABLE traces ADD COLUMN format_version INTEGER NOT NULL DEFAULT 0");
}

Status removeIfPresent(const std::string& path) {
    // A file that does not exist is not an error, so Clear can be run more than once.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT)
        return Error{"remove " + path + ": " + std::strerror(errno)};
    return success();
}

}  // namespace

Result<std::unique_ptr<Cache>> Cache::Open(const std::string& path) {
    if (auto library = loadSqlite(); !library) return library.error();
    if (auto dir = makePrivateDirectories(parentDirectory(path)); !dir) return dir.error();
    createPrivateFile(path);

    sqlite3* db = nullptr;
    int rc = sqlite().open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // A handle can come back even when open fails. Its message is read before the handle is
        // closed.
        Error error{db ? sqlite().errmsg(db) : sqlite().errstr(rc)};
        sqlite().close(db);
        return error;
    }
    // Once the Cache owns the handle, any early return below closes it through the destructor.
    std::unique_ptr<Cache> cache(new Cache(db));
    // Calls wait up to kBusyTimeoutMs for a lock held by another connection instead of failing at
    // once.
    sqlite().busy_timeout(db, kBusyTimeoutMs);
    for (const char* statement : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", kCreateTable}) {
        if (auto status = execute(db, statement); !status) return status.error();
    }
    if (auto status = ensureFormatVersionColumn(db); !status) return status.error();
    return cache;
}

// The destructor cannot return Close's error, so it is dropped; call Close directly to see it.
Cache::~Cache() { (void)Close(); }

Status Cache::Close() {
    if (!db_) return success();
    int rc = sqlite().close(db_);
    db_ = nullptr;
    if (rc != SQLITE_OK) return Error{sqlite().errstr(rc)};
    return success();
}

Result<std::optional<std::string>> Cache::Get(const Key& key, int64_t formatVersion) {
    if (!db_) return Error{"trace cache is closed"};
    Statement select(db_,
                     "SELECT blob FROM traces WHERE org = ? AND project = ? AND trace_id = ? AND format_version = ?");
    if (!select.ok()) return select.error();
    select.bindText(1, key.Organization);
    select.bindText(2, key.Project);
    select.bindText(3, key.TraceId);
    select.bindInt(4, formatVersion);
    int rc = select.step();
    // No matching row is a miss, returned as an empty optional rather than an error.
    if (rc == SQLITE_DONE) return std::optional<std::string>{};
    if (rc != SQLITE_ROW) return sqliteError(db_);
    // The blob is decompressed before it is returned, so callers get back the body exactly as it
    // was passed to Put.
    auto body = gzipDecompress(select.columnBlob(0));
    if (!body) return body.error();
    return std::optional<std::string>{std::move(*body)};
}

Status Cache::Put(const std::string& body, int64_t fetchedAtUnixSeconds, int64_t formatVersion,
                  const std::vector<Key>& keys) {
    if (!db_) return Error{"trace cache is closed"};
    // Compressed once, before the transaction starts; the same bytes are bound for every key.
    auto blob = gzipCompress(body);
    if (!blob) return blob.error();

    // IMMEDIATE takes the write lock up front, so a concurrent writer makes
    // this wait (busy timeout) instead of failing halfway on lock upgrade.
    if (auto begin = execute(db_, "BEGIN IMMEDIATE"); !begin) return begin;
    // Every failure after BEGIN goes through this, so no transaction is left open on the
    // connection. The ROLLBACK result is ignored so that the first error is the one returned.
    auto rollback = [this](Error error) -> Status {
        (void)execute(db_, "ROLLBACK");
        return error;
    };
    Statement upsert(db_, kUpsert);
    if (!upsert.ok()) return rollback(upsert.error());
    for (const Key& key : keys) {
        // Resetting lets the one prepared statement run again for the next key.
        upsert.reset();
        upsert.bindText(1, key.Organization);
        upsert.bindText(2, key.Project);
        upsert.bindText(3, key.TraceId);
        upsert.bindInt(4, formatVersion);
        upsert.bindInt(5, fetchedAtUnixSeconds);
        upsert.bindBlob(6, *blob);
        if (upsert.step() != SQLITE_DONE) return rollback(sqliteError(db_));
    }
    upsert.finalize();
    // An empty keys list still begins and commits a transaction that writes nothing.
    if (auto commit = execute(db_, "COMMIT"); !commit) return rollback(commit.error());
    return success();
}

Status Clear(const std::string& path) {
    // Removes the database and the -wal and -shm files that SQLite keeps beside it in WAL mode.
    // Removal stops at the first failure, and the files after it stay in place.
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        if (auto status = removeIfPresent(file); !status) return status;
    }
    return success();
}

}  // namespace quillmar::tracecache
