#pragma once
// Text forms of event values shared by the list and detail views.
#include <string>

#include "commands/layers.h"

namespace quillmar::commands {

// The event's date with " UTC", or "n/a" when it is blank.
std::string formatEventDate(const std::string& date);

// "All" for an empty service or "__all", else the service.
std::string formatEventService(const std::string& service);

}  // namespace quillmar::commands
