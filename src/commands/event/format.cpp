/*
 * Formats event dates and services for the list and detail views. A whitespace-only date counts as
 * blank and becomes n/a.
 */
#include "commands/event/format.h"

#include "term/formats.h"

#include "util/strings.h"

namespace quillmar::commands {

std::string formatEventDate(const std::string& date) {
    if (trimSpace(date).empty()) return "n/a";
    return date + " UTC";
}

std::string formatEventService(const std::string& service) {
    return service.empty() ? "All" : formatServiceFilter(service);
}

}  // namespace quillmar::commands
