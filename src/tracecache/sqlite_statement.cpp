#include "tracecache/sqlite_statement.h"

#include <sqlite3.h>

namespace quillmar::tracecache {

Error sqliteError(sqlite3* db) { return Error{sqlite3_errmsg(db)}; }

Status execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return success();
    Error error{message ? message : sqlite3_errmsg(db)};
    sqlite3_free(message);
    return error;
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        error_ = sqliteError(db);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() { finalize(); }

void Statement::finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

void Statement::bindText(int index, std::string_view text) {
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

void Statement::bindInt(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

int Statement::step() { return sqlite3_step(stmt_); }

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int64_t Statement::columnInt(int index) { return sqlite3_column_int64(stmt_, index); }

std::string_view Statement::columnBlob(int index) {
    const void* data = sqlite3_column_blob(stmt_, index);
    int size = sqlite3_column_bytes(stmt_, index);
    if (!data || size <= 0) return {};
    return {static_cast<const char*>(data), static_cast<size_t>(size)};
}

}  // namespace quillmar::tracecache
