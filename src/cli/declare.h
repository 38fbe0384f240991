#pragma once
// Declaring a command: its flags bound to the fields of a typed options
// struct, its named positional arguments, its run function.
//
//   struct ListOptions { std::string project; std::string status; int64_t page = 1; };
//   Declare<ListOptions> declare(command);
//   declare.argument(&ListOptions::project, "project_name", Presence::Optional);
//   declare.flag(&ListOptions::status, "status", 0, "open", "Status: open, closed, or all.")
//       .oneOf({"open", "closed", "all"}, "--status must be one of open, closed, or all");
//   declare.run(runList);   // ViewPtr runList(const ListOptions&, Context&)
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/context.h"

namespace quillmar::cli {

// Adds --json and --jq (json_output.cpp).
void addJsonFlags(Command& command);

// The words of the named positional arguments, by the declared rule: the
// required ones are always filled, optional ones from the left with the
// words beyond them, a variadic one takes the rest.
std::vector<std::optional<std::string>> assignArguments(const std::vector<Argument>& arguments,
                                                       const std::vector<std::string>& words);

// The argument-count rule the named arguments imply.
ArgsRule argsRuleOf(const std::vector<Argument>& arguments);

template <class Options>
class Declare {
public:
    explicit Declare(Command& command) : command_(command) {}

    Flag& flag(std::string Options::*field, std::string name, char shorthand, std::string defaultValue,
               std::string usage) {
        Flag& flag = command_.addStringFlag(std::move(name), shorthand, std::move(defaultValue), std::move(usage));
        Flag* bound = &flag;
        flag.store = [bound, field](void* options) { static_cast<Options*>(options)->*field = bound->stringValue; };
        return flag;
    }
    // A string flag whose absence is told apart from an empty value.
    Flag& flag(std::optional<std::string> Options::*field, std::string name, char shorthand, std::string usage) {
        Flag& flag = command_.addStringFlag(std::move(name), shorthand, "", std::move(usage));
        Flag* bound = &flag;
        flag.store = [bound, field](void* options) {
            if (bound->changed) static_cast<Options*>(options)->*field = bound->stringValue;
        };
        return flag;
    }
    Flag& flag(bool Options::*field, std::string name, char shorthand, bool defaultValue, std::string usage) {
        Flag& flag = command_.addBoolFlag(std::move(name), shorthand, defaultValue, std::move(usage));
        Flag* bound = &flag;
        flag.store = [bound, field](void* options) { static_cast<Options*>(options)->*field = bound->boolValue; };
        return flag;
    }
    Flag& flag(int64_t Options::*field, std::string name, char shorthand, int64_t defaultValue, std::string usage) {
        Flag& flag = command_.addIntFlag(std::move(name), shorthand, defaultValue, std::move(usage));
        Flag* bound = &flag;
        flag.store = [bound, field](void* options) { static_cast<Options*>(options)->*field = bound->intValue; };
        return flag;
    }
    // An integer flag whose absence is told apart from any value.
    Flag& flag(std::optional<int64_t> Options::*field, std::string name, char shorthand, std::string usage) {
        Flag& flag = command_.addIntFlag(std::move(name), shorthand, 0, std::move(usage));
        Flag* bound = &flag;
        flag.store = [bound, field](void* options) {
            if (bound->changed) static_cast<Options*>(options)->*field = bound->intValue;
        };
        return flag;
    }
    // Repeatable: every occurrence adds one value.
    Flag& flag(std::vector<std::string> Options::*field, std::string name, char shorthand, std::string usage) {
        Flag& flag = command_.addStringArrayFlag(std::move(name), shorthand, std::move(usage));
        Flag* bound = &flag;
        flag.store = [bound, field](void* options) { static_cast<Options*>(options)->*field = bound->arrayValue; };
        return flag;
    }

    // A named positional argument bound to a field (empty when not given).
    void argument(std::string Options::*field, std::string name, Presence presence, std::string description = {}) {
        fields_.push_back([field](Options& options, const std::string& word) { options.*field = word; });
        command_.arguments.push_back({std::move(name), presence, std::move(description)});
        command_.args = argsRuleOf(command_.arguments);
    }
    // Named for help and schemas only: the command reads every word itself
    // (see words()).
    void describedArgument(std::string name, Presence presence, std::string description = {}) {
        fields_.push_back({});
        command_.arguments.push_back({std::move(name), presence, std::move(description)});
        command_.args = argsRuleOf(command_.arguments);
    }
    // Every positional word, in order.
    void words(std::vector<std::string> Options::*field) {
        words_ = [field](Options& options, const std::vector<std::string>& words) { options.*field = words; };
    }

    Command& command() { return command_; }

    // --json and --jq: the view may be printed as a document.
    void json() { addJsonFlags(command_); }
    // The same, naming the writer of the view's document, which describes
    // its members: it writes the document of an empty `Data` (or of each of
    // `samples`, for a view whose members depend on its data) and keeps the
    // schema of every member written through JsonDocument's helpers.
    template <class Data>
    void json(void (*write)(term::JsonDocument&, const Data&)) {
        json(write, std::vector<Data>{Data{}});
    }
    template <class Data, class Write>
    void json(Write write) {
        json(std::move(write), std::vector<Data>{Data{}});
    }
    template <class Data, class Write>
    void json(Write write, std::vector<Data> samples) {
        addJsonFlags(command_);
        command_.documentMembers = [write, samples = std::move(samples)] {
            auto document = term::JsonDocument::describing();
            for (const Data& sample : samples) write(document, sample);
            return document.describedMembers();
        };
    }

    template <class Run>
    void run(Run function) {
        command_.run = [function, fields = fields_, words = words_](Command& command,
                                                                     const std::vector<std::string>& args,
                                                                     Context& context) -> ViewPtr {
            Options options{};
            for (const auto& flag : command.flags())
                if (flag->store) flag->store(&options);
            if (words) words(options, args);
            auto assigned = assignArguments(command.arguments, args);
            for (size_t i = 0; i < fields.size() && i < assigned.size(); ++i)
                if (fields[i] && assigned[i]) fields[i](options, *assigned[i]);
            return function(options, context);
        };
    }

private:
    Command& command_;
    // Where each named argument goes (nothing for a described one).
    std::vector<std::function<void(Options&, const std::string&)>> fields_;
    std::function<void(Options&, const std::vector<std::string>&)> words_;
};

}  // namespace quillmar::cli
