/*
 * Makes sure any exception thrown by a command's run function, including a non-standard one, comes
 * back from executeCommand as an error result with exit status 1 and no usage flag. It checks that
 * instead of letting the exception end the process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "cli/parser.h"

using namespace quillmar::cli;

namespace {

// Whatever a run function throws becomes a command error: the process never aborts.
TEST(CliUnexpectedErrors, AnyExceptionBecomesACommandError) {
    struct Case {
        std::function<void()> fail;
        std::string message;
    };
    // A std::exception gives its what() text, bad_alloc gives "out of memory" and a thrown int
    // gives "unexpected failure". Each expected message starts with a newline.
    const Case cases[] = {
        {[] { throw std::out_of_range("map::at"); }, "\nmap::at"},
        {[] { throw std::bad_alloc(); }, "\nout of memory"},
        {[] { throw 42; }, "\nunexpected failure"},
    };
    for (const auto& c : cases) {
        // A fresh Output and command tree for each case keep one case's state from reaching the
        // next.
        quillmar::term::Output out_;
        Command root{"quillmar", "root"};
        Command& show = root.addCommand("show", "show");
        show.run = [&c](Command&, const std::vector<std::string>&, Context&) -> ViewPtr {
            c.fail();
            return nullptr;
        };
        // The second argument is a callback that does nothing here, so only the run function
        // decides the outcome.
        auto result = executeCommand(root, {"show"}, [](Command&, quillmar::term::Output&) {}, out_);
        ASSERT_TRUE(result.error.has_value()) << c.message;
        EXPECT_EQ(result.error->ExitStatus(), 1);
        EXPECT_FALSE(result.error->Usage());
        EXPECT_EQ(result.error->Error(), c.message);
    }
}

}  // namespace
