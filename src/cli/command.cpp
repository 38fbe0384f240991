/*
 * Gives command-line flags and a tree of commands their behaviour. A Flag holds its type, its
 * default and current value, and optional limits set through chainable setters; checkValue throws
 * a usage or command error when a value is outside those limits. A Command owns its flags and
 * children and gives every command in an added subtree a help flag. Children can also be
 * registered lazily: they are built only when a lookup matches one of their words or when the full
 * child list is requested. resetFlags returns every flag to its default before another parse.
 */
#include "cli/command.h"

#include <algorithm>
#include <stdexcept>

#include "util/strings.h"

namespace quillmar::cli {

std::string Flag::typeName() const {
    switch (type) {
        case FlagType::String: return "string";
        case FlagType::Int: return "int";
        case FlagType::Bool: return "";
        case FlagType::StringArray: return "stringArray";
    }
    return "";
}

std::string Flag::defaultText() const {
    switch (type) {
        case FlagType::String: return defaultString;
        case FlagType::Int: return std::to_string(defaultInt);
        case FlagType::Bool: return defaultBool ? "true" : "false";
        // Array flags have no default of their own; they start empty and are reset to empty.
        case FlagType::StringArray: return "[]";
    }
    return "";
}

bool Flag::defaultIsZero() const {
    switch (type) {
        case FlagType::String: return defaultString.empty();
        case FlagType::Int: return defaultInt == 0;
        case FlagType::Bool: return !defaultBool;
        case FlagType::StringArray: return true;
    }
    return true;
}

std::string Flag::helpName() const {
    // e.g. name "output" with shorthand 'o' gives "-o, --output", and shorthand 0 gives
    // "--output".
    if (shorthand) return std::string("-") + shorthand + ", --" + name;
    return "--" + name;
}

Flag& Flag::oneOf(std::vector<std::string> values, std::string refusedWith) {
    allowed = std::move(values);
    // oneOf, between and accepts all write the same refusal text, so the last one called decides
    // the message.
    refusal = std::move(refusedWith);
    return *this;
}

Flag& Flag::between(std::optional<int64_t> least, std::optional<int64_t> most, std::string refusedWith) {
    minimum = least;
    maximum = most;
    refusal = std::move(refusedWith);
    return *this;
}

Flag& Flag::suggests(std::vector<std::string> values) {
    allowed = std::move(values);
    // This turns off every check in checkValue, including any oneOf, between or accepts set
    // earlier, leaving the values as hints only.
    valuesEnforced = false;
    return *this;
}

Flag& Flag::onlyOnCommandLine() {
    commandLineOnly = true;
    return *this;
}

Flag& Flag::toolsAllow(std::vector<std::string> values) {
    toolValues = std::move(values);
    return *this;
}

Flag& Flag::accepts(std::function<bool(const std::string&)> test, std::string refusedWith) {
    parses = std::move(test);
    refusal = std::move(refusedWith);
    return *this;
}

Flag& Flag::refusedWithUsage() {
    refusalShowsUsage = true;
    return *this;
}

void Flag::checkValue() const {
    if (!valuesEnforced) return;
    bool accepted = true;
    std::string given;
    switch (type) {
        case FlagType::String:
            given = stringValue;
            // The default always passes, even if it is outside the list or fails the test. Any
            // other value must be in the list, if one is set, and pass the test, if one is set.
            accepted = given == defaultString ||
                       ((allowed.empty() || std::find(allowed.begin(), allowed.end(), given) != allowed.end()) &&
                        (!parses || parses(given)));
            break;
        case FlagType::Int:
            given = std::to_string(intValue);
            // The same holds for ints, e.g. between(1, 100) with default 0 accepts 0 but refuses
            // -5.
            accepted = intValue == defaultInt || ((!minimum || intValue >= *minimum) && (!maximum || intValue <= *maximum));
            break;
        case FlagType::StringArray:
            // Only the first value outside the list is reported; arrays get no range or test
            // check.
            for (const auto& value : arrayValue)
                if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
                    given = value;
                    accepted = false;
                    break;
                }
            break;
        case FlagType::Bool: break;
    }
    if (accepted) return;
    std::string text = refusal;
    // The first "{}" in the refusal is replaced by the offending value, e.g. "unknown format {}"
    // with "xml" gives "unknown format xml".
    if (auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, given);
    throw refusalShowsUsage ? NewUsageError(refusalStatus, text) : NewCommandError(refusalStatus, text);
}

std::string Command::name() const {
    auto end = use.find(' ');
    // The name is the first word of use, e.g. "get <id>" gives "get".
    return end == std::string::npos ? use : use.substr(0, end);
}

std::string Command::commandPath() const {
    return parent_ ? parent_->commandPath() + " " + name() : name();
}

std::string Command::useLine() const {
    // The parent's path plus this command's full use text, with " [flags]" added once when any
    // flag is visible and the text lacks it.
    std::string line = parent_ ? parent_->commandPath() + " " + use : use;
    if (hasVisibleFlags() && line.find("[flags]") == std::string::npos) line += " [flags]";
    return line;
}

bool Command::hasAlias(const std::string& word) const {
    return std::find(aliases.begin(), aliases.end(), word) != aliases.end();
}

void Command::addLazily(std::vector<std::string> words, void (*add)(Command& parent)) {
    lazy_.push_back({std::move(words), add});
}

