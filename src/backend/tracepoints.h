#pragma once
// The tracepoint endpoints: a page of a project's tracepoints, one
// tracepoint with its retained traces, and creating a tracepoint rule.
#include <cstdint>
#include <string>

#include "backend/settings.h"
#include "backend/tracepoint_records.h"
#include "util/result.h"

namespace quillmar::backend {

struct TracepointQuery {
    std::string Service;        // not sent when empty
    std::string Environment;    // not sent when empty
    int64_t TransactionID = 0;  // 0: every transaction
    bool CallgraphsOnly = false;  // only tracepoints that collected callgraphs
    int64_t Page = 1;
};

// GET tracepoints. Empty service and environment leave the choice to the
// backend; given ones must be echoed, and so must the transaction and the
// callgraph filter.
Result<TracepointList> FetchTracepoints(const GlobalSettings& settings, const Application& application,
                                        const TracepointQuery& query);

// GET tracepoints/<id>, the ID requested exactly as typed. A 404 gives
// "Tracepoint not found".
Result<Tracepoint> FetchTracepoint(const GlobalSettings& settings, const Application& application,
                                   const std::string& id);

// POST tracepoint-rule. The backend reports a rejected rule in the body's
// `status` (its `msg` becomes the error text); an answer that is not a
// tracepoint-rule answer at all is never taken for a created rule.
Result<AddTraceBoostResponse> AddTracepoint(const GlobalSettings& settings, const Application& application,
                                            const AddTracepointRequest& request);

// Both IDs positive and a known status.
Status validateTracepoint(const Tracepoint& tracepoint);

}  // namespace quillmar::backend
