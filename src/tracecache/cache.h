#pragma once
// The trace cache store: one SQLite database with one table of gzip-compressed
// bodies, addressed by organization, project and trace ID and tagged with the
// version of the body format. Several processes may share the file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

struct sqlite3;

namespace quillmar::tracecache {

struct Key {
    std::string Organization;
    std::string Project;
    std::string TraceId;
};

// How long an operation waits for another process's write lock.
inline constexpr int kBusyTimeoutMs = 5000;

class Cache {
public:
    // Creates the directory (0700) and the database when missing, and brings
    // the table up to date.
    static Result<std::unique_ptr<Cache>> Open(const std::string& path);

    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The decompressed body stored under the key with exactly this format
    // version; nothing when there is none.
    Result<std::optional<std::string>> Get(const Key& key, int64_t formatVersion);

    // Stores the body under every key in one transaction: all or nothing.
    Status Put(const std::string& body, int64_t fetchedAtUnixSeconds, int64_t formatVersion,
               const std::vector<Key>& keys);

    Status Close();

private:
    explicit Cache(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

// Deletes the database and its WAL companions; missing files are fine.
Status Clear(const std::string& path);

}  // namespace quillmar::tracecache
