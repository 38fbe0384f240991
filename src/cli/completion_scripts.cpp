/*
 * Pairs each supported shell's help text for `completion <shell>` with that shell's completion
 * script body. The bodies are declared here as external string views, so they come from another
 * translation unit and are copied into strings when the list is first built. completionScripts
 * returns the same list on every call, and addCompletionCommand turns each entry into one
 * subcommand.
 */
#include "cli/completion_scripts.h"

#include <string_view>

namespace quillmar {
// These bodies must be defined with exactly these names in namespace quillmar, or linking fails.
extern const std::string_view bashCompletionScript;
extern const std::string_view zshCompletionScript;
extern const std::string_view fishCompletionScript;
extern const std::string_view powershellCompletionScript;
}  // namespace quillmar

namespace quillmar::cli {

const std::vector<CompletionScript>& completionScripts() {
    // A function-local static: built once on first call (initialization is thread-safe since
    // C++11) and shared afterwards. Entries stay in shell-name order (bash, fish, powershell,
    // zsh), the order in which subcommands are added.
    static const std::vector<CompletionScript> scripts = {
        {"bash",
         "Generate the autocompletion script for the bash shell.\n\n"
         "To load completions in your current shell session:\n\n"
         "\tsource <(quillmar completion bash)\n\n"
         "To load completions for every new session, execute once:\n\n"
         "\tquillmar completion bash > /etc/bash_completion.d/quillmar\n\n"
         "You will need to start a new shell for this setup to take effect.",
         std::string(bashCompletionScript)},
        {"fish",
         "Generate the autocompletion script for the fish shell.\n\n"
         "To load completions in your current shell session:\n\n"
         "\tquillmar completion fish | source\n\n"
         "To load completions for every new session, execute once:\n\n"
         "\tquillmar completion fish > ~/.config/fish/completions/quillmar.fish\n\n"
         "You will need to start a new shell for this setup to take effect.",
         std::string(fishCompletionScript)},
        {"powershell",
         "Generate the autocompletion script for powershell.\n\n"
         "To load completions in your current shell session:\n\n"
         "\tquillmar completion powershell | Out-String | Invoke-Expression\n\n"
         "To load completions for every new session, add the output of the above command\n"
         "to your powershell profile.",
         std::string(powershellCompletionScript)},
        {"zsh",
         "Generate the autocompletion script for the zsh shell.\n\n"
         "If shell completion is not already enabled in your environment you will need\n"
         "to enable it.  You can execute the following once:\n\n"
         "\techo \"autoload -U compinit; compinit\" >> ~/.zshrc\n\n"
         "To load completions in your current shell session:\n\n"
         "\tsource <(quillmar completion zsh)\n\n"
         "To load completions for every new session, execute once:\n\n"
         "\tquillmar completion zsh > \"${fpath[1]}/_quillmar\"\n\n"
         "You will need to start a new shell for this setup to take effect.",
         std::string(zshCompletionScript)},
    };
    return scripts;
}

}  // namespace quillmar::cli
