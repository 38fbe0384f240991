#include "performance_data.h"

#include <algorithm>
#include <cmath>

#include "sample_time.h"
#include "shop_timeline.h"
#include "trace_data.h"

namespace quillmar::sandbox {

namespace {

constexpr int kSlotCount = 60;
constexpr double kPercentileFactor = 2.4;  // 95th percentile over average, below the slowest request

// Their layers are those of their sample traces, scaled to the average.
// Web: checkout waits on SQL and the payment provider (incident 1204,
// tracepoint 3107) and its summary page is new in 1.7.5; search recovered
// from incident 1187. Worker: the stock import is the long job (tracepoint
// 3098); order confirmations fail (incident 1201).
std::vector<SampleTransaction> buildTransactions() {
    return {
        {311, "web", "POST /checkout", "App\\Controller\\CheckoutController::submit", 4210, 842.4, 2310, 18432, 2.1,
         41.2, {{"sql", 276}, {"http", 188}, {"redis", 2}},
         {{kCheckoutTraceId, kCheckoutTraceAgo, 18432},
          {kEarlierCheckoutTraceId, kEarlierCheckoutTraceAgo, 19456},
          {kEarliestCheckoutTraceId, kEarliestCheckoutTraceAgo, 17408}},
         1 / 1.31},
        {355, "web", "GET /checkout/summary", "App\\Controller\\CheckoutController::summary", 960, 41.3, 96, 8192, 0.2,
         1.9, {{"sql", 12}, {"redis", 2}}, {}, 0},
        {120, "web", "GET /products", "App\\Controller\\ProductController::list", 18250, 244, 980, 12288, 0.3, 27.5,
         {{"sql", 96}, {"redis", 4}}, {{kProductsTraceId, kProductsTraceAgo, 12288}}},
        {126, "web", "GET /products/{slug}", "App\\Controller\\ProductController::show", 5210, 98, 612, 10240, 0.6, 9.4,
         {{"sql", 41}, {"redis", 3}}, {}, 1 / 0.84},
        {207, "web", "GET /search", "App\\Controller\\SearchController::index", 2904, 412.6, 5120, 22528, 0.4, 14.1,
         {{"sql", 201}, {"http", 1}}, {}},
        {402, "worker", "app:import-stock", "app:import-stock", 24, 8120, 12040, 262144, 0, 78.3,
         {{"sql", 4200}, {"http", 1400}}, {{kLargeTraceId, kImportTraceAgo, 262144}}},
        {518, "worker", "App\\Message\\SendOrderConfirmationHandler", "App\\Message\\SendOrderConfirmationHandler",
         3980, 96.2, 640, 10240, 7.8, 21.7, {{"email", 48}}, {}},
    };
}

// Share of a range's requests in slot i, and how much slower than its
// average the slot ran: a gentle wave, the same for every range.
double slotWeight(int i) { return 1.0 + 0.25 * std::sin(i * 0.21); }
double slotSlowdown(int i) { return 0.85 + 0.03 * ((i * 37) % 11); }

// Splits `count` over the slots in proportion to their weights; the parts add
// up to `count` exactly.
int64_t slotShare(int64_t count, int i) {
    static const std::vector<double> cumulative = [] {
        std::vector<double> sums{0};
        for (int j = 0; j < kSlotCount; ++j) sums.push_back(sums.back() + slotWeight(j));
        return sums;
    }();
    auto upTo = [&](int j) { return static_cast<int64_t>(std::floor(count * cumulative[j] / cumulative.back())); };
    return upTo(i + 1) - upTo(i);
}

// Adds `part` into `sum`, weighting the averages by requests.
void accumulate(MetricSlot& sum, const MetricSlot& part) {
    const int64_t requests = sum.requests + part.requests;
    if (requests == 0) return;
    auto mix = [&](double a, double b) {
        return (a * static_cast<double>(sum.requests) + b * static_cast<double>(part.requests)) /
               static_cast<double>(requests);
    };
    sum.averageMs = mix(sum.averageMs, part.averageMs);
    sum.percentile95pMs = mix(sum.percentile95pMs, part.percentile95pMs);
    std::map<std::string, double> layers;
    for (const auto& [layer, ms] : sum.layers) layers[layer] = mix(ms, 0);
    for (const auto& [layer, ms] : part.layers) layers[layer] = mix(sum.layers.count(layer) ? sum.layers.at(layer) : 0, ms);
    sum.layers = std::move(layers);
    sum.requests = requests;
    sum.errors += part.errors;
}

void addInto(Metrics& metrics, const Metrics& part) {
    for (const auto& [key, slot] : part.slots) accumulate(metrics.slots[key], slot);
    accumulate(metrics.total, part.total);
}

}  // namespace

const std::vector<SampleTransaction>& shopTransactions() {
    static const std::vector<SampleTransaction> transactions = buildTransactions();
    return transactions;
}

const SampleTransaction* findShopTransaction(int64_t id) {
    for (const auto& transaction : shopTransactions())
        if (transaction.id == id) return &transaction;
    return nullptr;
}

const SampleTransaction* findShopTransaction(const std::string& identifierOrName) {
    for (const auto& transaction : shopTransactions())
        if (transaction.identifier == identifierOrName || transaction.name == identifierOrName) return &transaction;
    return nullptr;
}

double Metrics::failureRate() const {
    if (total.requests == 0) return 0;
    return std::round(static_cast<double>(total.errors) / static_cast<double>(total.requests) * 10000) / 100;
}

Metrics transactionMetrics(const SampleTransaction& transaction, std::time_t end, int64_t rangeMinutes, std::time_t now) {
    const std::time_t release = now - kWebReleaseAgo;
    const int64_t requests = transaction.requestsPerHour * rangeMinutes / 60;
    const std::time_t slotSeconds = rangeMinutes * kMinute / kSlotCount;
    double expectedErrors = 0;
    int64_t countedErrors = 0;
    Metrics metrics;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::time_t start = end - rangeMinutes * kMinute + i * slotSeconds;
        const double factor = start < release ? transaction.beforeRelease : 1.0;
        MetricSlot slot;
        if (factor > 0) {
            slot.requests = slotShare(requests, i);
            // Rounded as they accumulate, so the range's failure rate is the transaction's.
            expectedErrors += static_cast<double>(slot.requests) * transaction.failureRate * factor / 100;
            slot.errors = std::llround(expectedErrors) - countedErrors;
            countedErrors += slot.errors;
            slot.averageMs = transaction.averageMs * factor * slotSlowdown(i);
            slot.percentile95pMs = std::min(slot.averageMs * kPercentileFactor, transaction.slowestMs * 0.9);
            for (const auto& [layer, ms] : transaction.layers) slot.layers[layer] = ms * factor * slotSlowdown(i);
        }
        metrics.slots[formatMinute(start)] = slot;
        accumulate(metrics.total, slot);
    }
    return metrics;
}

Metrics serviceMetrics(const std::string& service, std::time_t end, int64_t rangeMinutes, std::time_t now) {
    Metrics metrics;
    for (const auto& transaction : shopTransactions())
        if (transaction.service == service) addInto(metrics, transactionMetrics(transaction, end, rangeMinutes, now));
    return metrics;
}

}  // namespace quillmar::sandbox
