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

// Order from the "quillmar.help.order" annotation, 1000000 without one.
int commandOrder(const Command& command);
std::vector<Command*> sortCommands(std::vector<Command*> commands);
std::vector<Command*> visibleCommands(const Command& parent);
std::vector<HelpSection> buildRootHelpSections(Command& root);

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
