/*
 * Writes the command tree and the exit statuses as JSON from the same Command, Flag and Argument
 * records the parser reads. writeCommandTree walks the tree depth first, writing one object per
 * command with its argument rule, arguments and visible flags. It then appends one object per
 * entry of exitStatusTable. Enum values become fixed strings through small switch functions.
 */
#include "cli/help_json.h"

#include "cli/exit_status.h"
#include "cli/help.h"
#include "cli/json_output.h"

namespace quillmar::cli {

namespace {

std::string argsRuleName(ArgsRule::Kind kind) {
    switch (kind) {
        case ArgsRule::None: return "none";
        case ArgsRule::Any: return "any";
        case ArgsRule::AtMost: return "atMost";
        case ArgsRule::Range: return "range";
        case ArgsRule::Exact: return "exactly";
    }
    // Reached only for a value outside the named cases, which then reads as "none"; the other
    // switch fallbacks work the same way.
    return "none";
}

std::string flagTypeName(FlagType type) {
    switch (type) {
        case FlagType::String: return "string";
        case FlagType::Int: return "int";
        case FlagType::Bool: return "bool";
        case FlagType::StringArray: return "stringArray";
    }
    return "string";
}

void writeArgsRule(wire::Writer& writer, const Command& command) {
    const ArgsRule& rule = command.args;
    writer.beginObject();
    writer.key("rule");
    writer.string(argsRuleName(rule.kind));
    // min is written only for Range and Exact, and max also for AtMost; None and Any carry just
    // the rule name.
    if (rule.kind == ArgsRule::Range || rule.kind == ArgsRule::Exact) {
        writer.key("min");
        writer.integer(rule.min);
    }
    if (rule.kind == ArgsRule::AtMost || rule.kind == ArgsRule::Range || rule.kind == ArgsRule::Exact) {
        writer.key("max");
        writer.integer(rule.max);
    }
    writer.endObject();
}

const char* presenceName(Presence presence) {
    switch (presence) {
        case Presence::Required: return "required";
        case Presence::Optional: return "optional";
        case Presence::Variadic: return "variadic";
    }
    return "required";
}

void writeArgument(wire::Writer& writer, const Argument& argument) {
    writer.beginObject();
    writer.key("name");
    writer.string(argument.name);
    writer.key("presence");
    writer.string(presenceName(argument.presence));
    writer.endObject();
}

void writeFlag(wire::Writer& writer, const Flag& flag) {
    writer.beginObject();
    writer.key("name");
    writer.string(flag.name);
    writer.key("shorthand");
    // A shorthand of 0 means none and is written as null, so the key is always present.
    if (flag.shorthand) {
        writer.string(std::string(1, flag.shorthand));
    } else {
        writer.null();
    }
    writer.key("type");
    writer.string(flagTypeName(flag.type));
    writer.key("default");
    switch (flag.type) {
        case FlagType::String: writer.string(flag.defaultString); break;
        case FlagType::Int: writer.integer(flag.defaultInt); break;
        case FlagType::Bool: writer.boolean(flag.defaultBool); break;
        // A stringArray flag's default is always written as an empty array.
        case FlagType::StringArray: wire::writeValue(writer, std::vector<std::string>{}); break;
    }
    writer.key("description");
    writer.string(flag.usage);
    // values, minimum, maximum, toolValues and commandLineOnly appear only when set, so readers
    // must treat them as optional keys.
    if (!flag.allowed.empty()) {
        writer.key("values");
        wire::writeValue(writer, flag.allowed);
    }
    if (flag.minimum) {
        writer.key("minimum");
        writer.integer(*flag.minimum);
    }
    if (flag.maximum) {
        writer.key("maximum");
        writer.integer(*flag.maximum);
    }
    // What the MCP tool of the command offers differently.
    if (!flag.toolValues.empty()) {
        writer.key("toolValues");
        wire::writeValue(writer, flag.toolValues);
    }
    if (flag.commandLineOnly) {
        writer.key("commandLineOnly");
        writer.boolean(true);
    }
    writer.endObject();
}

void writeCommand(wire::Writer& writer, const Command& command) {
    writer.beginObject();
    writer.key("path");
    writer.string(command.commandPath());
    writer.key("use");
    writer.string(command.useLine());
    writer.key("short");
    writer.string(command.shortText);
    writer.key("long");
    writer.string(command.longText);
    if (!command.example.empty()) {
        writer.key("example");
        writer.string(command.example);
    }
    writer.key("aliases");
    wire::writeValue(writer, command.aliases);
    writer.key("runnable");
    writer.boolean(command.runnable());
    writer.key("args");
    writeArgsRule(writer, command);
    writer.key("arguments");
    writer.beginArray();
    for (const Argument& argument : command.arguments) writeArgument(writer, argument);
    writer.endArray();
    writer.key("json");
    // True when the command declares a --json flag, as takesJson tests.
    writer.boolean(takesJson(command));
    writer.key("flags");
    writer.beginArray();
    // Flags come in sortedFlags order, and hidden ones are left out, just as in the text help.
    for (const Flag* flag : command.sortedFlags())
        if (!flag->hidden) writeFlag(writer, *flag);
    writer.endArray();
    writer.endObject();
}

// Pre-order walk: each command comes before its children. `top` is written even when hidden, while
// a hidden child is skipped together with its whole subtree.
void writeCommands(wire::Writer& writer, const Command& command) {
    writeCommand(writer, command);
    for (const auto& child : command.children())
        if (!child->hidden) writeCommands(writer, *child);
}

}  // namespace

// Writes two keys into the object the document's writer has open, so the caller must already have
// begun an object. Each exit status becomes an object with "status" and "meaning", where the
// passed-through entry's status is "1-255".
void writeCommandTree(term::JsonDocument& document, const Command& top) {
    wire::Writer& writer = document.writer();
    writer.key("commands");
    writer.beginArray();
    writeCommands(writer, top);
    writer.endArray();
    writer.key("exitStatuses");
    writer.beginArray();
    for (const auto& entry : exitStatusTable()) {
        writer.beginObject();
        writer.key("status");
        writer.string(entry.statusText());
        writer.key("meaning");
        writer.string(entry.meaning);
        writer.endObject();
    }
    writer.endArray();
}

}  // namespace quillmar::cli
