#include "commands/follow_ups.h"

#include "term/quote.h"

namespace quillmar::commands {

std::string quotedCommandLine(const CommandWords& words, FlagQuoting quoting) {
    std::string line;
    bool flagsEnded = false;
    for (const auto& word : words) {
        if (!line.empty()) line += ' ';
        const size_t equals = word.find('=');
        if (quoting == FlagQuoting::ValueOnly && !flagsEnded && word.starts_with("--") && equals != std::string::npos) {
            line += word.substr(0, equals + 1) + shellQuote(word.substr(equals + 1));
        } else {
            line += shellQuote(word);
        }
        if (word == "--") flagsEnded = true;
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
