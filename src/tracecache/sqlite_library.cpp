/*
 * Resolves the SQLite functions the trace cache calls from the shared library at run time, once
 * per process. The first call builds a SqliteApi through a function-local static, so every later
 * call to loadSqlite or sqlite() reads the same table or the same remembered error.
 */
#include "tracecache/sqlite_library.h"

#include "util/library_symbols.h"

namespace quillmar::tracecache {

namespace {

Result<SqliteApi> loadSqliteLibrary() {
    Result<void*> library = openLibrary(kSqliteLibraryName, "which the trace cache needs");
    if (!library) return library.error();
    SqliteApi api;
    LibrarySymbols symbols(library.value());
    symbols.need("sqlite3_open_v2", api.open_v2);
    symbols.need("sqlite3_close", api.close);
    symbols.need("sqlite3_busy_timeout", api.busy_timeout);
    symbols.need("sqlite3_errmsg", api.errmsg);
    symbols.need("sqlite3_errstr", api.errstr);
    symbols.need("sqlite3_exec", api.exec);
    symbols.need("sqlite3_free", api.free);
    symbols.need("sqlite3_prepare_v2", api.prepare_v2);
    symbols.need("sqlite3_finalize", api.finalize);
    symbols.need("sqlite3_bind_text64", api.bind_text64);
    symbols.need("sqlite3_bind_blob64", api.bind_blob64);
    symbols.need("sqlite3_bind_int64", api.bind_int64);
    symbols.need("sqlite3_step", api.step);
    symbols.need("sqlite3_reset", api.reset);
    symbols.need("sqlite3_clear_bindings", api.clear_bindings);
    symbols.need("sqlite3_column_int64", api.column_int64);
    symbols.need("sqlite3_column_blob", api.column_blob);
    symbols.need("sqlite3_column_bytes", api.column_bytes);
    // The table is returned only when complete() succeeds; otherwise the whole load is an error
    // and no partly filled table is kept.
    if (Status complete = symbols.complete(kSqliteLibraryName); !complete) return complete.error();
    return api;
}

const Result<SqliteApi>& loaded() {
    static const Result<SqliteApi> library = loadSqliteLibrary();
    return library;
}

}  // namespace

Result<const SqliteApi*> loadSqlite() {
    if (!loaded()) return loaded().error();
    // The pointer refers to the static, so it stays valid for the rest of the process.
    return &loaded().value();
}

const SqliteApi& sqlite() { return loaded().value(); }

}  // namespace quillmar::tracecache
