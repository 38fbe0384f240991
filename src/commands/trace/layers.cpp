/*
 * Maps a trace's short layer keys to their display labels, with a fallback for keys not in the
 * table.
 */
#include "commands/trace/summary.h"

namespace quillmar::commands {

// Built on first use: a command that never shows a layer does not pay for it.
const std::map<std::string, std::string, std::less<>>& layerLabels() {
    // The std::less<> comparator lets find take a string_view without building a std::string; sql
    // and db share one label.
    static const std::map<std::string, std::string, std::less<>> labels = {
    {"sql", "SQL"},
    {"db", "SQL"},
    {"http", "HTTP"},
    {"cache", "Cache"},
    {"apcu", "APCu"},
    {"mongo", "MongoDB"},
    {"redis", "Redis"},
    {"queue", "Queue"},
    {"es", "Elasticsearch"},
    {"al", "Autoloading"},
    {"email", "Email"},
    {"dns", "DNS"},
    {"shell", "Shell"},
    {"sleep", "Sleep"},
    {"gc", "Garbage Collection"},
    {"session", "Session"},
    {"ct", "Compiling"},
    {"io", "Non-CPU Time"},
    {"uio", "Unaccounted Wait"},
    {"fio", "File I/O"},
    {"runq", "Waiting for CPU"},
    };
    return labels;
}

std::string layerLabel(std::string_view key) {
    if (auto found = layerLabels().find(key); found != layerLabels().end()) return found->second;
    // An unknown key is shown as itself behind an asterisk, so "xyz" becomes "*xyz".
    return "*" + std::string(key);
}

}  // namespace quillmar::commands
