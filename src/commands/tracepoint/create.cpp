// `quillmar tracepoint create`: a rule that raises trace sampling for one
// transaction for a while.
#include <algorithm>
#include "commands/layers.h"
#include <cstdio>
#include <fmt/format.h>
#include <vector>

#include "backend/tracepoints.h"
#include "backend/url.h"
#include "cli/completion.h"
#include "cli/json_output.h"
#include "commands/common.h"
#include "commands/tracepoint/commands.h"
#include "commands/tracepoint/json_view.h"

namespace quillmar::commands {

namespace {

// Unknown names fall back to collecting until the first callgraph.
int64_t callgraphDurationCode(const std::string& name) {
    if (name == "short") return 1;
    if (name == "full") return 2;
    return 0;
}

wire::List<TracepointAnnotation> requestAnnotations(const cli::Invocation& inv) {
    wire::List<TracepointAnnotation> annotations;
    const std::pair<const char*, const char*> textFilters[] = {
        {"http.method", "http-method"}, {"http.host", "http-host"}, {"http.url", "http-url"}};
    for (const auto& [name, flag] : textFilters)
        if (inv.flagChanged(flag)) annotations.push_back({name, inv.flagString(flag)});
    if (inv.flagInt("http-code") > 0) annotations.push_back({"http.status", std::to_string(inv.flagInt("http-code"))});
    return annotations;
}

AddTracepointRequest tracepointRequest(const cli::Invocation& inv) {
    AddTracepointRequest request;
    request.Transaction = inv.args[1];
    request.Environment = inv.flagString("environment");
    request.Service = inv.flagString("service");
    request.Duration = inv.flagInt("duration-minutes");
    request.FilterThresholdMs = inv.flagInt("min-response-time-ms");
    request.FilterThresholdMemoryMb = inv.flagInt("min-memory-usage-mb");
    request.NotifyOnCompletion = !inv.flagBool("disable-notification");
    request.EnableCallgraph = inv.flagBool("enable-callgraph");
    request.CallgraphDuration = callgraphDurationCode(inv.flagString("callgraph-duration"));
    request.Annotations = requestAnnotations(inv);
    return request;
}

// Where the new tracepoint's traces can be seen.
struct CreatedTracepointLinks {
    std::string summary;
    std::string traces;
};

CreatedTracepointLinks createdTracepointLinks(const GlobalSettings& settings, const Application& application,
                                              const AddTraceBoostResponse& created) {
    const std::string projectURL = settings.Endpoint() + "/o/" + url::escapePathSegment(application.Organization) +
                                   "/" + url::escapePathSegment(application.Name);
    return {projectURL + "/traces/boosts", projectURL + "/traces?cid=" + created.ReferenceId};
}

void printTracepointCreated(Output& out, const CreatedTracepointLinks& links) {
    std::string rendered = "New Tracepoint created!\n\n";
    rendered += "It can take a few minutes until the tracepoint configuration is synchronized to all active servers.\n";
    rendered += "You can then see traces collected for this tracepoint inside Quillmar:\n\n";
    rendered += "   Summary: " + links.summary + "\n";
    rendered += "   Traces: " + links.traces + "\n";
    out.write(rendered);
}

}  // namespace

void createTracepoint(cli::Invocation& inv) {
    const bool json = cli::jsonRequested(inv);
    Output dropped;  // the import hints are for people: a JSON run only reports the error
    Output& hints = json ? dropped : inv.out;
    GlobalSettings settings = loadSettingsWithNotice(hints, SettingsNotice::RunningTraces);
    const Application& application = requireConfiguredProject(hints, settings, inv.args[0], "Failed to fetch application settings");

    auto created = AddTracepoint(settings, application, tracepointRequest(inv));
    if (!created) throw cli::NewCommandError(cli::ExitStatus::BadInput, created.errorText());
    const CreatedTracepointLinks links = createdTracepointLinks(settings, application, *created);
    if (json) {
        JsonDocument doc = cli::newJsonDocument(inv);
        writeCreatedTracepointJson(doc, *created, links.summary, links.traces);
        cli::printJson(inv, doc);
        return;
    }
    printTracepointCreated(inv.out, links);
}

cli::Completion completeTracepointCreate(cli::Invocation& inv, const std::string&) {
    cli::Completion completion;
    completion.directive = cli::kDirectiveNoFileComp;
    if (inv.args.empty()) {
        completion.candidates = completeProjectNames();
    } else if (inv.args.size() == 1) {
        completion.activeHelp.push_back(kTracepointTransactionActiveHelp);
    }
    return completion;
}

}  // namespace quillmar::commands
