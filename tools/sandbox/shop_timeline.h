#pragma once
// When things happened in the shop, in seconds before the sandbox's "now",
// so that releases, incidents, issue histograms, traces and metrics line up.
//
// Release 1.7.5 of web (event 1042) brought a new checkout flow; 12 minutes
// later checkout crossed its response-time threshold (incident 1204) and the
// checkout errors rose. The worker's release 1.7.4 (event 1040) came the day
// before; its order confirmations have been failing since (incident 1201).
#include <ctime>

#include "sample_time.h"

namespace quillmar::sandbox {

inline constexpr std::time_t kWebReleaseAgo = 150 * kMinute;
inline constexpr std::time_t kCacheWarmupAgo = 45 * kMinute;
inline constexpr std::time_t kWorkerReleaseAgo = 20 * kHour;
inline constexpr std::time_t kPreviousWebReleaseAgo = 3 * kDay;
inline constexpr std::time_t kComparisonWindow = 90 * kMinute;  // after an event

inline constexpr std::time_t kCheckoutIncidentAgo = kWebReleaseAgo - 12 * kMinute;
inline constexpr std::time_t kWorkerIncidentAgo = kWorkerReleaseAgo - 35 * kMinute;
inline constexpr std::time_t kSearchIncidentAgo = 4 * kDay;

// The checkout tracepoint (3107) started after the release; the sample
// checkout trace is its aggregate.
inline constexpr std::time_t kCheckoutTracepointAgo = 60 * kMinute;
inline constexpr std::time_t kCheckoutTraceAgo = 49 * kMinute;
inline constexpr std::time_t kEarlierCheckoutTraceAgo = 66 * kMinute;
inline constexpr std::time_t kEarliestCheckoutTraceAgo = 89 * kMinute;
inline constexpr std::time_t kProductsTracepointAgo = 26 * kHour;
inline constexpr std::time_t kProductsTraceAgo = kProductsTracepointAgo - 25 * kMinute;
inline constexpr std::time_t kImportTracepointAgo = 4 * kDay;
inline constexpr std::time_t kImportTraceAgo = kImportTracepointAgo - 70 * kMinute;

}  // namespace quillmar::sandbox
