#pragma once
// Follow-up commands the views suggest, kept as their words: --json prints
// the words, the text views print them as one copy-pasteable line.
#include <string>
#include <vector>

#include "commands/command_line.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

struct FollowUp {
    std::string label;  // what the text view prints before the command, "Next page"
    CommandWords words;
};

// One dim "<label>: <command line>" line per follow-up.
void printFollowUps(Output& out, const std::vector<FollowUp>& followUps, FlagQuoting quoting);

// The words of each follow-up, in order.
std::vector<CommandWords> followUpWords(const std::vector<FollowUp>& followUps);

}  // namespace quillmar::commands
