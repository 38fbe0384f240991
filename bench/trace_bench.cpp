// Decoding, rendering and caching of a large trace: thousands of spans and
// several megabytes of JSON, as the sandbox serves for a long import job.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "backend/traces.h"
#include "commands/trace/summary.h"
#include "trace_data.h"
#include "tracecache/cache.h"
#include "tracecache/gzip.h"
#include "wire/skipped_member.h"
#include "backend/trace_cache.h"

using namespace quillmar::backend;
using namespace quillmar::term;

using namespace quillmar;

namespace {

// Built on first use and kept for the process (a function-local static), so generating the JSON is
// never inside a timed loop; every benchmark shares this one string.
const std::string& largeBody() {
    static const std::string body =
        sandbox::traceDetailsJson(*sandbox::findSampleTrace(sandbox::kLargeTraceId), "http://127.0.0.1:1",
                                  "acme/shop", 50, 50)
            .dump();
    return body;
}

// Points QUILLMAR_SETTINGS_DIR at a fresh temporary directory and deletes the directory on
// destruction; the variable itself is not restored.
class TempSettingsDir {
public:
    TempSettingsDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmar-bench-XXXXXX").string();
        // mkdtemp fills in the X's in place, through the string's writable buffer.
        path = mkdtemp(pattern.data());
        setenv("QUILLMAR_SETTINGS_DIR", path.c_str(), 1);
    }
    ~TempSettingsDir() { std::filesystem::remove_all(path); }
    std::string path;
};

void DecodeLargeTrace(benchmark::State& state) {
    const std::string& body = largeBody();
    for (auto _ : state) {
        auto trace = backend::DecodeTraceResponse(body);
        benchmark::DoNotOptimize(trace);
    }
    // Bytes per run times iterations lets the library report throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
    // Decimal megabytes (1e6 bytes).
    state.counters["body_MB"] = static_cast<double>(body.size()) / 1e6;
}
BENCHMARK(DecodeLargeTrace)->Unit(benchmark::kMillisecond);

// What the text view of `trace show` decodes: everything but the span list,
// which the validating pass still reads.
void DecodeLargeTraceForTheTextView(benchmark::State& state) {
    const std::string& body = largeBody();
    // The object stays alive across the whole timing loop; its path names the trace's span list.
    wire::SkipMemberWhileDecoding withoutSpans({"trace", "spans"});
    for (auto _ : state) {
        auto trace = backend::DecodeTraceResponse(body);
        benchmark::DoNotOptimize(trace);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(DecodeLargeTraceForTheTextView)->Unit(benchmark::kMillisecond);

// The tree parser alone: the fallback for documents the validating pass does not take.
void ParseLargeTraceDocument(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(wire::parse(largeBody()));
}
BENCHMARK(ParseLargeTraceDocument)->Unit(benchmark::kMillisecond);

void RenderLargeTrace(benchmark::State& state) {
    // Decoding happens once before the loop, so only rendering is timed.
    auto trace = backend::DecodeTraceResponse(largeBody());
    GlobalSettings settings;
    Output out;
    for (auto _ : state) {
        commands::renderTraceOutput(out, settings, "acme/shop", *trace, {}, {.showMarkdown = true});
        benchmark::DoNotOptimize(out.take());
    }
}
BENCHMARK(RenderLargeTrace)->Unit(benchmark::kMillisecond);

void RewriteMarkdownHeadings(benchmark::State& state) {
    std::string markdown;
    // 2000 sections, each a level-two heading followed by a small table.
    for (int i = 0; i < 2000; ++i) markdown += "## Section " + std::to_string(i) + "\n\n| a | b |\n|---|---|\n| 1 | 2 |\n";
    for (auto _ : state) benchmark::DoNotOptimize(commands::formatTraceMarkdown(markdown));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * markdown.size()));
}
BENCHMARK(RewriteMarkdownHeadings)->Unit(benchmark::kMillisecond);

void GzipLargeTrace(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tracecache::gzipCompress(largeBody()));
}
BENCHMARK(GzipLargeTrace)->Unit(benchmark::kMillisecond);

void GunzipLargeTrace(benchmark::State& state) {
    // Compressed once, outside the timed loop; the result is dereferenced without a check.
    const std::string compressed = *tracecache::gzipCompress(largeBody());
    for (auto _ : state) benchmark::DoNotOptimize(tracecache::gzipDecompress(compressed));
}
BENCHMARK(GunzipLargeTrace)->Unit(benchmark::kMillisecond);

// What `trace show` does on a hit: open the cache, read and inflate the row,
// decode the trace.
void CacheHitLargeTrace(benchmark::State& state) {
    // Declared first, so the directory outlives every cache opened below.
    TempSettingsDir dir;
    Application shop{"acme", "shop", {}, "", true};
    {
        auto cache = backend::OpenTraceCache();
        cache->Store(shop, sandbox::kLargeTraceId, *backend::DecodeTraceResponse(largeBody()), largeBody());
    }
    for (auto _ : state) {
        // Each iteration opens and closes the cache, as one `trace show` process does.
        auto cache = backend::OpenTraceCache();
        auto trace = cache->Lookup(shop, sandbox::kLargeTraceId);
        if (!trace) state.SkipWithError("cache miss");
        (void)cache->Close();
    }
}
BENCHMARK(CacheHitLargeTrace)->Unit(benchmark::kMillisecond);

void CacheStoreLargeTrace(benchmark::State& state) {
    TempSettingsDir dir;
    Application shop{"acme", "shop", {}, "", true};
    auto trace = backend::DecodeTraceResponse(largeBody());
    for (auto _ : state) {
        auto cache = backend::OpenTraceCache();
        // The same id is stored in every iteration, and the open and close are timed with it.
        cache->Store(shop, "short", *trace, largeBody());
        (void)cache->Close();
    }
}
BENCHMARK(CacheStoreLargeTrace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
