#pragma once
// SQLite is loaded with dlopen when the trace cache is first opened: it brings
// libm with it, and commands that never touch the cache should not pay for
// loading either.
#include <sqlite3.h>

#include "util/result.h"

namespace quillmar::tracecache {

// The SQLite entry points the cache uses.
struct SqliteApi {
    decltype(&::sqlite3_open_v2) open_v2 = nullptr;
    decltype(&::sqlite3_close) close = nullptr;
    decltype(&::sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&::sqlite3_errmsg) errmsg = nullptr;
    decltype(&::sqlite3_errstr) errstr = nullptr;
    decltype(&::sqlite3_exec) exec = nullptr;
    decltype(&::sqlite3_free) free = nullptr;
    decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&::sqlite3_finalize) finalize = nullptr;
    decltype(&::sqlite3_bind_text64) bind_text64 = nullptr;
    decltype(&::sqlite3_bind_blob64) bind_blob64 = nullptr;
    decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&::sqlite3_step) step = nullptr;
    decltype(&::sqlite3_reset) reset = nullptr;
    decltype(&::sqlite3_clear_bindings) clear_bindings = nullptr;
    decltype(&::sqlite3_column_int64) column_int64 = nullptr;
    decltype(&::sqlite3_column_blob) column_blob = nullptr;
    decltype(&::sqlite3_column_bytes) column_bytes = nullptr;
};

inline constexpr const char* kSqliteLibraryName = "libsqlite3.so.0";

// The process-wide SQLite, loaded on the first call; a failure to load is
// remembered and returned again on later calls.
Result<const SqliteApi*> loadSqlite();

// The library loadSqlite() loaded; only for code that runs after it succeeded.
const SqliteApi& sqlite();

}  // namespace quillmar::tracecache
