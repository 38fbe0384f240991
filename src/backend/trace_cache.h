#pragma once
// Traces on top of the cache store: the database in the settings directory,
// bodies decoded as detailed trace summaries. The cache is an optimisation
// only: every failure falls back to the backend or is ignored.
#include <memory>
#include <optional>
#include <string>

#include "backend/settings.h"
#include "backend/trace_records.h"
#include "backend/traces.h"
#include "tracecache/cache.h"
#include "util/result.h"

namespace quillmar::backend {

// Version of the stored body format; rows of any other version are misses.
inline constexpr int64_t kTraceCacheFormatVersion = 1;

// The span and call limits of a cached detailed summary.
inline constexpr int64_t kDefaultTraceRowLimit = 50;

class TraceCache {
public:
    explicit TraceCache(std::unique_ptr<tracecache::Cache> store) : store_(std::move(store)) {}

    // The trace stored under the typed ID, or nothing on a miss or any failure.
    // The body's memory is given back as it is decoded.
    std::optional<quillmar::backend::Trace> Lookup(const Application& application, const std::string& traceId);
    // The body stored under the typed ID, undecoded.
    std::optional<std::string> StoredBody(const Application& application, const std::string& traceId);
    // The same, with the body the trace was decoded from.
    std::optional<TraceAndBody> LookupWithBody(const Application& application, const std::string& traceId);

    // Stores the body under the typed ID and, when it differs, the trace's own
    // ID. Failures are ignored.
    void Store(const Application& application, const std::string& typedTraceId, const quillmar::backend::Trace& trace,
               const std::string& body);

    Status Close();

private:
    std::unique_ptr<tracecache::Cache> store_;
};

// Nothing when the database cannot be opened (the reason is dropped).
std::optional<TraceCache> OpenTraceCache();
Status ClearTraceCache();

// Seeds the cache with a trace from a profiling run, so that `trace show`
// and `trace span` answer without asking the backend. Only traces that carry
// a span list are stored.
void SeedTraceCache(const Application& application, const quillmar::backend::Trace& trace);

// The detailed summary with the default limits and the body it was decoded
// from (a caller that decoded less than the whole trace decodes the rest
// from it when needed): from the cache when present, else fetched and stored.
Result<TraceAndBody> TraceWithCache(const GlobalSettings& settings, const Application& application,
                                    const std::string& traceId);

}  // namespace quillmar::backend
