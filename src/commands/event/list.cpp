// `quillmar event list`: releases and markers of a time range, page by page.
#include <cstdio>
#include "commands/layers.h"
#include <fmt/format.h>

#include "backend/events.h"
#include "cli/json_output.h"
#include "commands/common.h"
#include "commands/event/commands.h"
#include "commands/event/json_view.h"
#include "commands/event/view.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "util/time.h"

namespace quillmar::commands {

namespace {

struct EventListFlags {
    int64_t minutes = 0;
    int64_t page = 0;
    std::string end;
    std::string service;
    std::string environment;
};

EventListFlags readEventListFlags(const cli::Invocation& inv) {
    EventListFlags flags{inv.flagInt("minutes"), inv.flagInt("page"), inv.flagString("end"),
                         inv.flagString("service"), inv.flagString("environment")};
    if (!flags.end.empty() && !parseUtcMinutes(flags.end))
        throw cli::NewCommandError(cli::ExitStatus::BadInput, "--end must be a UTC date in YYYY-MM-DD HH:MM format");
    if (flags.minutes < 60 || flags.minutes > 1440)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, "--minutes must be between 60 and 1440");
    if (flags.page <= 0) throw cli::NewCommandError(cli::ExitStatus::BadInput, "--page must be a positive integer");
    return flags;
}

void renderEventList(Output& out, const EventList& list, int64_t minutes) {
    printCommandTitle(out, "Quillmar Events");
    renderIssueFields(out, "", {{"Project", list.Project},
                           {"Environment", list.Environment},
                           {"Service", list.Service == "__all" ? "All" : list.Service}});
    std::string range = list.RangeEnd.empty()
                            ? fmt::format("Events cover the last {}.\n", formatProjectRange(minutes))
                            : fmt::format("Events cover {} ending at {} UTC.\n", formatProjectRange(minutes),
                                          list.RangeEnd);
    out.write(range);
    printCommandSectionTitle(out, "RELEASES AND MARKERS");
    renderEventItems(out, list);
    std::string page = fmt::format("Page {}\n\n", list.Pagination.Page);
    out.write(page);
}

}  // namespace

void listEvents(cli::Invocation& inv) {
    Output& out = inv.out;
    EventListFlags flags = readEventListFlags(inv);
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {resolveOptionalProjectArgument(inv.args), false});

    auto list = FetchEvents(settings, project.application,
                            {flags.service, flags.environment, flags.minutes, flags.page, flags.end});
    if (!list) throw backendFailure(list.error());
    if (cli::jsonRequested(inv)) {
        JsonDocument doc = cli::newJsonDocument(inv);
        writeEventListJson(doc, *list);
        cli::printJson(inv, doc);
        return;
    }
    renderEventList(out, *list, flags.minutes);
}

}  // namespace quillmar::commands
