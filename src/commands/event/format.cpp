#include "commands/event/format.h"

#include "util/strings.h"

namespace quillmar::commands {

std::string formatEventDate(const std::string& date) {
    if (trimSpace(date).empty()) return "n/a";
    return date + " UTC";
}

std::string formatEventService(const std::string& service) {
    if (service.empty() || service == "__all") return "All";
    return service;
}

}  // namespace quillmar::commands
