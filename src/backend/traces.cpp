/*
 * Requests trace data for an application and turns the answers into results. traceRequest builds
 * each request path from escaped segments. FetchTraces POSTs a run reference and returns a
 * response whether or not the body decodes. FetchTraceWithBody GETs one trace with span and call
 * limits, decodes it and keeps the raw body, and FetchTrace keeps only the decoded trace. Span and
 * call lookups fetch JSON and refuse answers whose identifying field is empty.
 */
#include "backend/traces.h"

#include "backend/client.h"
#include "backend/http_client.h"
#include "backend/url.h"

namespace quillmar::backend {

namespace {

// GET <endpoint>/apps/api/<org>/<project>/<segments...>, every segment escaped.
Result<http::Request> traceRequest(const GlobalSettings& settings, const Application& application,
                                   std::initializer_list<std::string_view> segments) {
    std::string path;
    // Each segment is escaped before joining with "/", so a "/" inside an ID stays within its
    // segment, e.g. {"trace", "a/b", "span", "1"} gives trace/a%2Fb/span/1.
    for (std::string_view segment : segments) {
        if (!path.empty()) path += '/';
        path += url::escapePathSegment(segment);
    }
    return newApplicationRequest(settings, path, application);
}

}  // namespace

Result<TraceResponse> FetchTraces(const GlobalSettings& settings, const Application& application,
                             const std::string& reference) {
    auto request = traceRequest(settings, application, {"cli-traces"});
    if (!request) return request.error();
    request->method = "POST";
    request->url += "?mode=extended";
    request->headers.emplace_back("Content-Type", "application/json");
    request->body = wire::encode(TraceRequest{reference}) + "\n";

    auto response = http::perform(*request);
    // Only a transport failure becomes an error; the HTTP status is not looked at.
    if (!response) return response.error();
    // The backend answers with something other than a trace list while it is
    // still processing the run: that is "no traces yet", not a failure.
    TraceResponse traces;
    (void)wire::decodeInto(response->body, traces);
    // The decode status is ignored, so a body that is not a trace list still gives a
    // TraceResponse.
    return traces;
}

Result<TraceAndBody> FetchTraceWithBody(const GlobalSettings& settings, const Application& application,
                                   const std::string& traceId, int64_t spanLimit, int64_t callLimit) {
    auto request = traceRequest(settings, application, {"cli-traces", traceId});
    if (!request) return request.error();
    // Both limits are sent as given, with no range check here.
    addQuery(*request, {{"span-limit", std::to_string(spanLimit)}, {"call-limit", std::to_string(callLimit)}});

    auto body = fetchBody(*request, "Trace");
    if (!body) return body.error();
    // The const-reference overload is used so that *body stays intact for the returned pair; the
    // rvalue overload would consume it.
    auto trace = DecodeTraceResponse(*body);
    if (!trace) return trace.error();
    // Trace and body are moved into the result only after decoding has succeeded.
    return TraceAndBody{std::move(*trace), std::move(*body)};
}

Result<Trace> FetchTrace(const GlobalSettings& settings, const Application& application,
                              const std::string& traceId, int64_t spanLimit, int64_t callLimit) {
    // Goes through FetchTraceWithBody and drops the raw body.
    auto result = FetchTraceWithBody(settings, application, traceId, spanLimit, callLimit);
    if (!result) return result.error();
    return std::move(result->trace);
}

namespace {
Result<Trace> traceOf(TraceDetailsResponse& response) {
    // An empty trace Id means the response held no trace summary, even though it decoded.
    if (response.Trace.Id.empty()) return Error{"Trace response did not contain a trace summary"};
    return std::move(response.Trace);
}
}  // namespace

Result<Trace> DecodeTraceResponse(const std::string& body) {
    TraceDetailsResponse response;
    if (auto status = wire::decodeInto(body, response); !status) return status.error();
    return traceOf(response);
}

Result<Trace> DecodeTraceResponse(std::string&& body) {
    TraceDetailsResponse response;
    // The body is moved into the decoder, so callers of this overload must not use their string
    // afterwards.
    if (auto status = wire::decodeBodyInto(std::move(body), response); !status) return status.error();
    return traceOf(response);
}

Result<TraceSpanDetailsResponse> FetchTraceSpan(const GlobalSettings& settings, const Application& application,
                                           const std::string& traceId, const std::string& spanId) {
    // The path is trace/<traceId>/span/<spanId>, under trace rather than cli-traces.
    auto request = traceRequest(settings, application, {"trace", traceId, "span", spanId});
    if (!request) return request.error();
    TraceSpanDetailsResponse response;
    if (auto status = fetchJSON(*request, response, "Trace span"); !status) return status.error();
    // A span without an Id counts as missing details even though the fetch succeeded.
    if (response.Span.Id.empty()) return Error{"Trace span response did not contain span details"};
    return response;
}

Result<TraceCallDetailsResponse> FetchTraceCall(const GlobalSettings& settings, const Application& application,
                                           const std::string& traceId, const std::string& callName) {
    // The call name is one escaped path segment, so a name such as "a/b" is sent as a%2Fb.
    auto request = traceRequest(settings, application, {"trace", traceId, "call", callName});
    if (!request) return request.error();
    TraceCallDetailsResponse response;
    if (auto status = fetchJSON(*request, response, "Trace call"); !status) return status.error();
    if (response.Call.Name.empty()) return Error{"Trace call response did not contain call details"};
    return response;
}

}  // namespace quillmar::backend
