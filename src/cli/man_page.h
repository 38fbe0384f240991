#pragma once
// Manual pages, man(7) format, written from the command declarations: one
// for the program and one per command path ("quillmar-trace-show").
#include <string>
#include <vector>

#include "cli/command.h"
#include "util/result.h"

namespace quillmar::cli {

// "quillmar-trace-show" for `trace show`, "quillmar" for the root.
std::string manPageName(const Command& command);

// `top` and every command below it that help lists (the help command too).
std::vector<const Command*> manPageCommands(const Command& top);

// What the title line of every page shows besides the page's name.
struct ManPageHeader {
    std::string version;
    std::string date;  // YYYY-MM-DD
};

// SOURCE_DATE_EPOCH when it is set (a reproducible build), otherwise today.
std::string manPageDate();

std::string manPage(const Command& command, const ManPageHeader& header);

// Writes the page of every command from `top` down into `directory`, which is
// created when missing, each file atomically. Returns the files written.
Result<std::vector<std::string>> writeManPages(const Command& top, const std::string& directory,
                                               const ManPageHeader& header);

}  // namespace quillmar::cli
