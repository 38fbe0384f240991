#pragma once
// OpenTelemetry trace and span IDs derived from the trace's own IDs: the same
// trace always exports with the same IDs, so that sending it again updates
// rather than duplicates it in a collector. Lower-case hex, never all zeros.
#include <string>
#include <string_view>

namespace quillmar::traceexport {

// 16 bytes (32 hex digits) from the trace ID.
std::string otlpTraceId(std::string_view traceId);

// 8 bytes (16 hex digits) from the trace ID and a span key (the span ID; an
// empty key names the span of the whole trace).
std::string otlpSpanId(std::string_view traceId, std::string_view spanKey);

}  // namespace quillmar::traceexport
