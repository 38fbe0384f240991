/*
 * Holds the steps the skill commands and init share: loading the built-in skill text, asking and
 * parsing the agent menu, and writing the text to paths. Each failure becomes a command error with
 * its own exit status, so callers deal only with successful values.
 */
#include "commands/skill/prompts.h"

#include "cli/errors.h"
#include "util/console.h"

namespace quillmar::commands {

AiAgentFiles requireAiAgentFiles() {
    auto files = PrepareAiAgentFiles();
    if (!files) throw cli::NewCommandError(cli::ExitStatus::RequestNotFormed, "Could not prepare AI agent files: " + files.errorText());
    return std::move(*files);
}

// Matching is exact, so answers such as "01" or "one" give nullopt.
std::optional<aiAgentInstallTarget> parseAiAgentInstallTarget(const std::string& answer) {
    if (answer.empty() || answer == "4") return aiAgentInstallTarget::None;
    if (answer == "1") return aiAgentInstallTarget::Claude;
    if (answer == "2") return aiAgentInstallTarget::Agents;
    if (answer == "3") return aiAgentInstallTarget::Both;
    return std::nullopt;
}

// The menu numbers must stay in step with parseAiAgentInstallTarget, which maps them back to
// targets.
aiAgentInstallTarget promptAiAgentInstallTarget(Output& out, const std::string& question) {
    out.printf("%s\n", question.c_str());
    out.write("  1. \".claude/\" (Claude)\n"
               "  2. \".agents/\" (Codex, OpenCode, CoPilot, Gemini)\n"
               "  3. Both\n"
               "  4. Skip\n"
               "Enter option number: ");
    auto answer = readTrimmedLine(out);
    if (!answer)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, "Could not read AI agent files installation choice from stdin: " +
                                          answer.errorText());
    out.write("\n");
    auto target = parseAiAgentInstallTarget(*answer);
    // An unknown answer ends the command; the menu is not shown again.
    if (!target) throw cli::NewCommandError(cli::ExitStatus::BadInput, "Invalid AI agent files installation choice");
    return *target;
}

// Loads the built-in text itself instead of taking it from the caller, so every caller writes the
// same content.
void installAiAgentSkill(const std::vector<std::string>& paths) {
    AiAgentFiles files = requireAiAgentFiles();
    if (auto written = writeAiAgentSkills(paths, files.SkillsMarkdown); !written)
        throw cli::NewCommandError(cli::ExitStatus::WriteFailed, "Could not write AI agent files to disk: " + written.errorText());
}

}  // namespace quillmar::commands
