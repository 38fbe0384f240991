#pragma once
// Sample traces of the sandbox: a checkout request with an N+1 query
// problem and a slow payment call (and two earlier, slower and faster, runs of
// it), a product listing, and a large generated trace (thousands of spans) for
// timing the trace views.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillmar::sandbox {

struct SampleTrace {
    std::string id;
    nlohmann::json summary;        // the trace record without markdown and spans
    nlohmann::json spans;          // list of span records
    std::map<std::string, nlohmann::json> calls;  // call name to call record
};

inline constexpr const char* kCheckoutTraceId = "9f3b21c4d07e";
inline constexpr const char* kEarlierCheckoutTraceId = "7c21e0a9f4b2";
inline constexpr const char* kEarliestCheckoutTraceId = "1d88b3e5c6a0";
inline constexpr const char* kProductsTraceId = "4a7e90d2b6c1";
inline constexpr const char* kLargeTraceId = "e51d0c7a9b3f";

const std::vector<SampleTrace>& sampleTraces();

// The checkout trace under another ID, its layers scaled to the wall time:
// how a profiling run of the checkout page looks.
SampleTrace checkoutTraceAs(const std::string& id, long wallTimeMs);

// The sample trace with exactly this ID (TraceStore resolves short IDs).
const SampleTrace* findSampleTrace(const std::string& id);

// The detailed summary ({"trace": ...}) with Markdown tables cut to the limits.
nlohmann::json traceDetailsJson(const SampleTrace& trace, const std::string& baseUrl, const std::string& project,
                                long spanLimit, long callLimit);

// The call by exact name, by short class name (Service::run) or with doubled
// namespace separators (App\\Service::run).
const nlohmann::json* findSampleCall(const SampleTrace& trace, const std::string& name);

}  // namespace quillmar::sandbox