void Command::addLazyChildren(size_t index) const {
    auto add = lazy_[index].add;
    // The entry is erased before add runs, so an add that asks for children cannot run the same
    // entry again. lazy_ is changed inside const methods, so it must be mutable.
    lazy_.erase(lazy_.begin() + static_cast<long>(index));
    add(const_cast<Command&>(*this));
}

const std::vector<std::unique_ptr<Command>>& Command::children() const {
    while (!lazy_.empty()) addLazyChildren(0);
    return children_;
}

namespace {
void ensureHelpFlags(Command& command) {
    command.ensureHelpFlag();
    // Calling children() here builds any pending lazy children of the subtree as well.
    for (const auto& child : command.children()) ensureHelpFlags(*child);
}
}  // namespace

Command& Command::addCommand(std::unique_ptr<Command> child) {
    child->parent_ = this;
    ensureHelpFlags(*child);
    children_.push_back(std::move(child));
    // The reference stays valid as children_ grows, because the unique_ptr keeps the command at a
    // fixed address.
    return *children_.back();
}

Command& Command::addCommand(std::string use, std::string shortText) {
    return addCommand(std::make_unique<Command>(std::move(use), std::move(shortText)));
}

Command* Command::findChild(const std::string& word) const {
    // Built children are searched first, by name or alias.
    for (const auto& child : children_)
        if (child->name() == word || child->hasAlias(word)) return child.get();
    for (size_t i = 0; i < lazy_.size(); ++i) {
        // Lazy entries match only on their registered words, not on the names of the commands they
        // will create.
        if (std::find(lazy_[i].words.begin(), lazy_[i].words.end(), word) == lazy_[i].words.end()) continue;
        addLazyChildren(i);
        // The matching entry is erased before the recursive call, so each entry is built at most
        // once and the recursion ends; if the new children do not answer to word, the remaining
        // entries are still tried.
        return findChild(word);
    }
    return nullptr;
}

namespace {
Flag& pushFlag(std::vector<std::unique_ptr<Flag>>& flags, std::string name, char shorthand, FlagType type,
               std::string usage) {
    auto flag = std::make_unique<Flag>();
    flag->name = std::move(name);
    flag->shorthand = shorthand;
    flag->type = type;
    flag->usage = std::move(usage);
    flags.push_back(std::move(flag));
    return *flags.back();
}
}  // namespace

Flag& Command::addStringFlag(std::string name, char shorthand, std::string defaultValue, std::string usage) {
    Flag& flag = pushFlag(flags_, std::move(name), shorthand, FlagType::String, std::move(usage));
    // The current value starts at the default, which is also what resetFlags restores.
    flag.defaultString = flag.stringValue = std::move(defaultValue);
    return flag;
}

Flag& Command::addBoolFlag(std::string name, char shorthand, bool defaultValue, std::string usage) {
    Flag& flag = pushFlag(flags_, std::move(name), shorthand, FlagType::Bool, std::move(usage));
    flag.defaultBool = flag.boolValue = defaultValue;
    return flag;
}

Flag& Command::addIntFlag(std::string name, char shorthand, int64_t defaultValue, std::string usage) {
    Flag& flag = pushFlag(flags_, std::move(name), shorthand, FlagType::Int, std::move(usage));
    flag.defaultInt = flag.intValue = defaultValue;
    return flag;
}

Flag& Command::addStringArrayFlag(std::string name, char shorthand, std::string usage) {
    return pushFlag(flags_, std::move(name), shorthand, FlagType::StringArray, std::move(usage));
}

void Command::markMutuallyExclusive(std::vector<std::string> names) { exclusiveGroups.push_back(std::move(names)); }

Flag* Command::findFlag(const std::string& flagName) const {
    // Names must match exactly; with duplicate names the flag added first wins.
    for (const auto& flag : flags_)
        if (flag->name == flagName) return flag.get();
    return nullptr;
}

Flag* Command::findShorthand(char c) {
    for (auto& flag : flags_)
        if (flag->shorthand == c) return flag.get();
    return nullptr;
}

std::vector<const Flag*> Command::sortedFlags() const {
    std::vector<const Flag*> sorted;
    for (const auto& flag : flags_) sorted.push_back(flag.get());
    // Sorts a copy of the pointers; flags_ itself keeps insertion order.
    std::sort(sorted.begin(), sorted.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
    return sorted;
}

bool Command::hasVisibleFlags() const {
    return std::any_of(flags_.begin(), flags_.end(), [](const auto& flag) { return !flag->hidden; });
}

void Command::resetFlags() {
    for (auto& flag : flags_) {
        flag->stringValue = flag->defaultString;
        flag->boolValue = flag->defaultBool;
        flag->intValue = flag->defaultInt;
        flag->arrayValue.clear();
        // changed goes back to false, so the next parse starts as if no flag had been given.
        flag->changed = false;
    }
}

void Command::ensureHelpFlag() {
    // Added only when no flag named help exists, so a command's own help flag is kept.
    if (!findFlag("help")) addBoolFlag("help", 'h', false, "help for " + name());
}

bool Command::isAvailable() const {
    // Hidden and help commands are never available, even when runnable.
    if (hidden || isHelpCommand) return false;
    if (runnable()) return true;
    // A command that cannot run counts as available only if some child is, and asking builds its
    // lazy children.
    const auto& all = children();
    return std::any_of(all.begin(), all.end(), [](const auto& child) { return child->isAvailable(); });
}

}  // namespace quillmar::cli
