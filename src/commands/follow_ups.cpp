#include "commands/follow_ups.h"

#include "commands/command_line.h"
#include "term/quote.h"

namespace quillmar::commands {

std::string quotedCommandLine(const CommandWords& words, FlagQuoting quoting) {
    if (quoting == FlagQuoting::ValueOnly) return formatCommandLine(words);
    std::string line;
    for (const auto& word : words) {
        if (!line.empty()) line += ' ';
        line += shellQuote(word);
    }
    return line;
}

void printFollowUps(Output& out, const std::vector<FollowUp>& followUps, FlagQuoting quoting) {
    for (const auto& followUp : followUps) out.dimLine(followUp.label + ": " + quotedCommandLine(followUp.words, quoting));
}

std::vector<CommandWords> followUpWords(const std::vector<FollowUp>& followUps) {
    std::vector<CommandWords> words;
    words.reserve(followUps.size());
    for (const auto& followUp : followUps) words.push_back(followUp.words);
    return words;
}

}  // namespace quillmar::commands
