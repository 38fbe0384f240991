#pragma once
// Shell completion: the `completion` command printing one script per shell,
// and the hidden `__complete` command those scripts call. Its answer is one
// candidate per line ("word" or "word<TAB>description"), active-help lines
// ("_activeHelp_ message"), and a last line ":<directive>".
#include <string>
#include <vector>

#include "cli/command.h"

namespace quillmar::cli {

enum CompletionDirective : unsigned {
    kDirectiveDefault = 0,    // the shell may fall back to file names
    kDirectiveError = 1,
    kDirectiveNoSpace = 2,
    kDirectiveNoFileComp = 4,
};

inline constexpr const char* kCompleteCommandName = "__complete";
inline constexpr const char* kActiveHelpMarker = "_activeHelp_ ";

// Completes the last of `words` (the command line after the program name).
Completion completeWords(Command& root, const std::vector<std::string>& words);
std::string formatCompletion(const Completion& completion);

void addCompletionCommand(Command& root);

}  // namespace quillmar::cli
