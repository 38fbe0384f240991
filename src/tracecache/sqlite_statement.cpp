/*
 * Wraps SQLite's prepared statements and exec calls through the run-time-loaded function table, so
 * each call assumes loadSqlite() has already succeeded. A Statement prepares in its constructor
 * and records a failure in error_ instead of throwing; ok() tells whether it holds a statement.
 * After a run, reset() readies it for the next set of bindings.
 */
#include "tracecache/sqlite_statement.h"

#include "tracecache/sqlite_library.h"

namespace quillmar::tracecache {

Error sqliteError(sqlite3* db) { return Error{sqlite().errmsg(db)}; }

Status execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite().exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return success();
    // The error is built before the message is freed; sqlite3_free accepts the null pointer left
    // when exec set no message.
    Error error{message ? message : sqlite().errmsg(db)};
    sqlite().free(message);
    return error;
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite().prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        error_ = sqliteError(db);
        sqlite().finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() { finalize(); }

void Statement::finalize() {
    sqlite().finalize(stmt_);
    stmt_ = nullptr;
}

void Statement::bindText(int index, std::string_view text) {
    sqlite().bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindBlob(int index, std::string_view bytes) {
    sqlite().bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

void Statement::bindInt(int index, int64_t value) { sqlite().bind_int64(stmt_, index, value); }

int Statement::step() { return sqlite().step(stmt_); }

// Clearing the bindings after the reset makes any parameter not bound again read as NULL on the
// next run.
void Statement::reset() {
    sqlite().reset(stmt_);
    sqlite().clear_bindings(stmt_);
}

int64_t Statement::columnInt(int index) { return sqlite().column_int64(stmt_, index); }

std::string_view Statement::columnBlob(int index) {
    const void* data = sqlite().column_blob(stmt_, index);
    int size = sqlite().column_bytes(stmt_, index);
    // A NULL column or zero-length blob can give a null pointer, so both cases become an empty
    // view.
    if (!data || size <= 0) return {};
    return {static_cast<const char*>(data), static_cast<size_t>(size)};
}

}  // namespace quillmar::tracecache
