#pragma once
// A thin owner of one prepared SQLite statement, and the error helpers the
// cache store shares.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillmar::tracecache {

Error sqliteError(sqlite3* db);

// Runs statements that return no rows.
Status execute(sqlite3* db, const char* sql);

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    const Error& error() const { return error_; }

    // Texts and blobs are copied by SQLite, so temporaries are fine.
    void bindText(int index, std::string_view text);
    void bindBlob(int index, std::string_view bytes);
    void bindInt(int index, int64_t value);

    int step();  // SQLITE_ROW, SQLITE_DONE or an error code
    void reset();
    void finalize();

    int64_t columnInt(int index);
    std::string_view columnBlob(int index);  // valid until the next step

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    Error error_;
};

}  // namespace quillmar::tracecache
