// `quillmar error`, `non-fatal` and `slow-sql`: list and show issue groups.
// The three families share one declaration and one implementation; a family
// only fixes its words, help texts and run functions (issue.h).
#include <memory>
#include <string>

#include "backend/issue_records.h"
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/issue/issue.h"
#include "commands/issue/list_view.h"
#include "commands/issue/rendering.h"
#include "commands/issue/show_view.h"
#include "commands/layers.h"
#include "commands/registry.h"
#include "commands/shared_flags.h"
#include "term/formats.h"

namespace quillmar::commands {

namespace {

// Holds everything that sets one issue family apart: the words and help texts of its group, list
// and show commands, two switches for extra list options, its place in the root help, and the
// renderer for list JSON. Only registerIssueGroupCommands fills these, once per family.
struct IssueFamily {
    std::string command;      // "error"
    std::string alias;        // "errors"
    std::string plural;       // "errors", as the flag help texts say it
    std::string statusNoun;   // "Error", as the --status help says it
    std::string idPlaceholder;  // "error_id"
    std::string exampleID;      // "ERROR_ID"
    // The one-line short help of the group, list and show commands, passed to their cli::Command
    // constructors.
    std::string groupShort, listShort, showShort;
    std::string groupSummary;  // first paragraph of the group's help
    std::string listSummary;   // first paragraph of the list's help
    std::string showSubject;   // "message" or "query"
    // Adds the --level flag to list, and a --level line to the examples.
    bool hasLevel = false;
    bool hasQueryTime = false;  // slow SQL: --sort query-time
    int helpOrder = 0;  // place in the root help
    // Not owned. The list command's JSON writer dereferences it without a check, so it must be set
    // and must outlive the command tree.
    const issueRendering* rendering = nullptr;
};

using ListRun = cli::ViewPtr (*)(const IssueListOptions&, cli::Context&);
using ShowRun = cli::ViewPtr (*)(const IssueShowOptions&, cli::Context&);

// Builds the list examples one per line, each starting with the same call. The --level line
// appears only for families with hasLevel, so error gets four lines and non-fatal gets five, the
// last line without a trailing newline.
std::string listExamples(const IssueFamily& family) {
    const std::string call = "quillmar " + family.command + " list acme/myproject42";
    std::string examples = call + "\n" + call + " --environment=production --service=web\n" + call +
                           " --transaction=123\n";
    if (family.hasLevel) examples += call + " --level=warning\n";
    return examples + call + " --status=resolved --page=2";
}

std::unique_ptr<cli::Command> newListCommand(const IssueFamily& family, ListRun run) {
    auto list = std::make_unique<cli::Command>("list [project_name]", family.listShort);
    // The long help is the family's summary followed by a paragraph, shared by all families, about
    // defaults and the project fallback.
    list->longText = family.listSummary +
                     "\n\n"
                     "The default status is open and the default page is 1. --status=all includes\n"
                     "open, resolved, and ignored groups, and --transaction limits the results to\n"
                     "one transaction. Without project_name, the configured repository or global\n"
                     "default project is used.";
    list->example = listExamples(family);
    cli::Declare<IssueListOptions> declare(*list);
    declare.argument(&IssueListOptions::project, "project_name", cli::Presence::Optional);
    // Declared first: the level is checked before any other flag.
    if (family.hasLevel)
        declare.flag(&IssueListOptions::level, "level", 0, "", "Non-fatal level: warning, notice, or deprecated.")
            .oneOf({"warning", "notice", "deprecated", "deprecation"},
                   "--level must be one of warning, notice, deprecated, or deprecation");
    declare.flag(&IssueListOptions::environment, "environment", 'e', "",
                 "Environment to list " + family.plural + " for. Defaults to the project's configured environment.");
    // The service default is kAllServices, so leaving out --service lists every service.
    declare.flag(&IssueListOptions::service, "service", 's', std::string(kAllServices),
                 "Service to list " + family.plural + " for. Defaults to all services.");
    // --status defaults to open and only accepts the words of kIssueStatusFilters.
    declare.flag(&IssueListOptions::status, "status", 0, "open",
                 family.statusNoun + " status: open, resolved, ignored, or all.")
        .oneOf(cli::words(kIssueStatusFilters), "--status must be one of open, resolved, ignored, or all");
    declarePage(declare);
    declare.flag(&IssueListOptions::transaction, "transaction", 0, "",
                 "Transaction ID to filter " + family.plural + " by.");
    declareAll(declare);
    // Sort keys start from the shared set, and slow SQL adds query-time. The usage text names the
    // keys by hand, so it must be edited whenever kIssueSortKeys changes.
    std::vector<std::string> sortKeys = kIssueSortKeys;
    std::string sortUsage = "Order by occurrences, since-release (occurrences since the last release)";
    if (family.hasQueryTime) {
        sortKeys.push_back(kQueryTimeSortKey);
        sortUsage += ", last-seen, or query-time";
    } else {
        sortUsage += ", or last-seen";
    }
    // For error the text reads "Order by occurrences, since-release (occurrences since the last
    // release), or last-seen: largest, newest or slowest first."
    declareSort(declare, sortKeys, sortUsage + ": largest, newest or slowest first.");
    // Captures only the rendering pointer. The family is a reference to an argument that may be a
    // temporary, as in registerIssueGroupCommands, and it would not outlive registration.
    declare.json<IssueList>([rendering = family.rendering](JsonDocument& document, const IssueList& shown) {
        writeIssueListJson(document, shown, *rendering);
    });
    declare.run(run);
    return list;
}

std::unique_ptr<cli::Command> newShowCommand(const IssueFamily& family, ShowRun run) {
    // The usage reads e.g. "show [project_name] <error_id>"; the ID is required and follows the
    // optional project.
    auto show = std::make_unique<cli::Command>("show [project_name] <" + family.idPlaceholder + ">", family.showShort);
    show->longText = "Show the aggregate group data and the latest occurrence across all environments\n"
                     "and services: its " + family.showSubject + ", stack trace, transaction and context annotations.\n"
                     "A compact histogram shows the occurrence distribution over the error-retention\n"
                     "period included with the project's license.\n"
                     "\n"
                     "Without project_name, the configured repository or global default project is\n"
                     "used. IDs are opaque and may contain slashes.";
    show->example = "quillmar " + family.command + " show acme/myproject42 " + family.exampleID;
    cli::Declare<IssueShowOptions> declare(*show);
    declare.argument(&IssueShowOptions::project, "project_name", cli::Presence::Optional);
    declare.argument(&IssueShowOptions::id, family.idPlaceholder, cli::Presence::Required);
    // Detail JSON uses one writer for every family; unlike list, no family renderer is bound here.
    declare.json(writeIssueDetailsJson);
    declare.run(run);
    return show;
}

void registerFamily(cli::Command& root, const IssueFamily& family, ListRun list, ShowRun show) {
    // The group command carries the family word and its plural alias, e.g. "error" and "errors".
    auto group = std::make_unique<cli::Command>(family.command, family.groupShort);
    group->aliases = {family.alias};
    group->longText = family.groupSummary +
                      "\n\n"
                      "Inspection is read-only. When listing, the environment and service filters\n"
                      "default to the selected project's configured environment and all services.";
    // ArgsRule::any places no limit on the group's own arguments.
    group->args = cli::ArgsRule::any();
    group->addCommand(newListCommand(family, list));
    group->addCommand(newShowCommand(family, show));
    // Ownership of the group, with list and show inside it, moves to the root, filed under the
    // core help group at helpOrder.
    cli::addRootCommand(root, cli::HelpGroup::Core, family.helpOrder, std::move(group));
}

}  // namespace

// Registers the three families in a fixed order. Their help orders 31, 32 and 33 give them this
// same relative order in the root help.
void registerIssueGroupCommands(cli::Command& root) {
    registerFamily(root,
                   {.command = "error",
                    .alias = "errors",
                    .plural = "errors",
                    .statusNoun = "Error",
                    .idPlaceholder = "error_id",
                    .exampleID = "ERROR_ID",
                    .groupShort = "Inspect grouped application errors",
                    .listShort = "List grouped application errors",
                    .showShort = "Show an error group and its latest occurrence",
                    .groupSummary = "List fatal error groups and inspect the latest occurrence of a group.",
                    .listSummary = "List fatal error groups for an environment and service.",
                    .showSubject = "message",
                    .helpOrder = 31,
                    .rendering = &errorRendering},
                   listErrors, showError);
    // Non-fatal is the only family with hasLevel, so only its list command has --level.
    registerFamily(root,
                   {.command = "non-fatal",
                    .alias = "non-fatals",
                    .plural = "non-fatals",
                    .statusNoun = "Non-fatal",
                    .idPlaceholder = "non_fatal_id",
                    .exampleID = "NON_FATAL_ID",
                    .groupShort = "Inspect grouped non-fatal application errors",
                    .listShort = "List grouped non-fatal application errors",
                    .showShort = "Show a non-fatal group and its latest occurrence",
                    .groupSummary = "List non-fatal error groups and inspect the latest occurrence of a group.",
                    .listSummary = "List warning, notice, and deprecation groups for an environment and service.",
                    .showSubject = "message",
                    .hasLevel = true,
                    .helpOrder = 32,
                    .rendering = &nonFatalRendering},
                   listNonFatals, showNonFatal);
    // Only slow SQL sets hasQueryTime, which adds the query-time sort key, and its show help
    // speaks of the query instead of the message.
    registerFamily(root,
                   {.command = "slow-sql",
                    .alias = "slow-sqls",
                    .plural = "slow SQLs",
                    .statusNoun = "Slow SQL",
                    .idPlaceholder = "slow_sql_id",
                    .exampleID = "SLOW_SQL_ID",
                    .groupShort = "Inspect grouped slow SQL queries",
                    .listShort = "List grouped slow SQL queries",
                    .showShort = "Show a slow SQL group and its latest occurrence",
                    .groupSummary = "List slow SQL groups and inspect the latest occurrence of a group.",
                    .listSummary = "List slow SQL groups for an environment and service.",
                    .showSubject = "query",
                    .hasQueryTime = true,
                    .helpOrder = 33,
                    .rendering = &slowSQLRendering},
                   listSlowSQLs, showSlowSQL);
}

}  // namespace quillmar::commands
