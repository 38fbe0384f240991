#include "cli/completion.h"

#include <cstdio>

namespace quillmar::cli {

void addCompletionCommand(Command& root) {
    auto completion = std::make_unique<Command>("completion", "Generate the autocompletion script for the specified shell");
    completion->longText =
        "Generate the autocompletion script for quillmar for the specified shell.\n"
        "See each sub-command's help for details on how to use the generated script.\n";
    completion->args = ArgsRule::none();
    for (const char* shell : {"bash", "fish", "powershell", "zsh"}) {
        Command& sub = completion->addCommand(shell, std::string("Generate the autocompletion script for ") + shell);
        sub.args = ArgsRule::none();
        sub.handler = [](Invocation&) {};
    }
    root.addCommand(std::move(completion));
}

}  // namespace quillmar::cli
