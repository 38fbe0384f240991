/*
 * Caches detailed trace bodies in a tracecache::Cache store, keyed by organization, application
 * name and trace ID, with kTraceCacheFormatVersion passed on every read and write. Reads decode
 * the stored text with DecodeTraceResponse; writes put one body under one or two keys.
 * TraceWithCache opens the store for a single call, answers a hit from it or else fetches and
 * stores, and closes it on every path.
 */
#include "backend/trace_cache.h"

#include <ctime>

#include "backend/traces.h"

namespace quillmar::backend {

namespace {

// Organization is part of the key, so applications with the same name in different organizations
// keep separate entries.
tracecache::Key keyFor(const Application& application, const std::string& traceId) {
    return {application.Organization, application.Name, traceId};
}

}  // namespace

std::optional<std::string> TraceCache::StoredBody(const Application& application, const std::string& traceId) {
    auto body = store_->Get(keyFor(application, traceId), kTraceCacheFormatVersion);
    // A failed read and an empty result are both treated as a miss.
    if (!body || !body->has_value()) return std::nullopt;
    return std::move(**body);
}

std::optional<quillmar::backend::Trace> TraceCache::Lookup(const Application& application, const std::string& traceId) {
    auto body = StoredBody(application, traceId);
    if (!body) return std::nullopt;
    // The body is moved into the decoder; LookupWithBody passes it unmoved so that it can return
    // the text as well.
    auto trace = DecodeTraceResponse(std::move(*body));
    if (!trace) return std::nullopt;
    return std::move(*trace);
}

std::optional<TraceAndBody> TraceCache::LookupWithBody(const Application& application, const std::string& traceId) {
    auto body = store_->Get(keyFor(application, traceId), kTraceCacheFormatVersion);
    if (!body || !body->has_value()) return std::nullopt;
    auto trace = DecodeTraceResponse(**body);
    if (!trace) return std::nullopt;
    return TraceAndBody{std::move(*trace), std::move(**body)};
}

void TraceCache::Store(const Application& application, const std::string& typedTraceId,
                       const quillmar::backend::Trace& trace, const std::string& body) {
    // Example: a trace asked for as abc whose Id is abc-full is stored under both keys, and
    // matching IDs give one key. The time stored is Unix seconds.
    std::vector<tracecache::Key> keys{keyFor(application, typedTraceId)};
    if (trace.Id != typedTraceId) keys.push_back(keyFor(application, trace.Id));
    (void)store_->Put(body, static_cast<int64_t>(std::time(nullptr)), kTraceCacheFormatVersion, keys);
}

Status TraceCache::Close() { return store_->Close(); }

std::optional<TraceCache> OpenTraceCache() {
    auto path = TraceCacheFile();
    if (!path) return std::nullopt;
    auto store = tracecache::Cache::Open(*path);
    if (!store) return std::nullopt;
    return TraceCache(std::move(*store));
}

Status ClearTraceCache() {
    auto path = TraceCacheFile();
    if (!path) return path.error();
    return tracecache::Clear(*path);
}

void SeedTraceCache(const Application& application, const quillmar::backend::Trace& trace) {
    // An empty Id would make an empty key.
    if (trace.Id.empty() || !trace.Spans.present()) return;
    std::string body = wire::encode(TraceDetailsResponse{trace});
    auto cache = OpenTraceCache();
    if (!cache) return;
    cache->Store(application, trace.Id, trace, body);
    (void)cache->Close();
}

Result<TraceAndBody> TraceWithCache(const GlobalSettings& settings, const Application& application,
                                    const std::string& traceId) {
    auto cache = OpenTraceCache();
    if (!cache) return FetchTraceWithBody(settings, application, traceId, kDefaultTraceRowLimit, kDefaultTraceRowLimit);

    if (auto cached = cache->LookupWithBody(application, traceId)) {
        (void)cache->Close();
        return std::move(*cached);
    }
    auto fetched = FetchTraceWithBody(settings, application, traceId, kDefaultTraceRowLimit, kDefaultTraceRowLimit);
    // A failed fetch stores nothing, so the next call asks the backend again.
    if (!fetched) {
        (void)cache->Close();
        return fetched.error();
    }
    cache->Store(application, traceId, fetched->trace, fetched->body);
    (void)cache->Close();
    return std::move(*fetched);
}

}  // namespace quillmar::backend
