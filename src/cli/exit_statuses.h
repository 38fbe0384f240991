#pragma once
// The exit statuses of the program, for help --json and the agent skill.
#include <string>
#include <vector>

namespace quillmar::cli {

struct ExitStatusMeaning {
    std::string status;  // "0", "10", or a range such as "1-255"
    std::string meaning;
};

const std::vector<ExitStatusMeaning>& exitStatusTable();

}  // namespace quillmar::cli
