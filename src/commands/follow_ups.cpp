/*
 * Renders FollowUp lists two ways. printFollowUps writes one dim line per entry using the caller's
 * quoting mode, and followUpWords returns just the word lists, in order, for JSON.
 */
#include "commands/follow_ups.h"


namespace quillmar::commands {

void printFollowUps(Output& out, const std::vector<FollowUp>& followUps, FlagQuoting quoting) {
    for (const auto& followUp : followUps) out.dimLine(followUp.label + ": " + formatCommandLine(followUp.words, quoting));
}

std::vector<CommandWords> followUpWords(const std::vector<FollowUp>& followUps) {
    std::vector<CommandWords> words;
    // The vector is reserved to the input size because each follow-up yields exactly one entry.
    words.reserve(followUps.size());
    for (const auto& followUp : followUps) words.push_back(followUp.words);
    return words;
}

}  // namespace quillmar::commands
