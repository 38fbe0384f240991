// Follow-up words joined into the line the text views print.
#include <gtest/gtest.h>

#include "commands/command_line.h"

using quillmar::commands::formatCommandLine;

TEST(CommandLine, QuotesArgumentsWholeAndOptionsByTheirValue) {
    struct Case {
        quillmar::term::CommandWords words;
        std::string line;
    } cases[] = {
        {{"quillmar", "event", "show", "acme/my shop", "1"}, "quillmar event show 'acme/my shop' 1"},
        {{"quillmar", "tracepoint", "list", "acme/shop", "--service=my svc", "--page=2"},
         "quillmar tracepoint list acme/shop --service='my svc' --page=2"},
        // After "--" a word that looks like an option is still one argument.
        {{"quillmar", "trace", "show", "--", "--a=b c"}, "quillmar trace show -- '--a=b c'"},
        {{"quillmar", "trace", "show", "--", "it's"}, "quillmar trace show -- 'it'\"'\"'s'"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatCommandLine(c.words), c.line);
}
