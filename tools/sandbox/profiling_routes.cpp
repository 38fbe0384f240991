/*
 * Hands the CLI a reference and session for a profiling run, lets a sample page mark that run as
 * profiled when a request carries both, and then returns the run's trace. The three handlers share
 * one table behind a mutex, so the order of calls matters. The CLI first obtains the hash, then
 * loads the page with its headers, then asks for traces. Asking before the page was reached
 * returns an empty list.
 */
#include "profiling_routes.h"

#include <httplib.h>

#include <map>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "json_response.h"
#include "sandbox_context.h"
#include "trace_data.h"

namespace quillmar::sandbox {

namespace {

// The state of one issued reference, stored in the table below under that reference.
struct issuedHash {
    std::string session;
    bool profiled = false;  // the page saw the matching hand-off headers
    std::string traceId;    // the run's trace, once the CLI asked for it
};

// The references handed out, shared by the handlers of all server threads.
struct profilingRuns {
    std::mutex mutex;
    std::map<std::string, issuedHash> byReference;
    // Counts the hashes issued; each new reference and session embeds the next number.
    int issued = 0;
};

}  // namespace

void registerProfilingRoutes(httplib::Server& server, const SandboxContext& context) {
    // Shared ownership lets every handler keep the table alive after this function returns.
    auto runs = std::make_shared<profilingRuns>();

    server.Post(std::string(kProjectPrefix) + "/cli-profiling-hash",
                [&context, runs](const httplib::Request& request, httplib::Response& response) {
                    if (!requireToken(context, request, response)) return;
                    if (!context.dataset.findApp(request.matches[1].str(), request.matches[2].str())) {
                        sendJson(response, 404, {{"error", "Project not found"}});
                        return;
                    }
                    std::lock_guard lock(runs->mutex);
                    // Numbering under the lock keeps references unique across threads; e.g. the
                    // third call gets sandbox-session-3 and a reference whose last twelve digits
                    // are 000000000003.
                    int number = ++runs->issued;
                    std::string reference = fmt::format("7c1e0b5a-0000-4000-8000-{:012d}", number);
                    std::string session = fmt::format("sandbox-session-{}", number);
                    runs->byReference[reference] = issuedHash{session, false, ""};
                    sendJson(response, 200, {{"session", session}, {"uuid", reference}});
                });

    // The page is served the same way to every request; a run is marked profiled only when both
    // headers match one issued reference and its session, and any mismatch changes nothing.
    server.Get(kProfiledPagePath, [runs](const httplib::Request& request, httplib::Response& response) {
        std::string reference = request.get_header_value("X-QUILLMAR-REF");
        std::string session = request.get_header_value("X-QUILLMAR-PROFILER");
        {
            std::lock_guard lock(runs->mutex);
            auto run = runs->byReference.find(reference);
            if (run != runs->byReference.end() && run->second.session == session) run->second.profiled = true;
        }
        response.set_content("<html><body><h1>Checkout</h1><p>12 items, total 239.88 EUR</p></body></html>\n",
                             "text/html");
    });

    // Issued references answer with no trace until their run reached the
    // page, then with the run's own trace; unknown references have none.
    server.Post(std::string(kProjectPrefix) + "/cli-traces",
                [&context, runs](const httplib::Request& request, httplib::Response& response) {
                    if (!requireToken(context, request, response)) return;
                    const SampleApp* app =
                        context.dataset.findApp(request.matches[1].str(), request.matches[2].str());
                    if (!app) {
                        sendJson(response, 404, {{"error", "Project not found"}});
                        return;
                    }
                    auto body = nlohmann::json::parse(request.body, nullptr, false);
                    // Parsing without exceptions turns invalid JSON into a discarded value, which
                    // fails this object check and gets the same 400.
                    if (!body.is_object() || !body.contains("ref") || !body["ref"].is_string()) {
                        sendJson(response, 400, {{"error", "Missing ref"}});
                        return;
                    }
                    const SampleTrace* trace = nullptr;
                    {
                        std::lock_guard lock(runs->mutex);
                        auto run = runs->byReference.find(body["ref"].get<std::string>());
                        if (run != runs->byReference.end() && run->second.profiled) {
                            // The first request for a profiled run adds its trace and stores the
                            // id, so later requests return that same trace instead of adding
                            // another.
                            if (run->second.traceId.empty())
                                run->second.traceId = context.traces->addProfiledCheckout().id;
                            trace = context.traces->find(run->second.traceId);
                        }
                    }
                    nlohmann::json traces = nlohmann::json::array();
                    // Unknown references and runs that have not reached the page still answer 200
                    // with an empty list.
                    if (trace)
                        traces.push_back(
                            traceDetailsJson(*trace, context.baseUrlFor(request), app->projectName(), 50, 50)["trace"]);
                    sendJson(response, 200, {{"traces", traces}});
                });
}

}  // namespace quillmar::sandbox
