/*
 * Implements the --json and --jq contract for commands declared with addJsonFlags. Such a command
 * builds a JsonDocument and prints it whole or through a jq filter, and reports a failure as JSON
 * on standard error. checkJqExpression runs before the command, so a bad filter fails with status
 * 1 before any work is done. newJsonDocument and printJson dereference the jq flag, so they need
 * it declared. jsonFailureRequested picks the error format even when parsing stopped early, by
 * scanning the raw words.
 */
#include "cli/json_output.h"

#include <algorithm>
#include <cstdio>

#include "cli/parser.h"
#include "term/jq_filter.h"
#include "util/strings.h"
#include "wire/writer.h"

namespace quillmar::cli {

void addJsonFlags(Command& command) {
    command.addBoolFlag("json", 0, false, "Print the result as one JSON document.");
    command.addStringFlag("jq", 0, "",
                          "Filter the JSON result with a jq expression; each result on its own line (implies --json).");
}

bool takesJson(const Command& command) { return command.findFlag("json") != nullptr; }

namespace {
// The whole contract: a document on standard output, failures as JSON.
bool takesJsonAndJq(const Command& command) { return command.findFlag("json") && command.findFlag("jq"); }
}  // namespace

bool documentRequested(const Command& command) {
    if (!takesJsonAndJq(command)) return false;
    // --jq implies --json, so either one being set asks for a document.
    return command.findFlag("json")->boolValue || command.findFlag("jq")->changed;
}

void checkJqExpression(const Command& command) {
    const Flag* jq = command.findFlag("jq");
    // Nothing is checked when the command lacks either flag or --jq was not given.
    if (!jq || !jq->changed || !command.findFlag("json")) return;
    Status compiled = term::checkJqProgram(jq->stringValue);
    if (!compiled) throw NewCommandError(ExitStatus::BadInput, compiled.errorText());
}

term::JsonDocument newJsonDocument(const Command& command, const term::Output& out) {
    // Even on a terminal, --jq gets the compact form as its input.
    const bool pretty = !command.findFlag("jq")->changed && out.toTerminal();
    return term::JsonDocument(pretty ? wire::Indent::TwoBlanks : wire::Indent::None);
}

void printJson(const Command& command, term::Output& out, term::JsonDocument& document) {
    const std::string text = document.finish();
    const Flag& jq = *command.findFlag("jq");
    if (!jq.changed) {
        out.write(text);
        out.write("\n");
        return;
    }
    auto results = term::runJqFilter(jq.stringValue, text);
    if (!results) throw NewCommandError(ExitStatus::BadInput, results.errorText());
    for (const auto& result : *results) out.line(result);
}

bool jsonFailureRequested(Command* selected, const std::vector<std::string>& words) {
    if (!selected || !takesJsonAndJq(*selected)) return false;
    if (selected->findFlag("json")->boolValue || selected->findFlag("jq")->changed) return true;
    size_t start = 0;
    // For a command that stops at its first positional word, scanning starts after its name. If
    // the name is not among the words, nothing is scanned and the answer is false.
    if (selected->stopAtFirstPositional) {
        auto name = std::find(words.begin(), words.end(), selected->name());
        start = name == words.end() ? words.size() : static_cast<size_t>(name - words.begin()) + 1;
    }
    for (size_t i = start; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") break;
        // The words after the first positional one belong to the profiled command.
        if (selected->stopAtFirstPositional && !word.starts_with("-")) break;
        if (word == "--json" || word.starts_with("--json=") || word == "--jq" || word.starts_with("--jq=")) return true;
        // A flag that takes the next word as its value skips that word, so a value spelled --json
        // is not mistaken for the flag.
        if (flagTakingNextWord(*selected, word)) ++i;
    }
    return false;
}

void printJsonError(const CommandError& error) {
    // Flushing standard output first keeps already printed output ahead of the error when both
    // streams reach one terminal.
    std::fflush(stdout);
    wire::Writer writer(wire::Indent::None, wire::Escaping::Plain);
    writer.beginObject();
    writer.key("error");
    writer.beginObject();
    writer.key("message");
    writer.string(trimSpace(error.Error()));
    writer.key("exitStatus");
    writer.integer(error.ExitStatus());
    writer.endObject();
    writer.endObject();
    std::string text = writer.take() + "\n";
    std::fputs(text.c_str(), stderr);
}

}  // namespace quillmar::cli
