#pragma once
// The root help and the per-command help.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command.h"
#include "term/output.h"

namespace quillmar::cli {

struct HelpSection {
    std::string title;
    std::vector<Command*> commands;
};

// The root help's title and usage line.
inline constexpr const char* kProgramTitle = "Analyze PHP performance with the Quillmar CLI";
inline constexpr const char* kRootUsage = "quillmar <command> [<args>...]";

struct EnvironmentVariable {
    std::string name;
    std::string description;
};
// The variables the root help lists, for a non-interactive setup.
const std::vector<EnvironmentVariable>& environmentVariables();
// The command lines the root help shows as examples, without the prompt.
const std::vector<std::string>& rootExamples();

// Order from the "quillmar.help.order" annotation, 1000000 without one.
int commandOrder(const Command& command);
std::vector<Command*> sortCommands(std::vector<Command*> commands);
std::vector<Command*> visibleCommands(const Command& parent);
// GETTING STARTED comes first until settings have been imported.
std::vector<HelpSection> buildRootHelpSections(Command& root);
std::vector<HelpSection> buildRootHelpSections(const Command& root, bool gettingStartedFirst);

std::vector<std::string> wrapText(const std::string& text, size_t width);
// The flag usage text of one command: one line per visible flag, sorted by name.
std::string flagUsages(const Command& command, int columns = 80);

std::string formatRootHelp(Command& root, bool colors);
std::string formatSubcommandHelp(Command& command, bool colors);

// The help of a command (the root help for the root and `help`), and the
// usage shown after a usage error (on standard error).
void renderCommandHelp(Command& command, term::Output& out);
void renderCommandUsage(Command& command, term::Output& err);

}  // namespace quillmar::cli
