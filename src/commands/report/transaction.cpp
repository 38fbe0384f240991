// `quillmar transaction`: one transaction's metrics, errors, callgraph
// tracepoints and latest traces.
#include <charconv>

#include "backend/issues.h"
#include "backend/performance.h"
#include "backend/tracepoints.h"
#include "commands/common.h"
#include "commands/report/report.h"
#include "commands/report/transaction_view.h"

namespace quillmar::commands {

namespace {

// Turns the transaction_id argument into a positive number or throws a BadInput command error.
// Example: "+42" yields 42, while "0", "-3", "4x", "" and a value past the int64_t range all
// throw.
int64_t parseTransactionID(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t id = 0;
    // On a parse failure id stays 0. The checks below cover an empty rest, a range error and
    // trailing characters; a minus left after the plus is removed parses as negative and fails the
    // id <= 0 test.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || id <= 0)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, "transaction_id must be a positive integer");
    return id;
}

// Fetches the transaction's metrics over the last `minutes`. A backend failure becomes an
// exception whose not-found text names the transaction and the project.
TransactionReport fetchTransactionReport(const GlobalSettings& settings, const ResolvedApplication& project,
                                         int64_t id, int64_t minutes) {
    auto report = FetchTransactionReport(settings, project.application, id, minutes);
    if (report) return std::move(*report);
    throw backendFailure(report.error(), {.project = project.name,
                                          .missing = notFoundForProject("Transaction", std::to_string(id),
                                                                        project.name)});
}

}  // namespace

// The report is fetched first because its Service and Environment scope the traces, errors and
// tracepoints queries. Any failed fetch throws, so a view is built only when all four fetches
// succeed.
cli::ViewPtr showTransaction(const TransactionReportOptions& options, cli::Context&) {
    const int64_t id = parseTransactionID(options.id);

    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});
    const Application& application = project.application;

    TransactionReport report = fetchTransactionReport(settings, project, id, options.minutes);

    auto traces = FetchTransactionTraces(settings, application, id, report.Service, report.Environment);
    if (!traces) throw backendFailure(traces.error());

    // Asks for errors of every status for this one transaction, within the report's service and
    // environment.
    IssueFilters filters;
    filters.Environment = report.Environment;
    filters.Service = report.Service;
    filters.Status = "all";
    filters.TransactionID = id;
    auto errors = FetchIssues(settings, application, kIssueKindError, filters);
    if (!errors) throw backendFailure(errors.error());

    // Asks only for tracepoints that carry callgraphs, which the view titles as such.
    auto tracepoints = FetchTracepoints(settings, application,
                                        {.Service = report.Service, .Environment = report.Environment,
                                         .TransactionID = id, .CallgraphsOnly = true});
    if (!tracepoints) throw backendFailure(tracepoints.error());

    // The page takes ownership of the fetched data. Only the issue list is kept from the errors
    // result, and only the tracepoint list from the tracepoints result.
    return transactionReportView({.report = std::move(report),
                                  .traces = std::move(*traces),
                                  .errors = std::move(errors->Issues),
                                  .tracepoints = std::move(tracepoints->Tracepoints)});
}

}  // namespace quillmar::commands
