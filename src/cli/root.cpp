/*
 * Builds the quillmar command tree and runs one command line through it, turning the outcome into
 * the process exit status. Execute stores the version and builds the tree through
 * buildRootCommand, which registers the command groups and adds help and completion lazily. It
 * then hands the words after the program name to executeRootCommand. A failure is printed as JSON
 * when the command line asked for JSON, as the error plus the selected command's usage for a usage
 * error, and as a plain error otherwise. Standard output is flushed and checked last, so a failed
 * write can still change the status of a command that succeeded.
 */
#include "cli/root.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/completion.h"
#include "cli/declare.h"
#include "cli/errors.h"
#include "cli/help.h"
#include "cli/help_json.h"
#include "cli/json_output.h"
#include "cli/man_page.h"
#include "cli/output_check.h"
#include "cli/parser.h"
#include "commands/registry.h"

namespace quillmar::cli {

namespace {
// Set by Execute before the tree is built; version() returns it and written manual pages carry it.
std::string programVersion;

// Options of the help command: the words naming a command path, and the directory given with
// --man, if any.
struct HelpOptions {
    std::vector<std::string> words;
    std::optional<std::string> manDirectory;
};

// The help of a command, or the whole tree below it as a document.
class HelpView final : public View {
public:
    // Keeps only a reference to the command, which is fine because the tree is never freed while
    // the process runs.
    explicit HelpView(Command& target) : target_(target) {}
    void renderText(term::Output& out) const override { renderCommandHelp(target_, out); }
    void writeJson(term::JsonDocument& document) const override { writeCommandTree(document, target_); }

private:
    Command& target_;
};

// The files written, one a line.
void renderWrittenFiles(term::Output& out, const std::vector<std::string>& files) {
    for (const auto& file : files) out.line(file);
}

void writeWrittenFilesJson(term::JsonDocument& document, const std::vector<std::string>& files) {
    document.member("manPages", files);
}

// An empty directory is refused as bad input before anything is written. A failed write becomes a
// WriteFailed error carrying the writer's own text. On success the view lists the written paths,
// one a line as text and as a manPages array in JSON.
ViewPtr writeManPagesView(const Command& top, const std::string& directory) {
    if (directory.empty()) throw NewUsageError(ExitStatus::BadInput, "--man needs a directory");
    auto written = writeManPages(top, directory, {programVersion, manPageDate()});
    if (!written) throw NewCommandError(ExitStatus::WriteFailed, "writing the manual pages failed: " + written.errorText());
    return makeView(std::move(written.value()), renderWrittenFiles, writeWrittenFilesJson);
}

// The run function walks the words down from the root: each word naming a child descends, and the
// first unknown word stops the walk. So `help event bogus` shows the help of event, and `help
// bogus` shows the root's help. The root is captured by pointer, and the command lands in the
// additional group at order 70.
Command& addHelpCommand(Command& root) {
    auto help = std::make_unique<Command>("help [command]", "Help about any command");
    help->longText =
        "Help provides help for any command in the application.\nSimply type quillmar help [path to command] for full details.";
    help->isHelpCommand = true;
    Declare<HelpOptions> declare(*help);
    declare.words(&HelpOptions::words);
    declare.describedArgument("command", Presence::Variadic);
    declare.flag(&HelpOptions::manDirectory, "man", 0,
                 "Write the manual pages of the command and of every command below it into this directory.");
    declare.json();
    Command* top = &root;
    declare.run([top](const HelpOptions& options, Context&) -> ViewPtr {
        Command* target = top;
        for (const auto& word : options.words) {
            Command* next = target->findChild(word);
            if (!next) break;
            target = next;
        }
        // With --man no help is printed; pages are written for the command that was found and for
        // everything below it.
        if (options.manDirectory) return writeManPagesView(*target, *options.manDirectory);
        return std::make_unique<HelpView>(*target);
    });
    return addRootCommand(root, HelpGroup::Additional, 70, std::move(help));
}
}  // namespace

const std::string& version() { return programVersion; }

// The help group and order are set before ownership passes to the root. The returned reference
// points at the command now owned by the root.
Command& addRootCommand(Command& root, HelpGroup group, int order, std::unique_ptr<Command> command) {
    command->helpGroup = group;
    command->helpOrder = order;
    return root.addCommand(std::move(command));
}

// Help and completion are handed to addLazily under the names they answer to, rather than being
// built here with the other groups.
std::unique_ptr<Command> buildRootCommand() {
    auto root = std::make_unique<Command>("quillmar", "Quillmar Profiling CLI");
    root->longText = "Quillmar Profiling CLI";
    root->ensureHelpFlag();
    commands::registerAllCommands(*root);
    root->addLazily({"help"}, [](Command& parent) { addHelpCommand(parent); });
    root->addLazily({"completion", kCompleteCommandName}, addCompletionCommand);
    return root;
}

namespace {
void printFailure(const CommandError& error) {
    std::fputs("\n", stderr);
    printCommandError(error);
}
}  // namespace

// Command output is flushed before any error goes to stderr, so an error follows the output it
// belongs to. Returns 0 without an error; otherwise it returns the error's own exit status.
int executeRootCommand(Command& root, const std::vector<std::string>& words) {
    term::Output out(stdout);
    term::Output err(stderr);
    ExecuteResult result = executeCommand(root, words, renderCommandHelp, out);
    std::fflush(stdout);
    if (!result.error) return 0;
    const CommandError& error = *result.error;
    // JSON failure output takes precedence, even over the usage text of a usage error.
    if (jsonFailureRequested(result.selected, words)) {
        printJsonError(error);
    } else if (error.Usage()) {
        printCommandError(error);
        std::fputs("\n", stderr);
        // Usage is shown for the selected command; when parsing never selected one, the root's
        // usage is shown instead.
        renderCommandUsage(result.selected ? *result.selected : root, err);
    } else {
        printFailure(error);
    }
    return error.ExitStatus();
}

namespace {

// Standard output is checked once, at the end: a command whose output did not
// arrive has not succeeded. A reader that went away (a closed pipe) ends the
// process quietly, as a pipe's writer is expected to.
int finishOutput(int status) {
    // A failed flush only matters when the command itself succeeded, so an earlier nonzero status
    // is kept unchanged. EPIPE yields ClosedPipe without a message. Any other errno is printed
    // with strerror and yields WriteFailed.
    const int failure = flushStandardOutput();
    if (failure == 0 || status != 0) return status;
    if (failure == EPIPE) return code(ExitStatus::ClosedPipe);
    printFailure(NewCommandError(ExitStatus::WriteFailed, std::string("writing standard output failed: ") +
                                                         std::strerror(failure)));
    return code(ExitStatus::WriteFailed);
}

}  // namespace

int Execute(const std::string& versionString, int argc, char** argv) {
    // Called before the try block, so it is in place even when building the tree throws.
    watchStandardOutput();
    int status = 0;
    try {
        programVersion = versionString;
        // The tree lives as long as the process: nothing is gained by taking
        // it apart. Held by a static pointer, so leak checkers see it reachable.
        static Command* tree = nullptr;
        tree = buildRootCommand().release();
        Command& root = *tree;
        // Skips argv[0], the program name; with argc 1 the word list is empty.
        std::vector<std::string> words(argv + 1, argv + argc);
        status = executeRootCommand(root, words);
    } catch (const std::exception& error) {
        // An exception escaping the run is printed as a BadInput error, but the status is set to 1
        // directly rather than taken from that error.
        printFailure(NewCommandError(ExitStatus::BadInput, error.what()));
        status = 1;
    } catch (...) {
        printFailure(NewCommandError(ExitStatus::BadInput, "unexpected failure"));
        status = 1;
    }
    return finishOutput(status);
}

}  // namespace quillmar::cli
