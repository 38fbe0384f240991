#include "commands/command_line.h"

#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

std::string formatCommandLine(const term::CommandWords& words) {
    std::string line;
    bool afterOptions = false;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        const size_t equals = word.find('=');
        if (!afterOptions && startsWith(word, "--") && equals != std::string::npos) {
            line += word.substr(0, equals + 1) + shellQuote(word.substr(equals + 1));
        } else {
            line += shellQuote(word);
        }
        if (word == "--") afterOptions = true;
    }
    return line;
}

}  // namespace quillmar::commands
