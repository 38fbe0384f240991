/*
 * Joins the words of a follow-up command into one printable shell line, quoting each word with
 * shellQuote.
 */
#include "commands/command_line.h"

#include "term/quote.h"

namespace quillmar::commands {

std::string formatCommandLine(const term::CommandWords& words, FlagQuoting quoting) {
    std::string line;
    // WholeWord starts as if options had already ended, so no word is ever split at '='.
    bool optionsEnded = quoting == FlagQuoting::WholeWord;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        const size_t equals = word.find('=');
        // For example, "--service=a b" keeps "--service=" bare and quotes only "a b".
        if (!optionsEnded && word.starts_with("--") && equals != std::string::npos) {
            line.append(word, 0, equals + 1);
            line += shellQuote(std::string_view(word).substr(equals + 1));
        } else {
            line += shellQuote(word);
        }
        // Checked only after the word is written, so "--" itself is quoted as a whole and only the
        // words after it count as arguments.
        if (word == "--") optionsEnded = true;
    }
    return line;
}

}  // namespace quillmar::commands
