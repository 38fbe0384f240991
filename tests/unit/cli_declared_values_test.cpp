// Every flag that accepts only some values says so in its declaration: the
// parser refuses any other value with the declared message before the
// command runs, and completion offers the allowed ones.
#include <gtest/gtest.h>

#include <functional>

#include "cli/completion.h"
#include "cli/parser.h"
#include "cli/root.h"

namespace quillmar::cli {
namespace {

struct Refused {
    std::vector<std::string> words;
    std::string message;
    int status;
};

std::vector<std::string> pathOf(const Command& command) {
    std::vector<std::string> words;
    for (const Command* at = &command; !at->isRoot(); at = at->parent()) words.insert(words.begin(), at->name());
    return words;
}

std::string refusalFor(const Flag& flag, const std::string& value) {
    std::string text = flag.refusal;
    if (auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, value);
    return "\n" + text;
}

// The command lines that must be refused: a word no list allows, and the
// integers just outside each end of a range.
std::vector<Refused> refusedLines(const Command& command, const Flag& flag) {
    std::vector<std::string> words = pathOf(command);
    for (const Argument& argument : command.arguments)
        if (argument.presence == Presence::Required) words.push_back("1");
    std::vector<std::string> values;
    if (!flag.allowed.empty()) values.push_back("not-" + flag.allowed.front());
    if (flag.minimum) values.push_back(std::to_string(*flag.minimum - 1));
    if (flag.maximum) values.push_back(std::to_string(*flag.maximum + 1));
    std::vector<Refused> lines;
    for (const auto& value : values) {
        std::vector<std::string> line = words;
        // Before the positional words: `run` stops reading flags at the first one.
        line.insert(line.begin() + static_cast<long>(pathOf(command).size()), "--" + flag.name + "=" + value);
        lines.push_back({line, refusalFor(flag, value), code(flag.refusalStatus)});
    }
    return lines;
}

void eachCommand(const Command& command, const std::function<void(const Command&)>& visit) {
    visit(command);
    for (const auto& child : command.children()) eachCommand(*child, visit);
}

void noHelp(Command&, term::Output&) {}

TEST(DeclaredValues, OtherValuesAreRefusedWithTheDeclaredMessageAndAllowedOnesComplete) {
    auto tree = buildRootCommand();
    size_t checkedFlags = 0;
    eachCommand(*tree, [&](const Command& command) {
        if (!command.runnable()) return;
        for (const auto& flag : command.flags()) {
            const bool enforced = (!flag->allowed.empty() && flag->valuesEnforced) || flag->minimum || flag->maximum;
            if (!flag->allowed.empty()) {
                std::vector<std::string> line = pathOf(command);
                line.push_back("--" + flag->name);
                line.push_back("");
                auto fresh = buildRootCommand();
                EXPECT_EQ(completeWords(*fresh, line).candidates, flag->allowed) << command.commandPath() << " --" << flag->name;
            }
            if (!enforced) continue;
            ++checkedFlags;
            EXPECT_FALSE(flag->refusal.empty()) << command.commandPath() << " --" << flag->name;
            for (const Refused& refused : refusedLines(command, *flag)) {
                auto fresh = buildRootCommand();
                term::Output out;
                ExecuteResult result = executeCommand(*fresh, refused.words, noHelp, out);
                ASSERT_TRUE(result.error) << refused.words.back();
                EXPECT_EQ(result.error->Error(), refused.message) << command.commandPath();
                EXPECT_EQ(result.error->ExitStatus(), refused.status) << command.commandPath();
                EXPECT_EQ(out.text(), "");
            }
        }
    });
    EXPECT_GE(checkedFlags, 2u);
}

}  // namespace
}  // namespace quillmar::cli
