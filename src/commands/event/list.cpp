// `quillmar event list`: releases and markers of a time range, page by page.
#include "backend/every_page.h"
#include "backend/events.h"
#include "commands/common.h"
#include "commands/event/event.h"
#include "commands/event/list_view.h"
#include "commands/list_order.h"

namespace quillmar::commands {

cli::ViewPtr listEvents(const EventListOptions& options, cli::Context&) {
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    // Later pages keep to the range end the first one was given, so that
    // "now" does not move while the pages are read.
    std::string end = options.end;
    auto fetchPage = [&](int64_t page) {
        auto list = FetchEvents(settings, project.application,
                                {options.service, options.environment, options.minutes, page, end});
        if (list && end.empty()) end = list->RangeEnd;
        return list;
    };
    auto list = options.all ? fetchPagesWhileMore<EventList>(fetchPage, &EventList::Events) : fetchPage(options.page);
    if (!list) throw backendFailure(list.error());
    list->EveryPage = options.all || (options.page == 1 && !list->Pagination.HasMore);
    // Event dates are UTC texts of one fixed form.
    if (options.sort == "date")
        orderBy(list->Events, [](const EventDetails& event) { return event.EventDate; }, options.reverse);
    return eventListView(std::move(*list));
}

}  // namespace quillmar::commands
