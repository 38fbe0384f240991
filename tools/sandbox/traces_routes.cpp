/*
 * Serves the trace endpoints under kProjectPrefix, whose first two groups give the org and the
 * app: a trace's detailed summary, one span, and one call. Each handler checks the token and the
 * project through requireProject, then resolves the trace through context.traces, which accepts
 * exact IDs or unique prefixes of six or more characters. Each handler answers 404 when the trace,
 * span or call is missing.
 */
#include "traces_routes.h"

#include <httplib.h>

#include <fmt/format.h>

#include "json_response.h"
#include "sandbox_context.h"

namespace quillmar::sandbox {

namespace {

// Falls back to 50 when the parameter is absent or std::stol throws, for example on "x" or on an
// out-of-range value. stol parses a leading number, so "20x" gives 20, and negative values pass
// through.
long limitParam(const httplib::Request& request, const char* name) {
    if (!request.has_param(name)) return 50;
    try {
        return std::stol(request.get_param_value(name));
    } catch (...) {
        return 50;
    }
}

// Checks the token and the project; answers the failure itself.
const SampleApp* requireProject(const SandboxContext& context, const httplib::Request& request,
                                httplib::Response& response) {
    // A null result means the response has already been written.
    if (!requireToken(context, request, response)) return nullptr;
    const SampleApp* app = context.dataset.findApp(request.matches[1].str(), request.matches[2].str());
    if (!app) sendJson(response, 404, {{"error", "Project not found"}});
    return app;
}

}  // namespace

void registerTracesRoutes(httplib::Server& server, const SandboxContext& context) {
    server.Get(std::string(kProjectPrefix) + "/cli-traces/([^/]+)",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   const SampleApp* app = requireProject(context, request, response);
                   if (!app) return;
                   // Short IDs resolve here. Answers carry the full trace->id.
                   const SampleTrace* trace = context.traces->find(request.matches[3].str());
                   if (!trace) {
                       sendJson(response, 404, {{"error", "Trace not found"}});
                       return;
                   }
                   // The limits cut the Markdown tables in the summary.
                   sendJson(response, 200,
                            traceDetailsJson(*trace, context.baseUrlFor(request), app->projectName(),
                                             limitParam(request, "span-limit"), limitParam(request, "call-limit")));
               });

    server.Get(std::string(kProjectPrefix) + "/trace/([^/]+)/span/([^/]+)",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   const SampleApp* app = requireProject(context, request, response);
                   if (!app) return;
                   const SampleTrace* trace = context.traces->find(request.matches[3].str());
                   // A span is found by comparing its JSON "id" to this string, so only spans with
                   // string IDs can match.
                   std::string spanId = request.matches[4].str();
                   if (trace) {
                       for (const auto& span : trace->spans) {
                           if (span["id"] != spanId) continue;
                           sendJson(response, 200,
                                    {{"trace_id", trace->id},
                                     {"ui_url", fmt::format("{}/o/{}/trace/{}/quick?span={}", context.baseUrlFor(request),
                                                            app->projectName(), trace->id, spanId)},
                                     {"span", span}});
                           return;
                       }
                   }
                   sendJson(response, 404, {{"error", "Span not found"}});
               });

    // (.+) lets the call name contain slashes.
    server.Get(std::string(kProjectPrefix) + "/trace/([^/]+)/call/(.+)",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   const SampleApp* app = requireProject(context, request, response);
                   if (!app) return;
                   const SampleTrace* trace = context.traces->find(request.matches[3].str());
                   // findSampleCall also accepts a short class name or doubled namespace
                   // separators, not only the exact name.
                   const nlohmann::json* call = trace ? findSampleCall(*trace, request.matches[4].str()) : nullptr;
                   if (!call) {
                       sendJson(response, 404, {{"error", "Call not found"}});
                       return;
                   }
                   sendJson(response, 200,
                            {{"trace_id", trace->id},
                             {"ui_url", fmt::format("{}/o/{}/trace/{}/callgraph?call={}", context.baseUrlFor(request),
                                                    app->projectName(), trace->id,
                                                    httplib::detail::encode_query_param((*call)["name"].get<std::string>()))},
                             {"call", *call}});
               });
}

}  // namespace quillmar::sandbox
