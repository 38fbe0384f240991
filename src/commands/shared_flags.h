#pragma once
// Flags that several commands declare alike, with one text and one rule each.
#include <string>

#include "cli/declare.h"

namespace quillmar::commands {

// --environment/-e and --service/-s of a list of `items` ("incidents"), both
// defaulting to the project's configured ones.
template <class Options>
void declareListFilters(cli::Declare<Options>& declare, const std::string& items) {
    declare.flag(&Options::environment, "environment", 'e', "",
                 "Environment to list " + items + " for. Defaults to the project's configured environment.");
    declare.flag(&Options::service, "service", 's', "",
                 "Service to list " + items + " for. Defaults to the project's configured service.");
}

// --page: a page of a list, 1 or greater.
template <class Options>
cli::Flag& declarePage(cli::Declare<Options>& declare, const std::string& usage = "Result page (1 or greater).") {
    return declare.flag(&Options::page, "page", 0, 1, usage).between(1, std::nullopt, "--page must be a positive integer");
}

// --minutes: the range of a report or event list, 60 to 1440 minutes.
template <class Options>
cli::Flag& declareMinutes(cli::Declare<Options>& declare, int64_t defaultMinutes, const std::string& usage) {
    return declare.flag(&Options::minutes, "minutes", 0, defaultMinutes, usage)
        .between(60, 1440, "--minutes must be between 60 and 1440");
}

}  // namespace quillmar::commands
