#pragma once
// Runs views and then every follow-up command their documents suggest, as
// a user or an agent would, each with --json.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness.h"

namespace e2e {

struct VisitedView {
    std::vector<std::string> words;  // without the program name and --json
    RunResult result;
    nlohmann::ordered_json document;  // null when the run failed or printed no document
};

// Breadth first from `start`, each command once, at most `limit` runs.
std::vector<VisitedView> walkFollowUps(const TestEnv& env, const std::vector<std::vector<std::string>>& start,
                                       size_t limit);

// The words as one line, for failure messages.
std::string commandLine(const std::vector<std::string>& words);

}  // namespace e2e
