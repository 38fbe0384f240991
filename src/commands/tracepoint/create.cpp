// `quillmar tracepoint create`: a rule that raises trace sampling for one
// transaction for a while.
#include "backend/tracepoints.h"
#include "backend/url.h"
#include "cli/completion.h"
#include "commands/common.h"
#include "commands/tracepoint/create_view.h"
#include "commands/tracepoint/tracepoint.h"

namespace quillmar::commands {

namespace {

// Unknown names fall back to collecting until the first callgraph.
int64_t callgraphDurationCode(const std::string& name) {
    // For example "short" gives 1, "full" gives 2, and "until-first" or any other text gives 0.
    if (name == "short") return 1;
    if (name == "full") return 2;
    return 0;
}

// Builds filters in a fixed order: method, host and URL, then status. For example
// --http-method=POST --http-code=404 give [{http.method, POST}, {http.status, "404"}].
wire::List<TracepointAnnotation> tracepointRequestAnnotations(const TracepointCreateOptions& options) {
    wire::List<TracepointAnnotation> annotations;
    // The table holds pointers to the optionals, so one loop handles all three text flags.
    const std::pair<const char*, const std::optional<std::string>*> textFilters[] = {
        {"http.method", &options.httpMethod}, {"http.host", &options.httpHost}, {"http.url", &options.httpUrl}};
    for (const auto& [name, value] : textFilters)
        if (*value) annotations.push_back({name, **value});
    if (options.httpCode > 0) annotations.push_back({"http.status", std::to_string(options.httpCode)});
    return annotations;
}

// Copies the options into the request field by field; only notification, callgraph duration and
// annotations are transformed on the way.
AddTracepointRequest tracepointRequest(const TracepointCreateOptions& options) {
    AddTracepointRequest request;
    request.Transaction = options.transaction;
    request.Environment = options.environment;
    request.Service = options.service;
    request.Duration = options.durationMinutes;
    request.FilterThresholdMs = options.minResponseTimeMs;
    request.FilterThresholdMemoryMb = options.minMemoryUsageMb;
    request.NotifyOnCompletion = !options.disableNotification;
    request.EnableCallgraph = options.enableCallgraph;
    request.CallgraphDuration = callgraphDurationCode(options.callgraphDuration);
    request.Annotations = tracepointRequestAnnotations(options);
    return request;
}

}  // namespace

cli::ViewPtr createTracepoint(const TracepointCreateOptions& options, cli::Context& context) {
    // The import hints and the project listing go to the context's output:
    // with --json they are left out and only the error is reported.
    GlobalSettings settings = loadSettingsWithNotice(context.out, SettingsNotice::RunningTraces);
    // Reports to the context's output when the project cannot be resolved or its application
    // settings cannot be fetched.
    const Application& application =
        requireConfiguredProject(context.out, settings, options.project, "Failed to fetch application settings");

    auto created = AddTracepoint(settings, application, tracepointRequest(options));
    // A failed request stops the command with the BadInput exit status and the backend's error
    // text.
    if (!created) throw cli::NewCommandError(cli::ExitStatus::BadInput, created.errorText());
    // The organization and the application name are each escaped as a path segment; the
    // ReferenceId on the next line is appended to the query as is.
    const std::string projectUrl = settings.Endpoint() + "/o/" + url::escapePathSegment(application.Organization) +
                                   "/" + url::escapePathSegment(application.Name);
    std::string tracesUrl = projectUrl + "/traces?cid=" + created->ReferenceId;
    // The summary link goes to the project's boosts page, and the traces link filters the traces
    // by the new reference ID.
    return createdTracepointView({.created = std::move(*created),
                                  .summaryUrl = projectUrl + "/traces/boosts",
                                  .tracesUrl = std::move(tracesUrl)});
}

// The completion never offers file names. With no argument typed yet it lists project names, after
// one it shows only the hint text, and after two or more it offers nothing.
cli::Completion completeTracepointCreate(const std::vector<std::string>& args, const std::string&) {
    cli::Completion completion;
    completion.directive = cli::kDirectiveNoFileComp;
    if (args.empty()) {
        completion.candidates = completeProjectNames();
    } else if (args.size() == 1) {
        completion.activeHelp.push_back("You must specify a transaction name");
    }
    return completion;
}

}  // namespace quillmar::commands
