#pragma once
// Flags that several commands declare alike, with one text and one rule each.
#include <string>
#include <vector>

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

// --all: every page of a list in one answer; it excludes --page.
template <class Options>
cli::Flag& declareAll(cli::Declare<Options>& declare) {
    auto& flag = declare.flag(&Options::all, "all", 0, false,
                              "Fetch every page (at most 100) and show all items as one list.");
    declare.command().markMutuallyExclusive({"all", "page"});
    return flag;
}

// --sort KEY and --reverse: the order of the items fetched. Each key's
// natural order (largest, slowest or newest first) is described in `usage`.
template <class Options>
void declareSort(cli::Declare<Options>& declare, const std::vector<std::string>& keys, const std::string& usage) {
    std::string refusal = "--sort must be one of ";
    for (size_t i = 0; i < keys.size(); ++i)
        refusal += (i == 0 ? "" : i + 1 == keys.size() ? ", or " : ", ") + keys[i];
    declare.flag(&Options::sort, "sort", 0, "", usage).oneOf(keys, refusal);
    declare.flag(&Options::reverse, "reverse", 0, false, "Reverse the order --sort gives.");
}

// --minutes: the range of a report or event list, 60 to 1440 minutes.
template <class Options>
cli::Flag& declareMinutes(cli::Declare<Options>& declare, int64_t defaultMinutes, const std::string& usage) {
    return declare.flag(&Options::minutes, "minutes", 0, defaultMinutes, usage)
        .between(60, 1440, "--minutes must be between 60 and 1440");
}

}  // namespace quillmar::commands
