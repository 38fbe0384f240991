#pragma once
// The shop's services and transactions and the metrics derived from them.
// Every figure a view prints (service totals, time slots, a service's 95th
// percentile in the project summary) is computed here from the same slots,
// so the views agree.
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace quillmar::sandbox {

struct TransactionTraceRef {
    const char* id;         // a sample trace
    std::time_t ago;        // when it was recorded, before now
    int64_t memoryKB;
};

struct SampleTransaction {
    int64_t id;
    const char* service;
    const char* name;
    const char* identifier;
    int64_t requestsPerHour;
    double averageMs;
    double slowestMs;
    int64_t memoryKB;
    double failureRate;  // percent
    double impact;       // percent
    std::map<std::string, double> layers;  // average ms per request
    std::vector<TransactionTraceRef> traces;  // newest first
    // Before the web release (event 1042) its response times and failure
    // rate were these times the figures above; 0: it did not exist yet.
    double beforeRelease = 1.0;
};

const std::vector<SampleTransaction>& shopTransactions();
const SampleTransaction* findShopTransaction(int64_t id);
const SampleTransaction* findShopTransaction(const std::string& identifierOrName);

struct MetricSlot {
    int64_t requests = 0;
    int64_t errors = 0;
    double averageMs = 0;
    double percentile95pMs = 0;
    std::map<std::string, double> layers;
};

struct Metrics {
    std::map<std::string, MetricSlot> slots;  // by "YYYY-MM-DD HH:MM" of the slot start
    MetricSlot total;
    double failureRate() const;  // percent
};

// 60 slots over the `rangeMinutes` before `end`, for the sandbox's `now`
// (which places the release).
Metrics transactionMetrics(const SampleTransaction& transaction, std::time_t end, int64_t rangeMinutes, std::time_t now);
Metrics serviceMetrics(const std::string& service, std::time_t end, int64_t rangeMinutes, std::time_t now);

}  // namespace quillmar::sandbox
