// `quillmar skill` and its subcommands: their declarations.
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "commands/skill/skill.h"
#include "commands/skill/status_view.h"

namespace quillmar::commands {

namespace {

// Builds the install subcommand; all five flags default to false, so with none given installSkill
// asks for both the location and the agents.
std::unique_ptr<cli::Command> skillInstallCommandDefinition() {
    auto command = std::make_unique<cli::Command>("install", "Install or update the Quillmar agent skill");
    command->longText =
        "Install the Quillmar SKILL.md shipped with this CLI for Claude\n"
        "(.claude/skills/quillmar) and for Codex and other agents (.agents/skills/quillmar),\n"
        "in the current git repository or in your home directory.\n\n"
        "Without flags it asks for the location and the agents. An up-to-date copy is\n"
        "left alone; a copy that differs is overwritten only after confirmation, or\n"
        "right away with --update.";
    command->example =
        "quillmar skill install\n"
        "quillmar skill install --project --claude\n"
        "quillmar skill install --global --claude --agents --update";
    // Each flag below is tied to the SkillInstallOptions member it sets, and run hands the filled
    // struct to installSkill.
    cli::Declare<SkillInstallOptions> declare(*command);
    // --project and --global are not declared exclusive here; installSkill refuses the pair itself
    // before anything is prompted.
    declare.flag(&SkillInstallOptions::project, "project", 0, false, "Install into the current git repository.");
    declare.flag(&SkillInstallOptions::global, "global", 0, false, "Install into your home directory.");
    declare.flag(&SkillInstallOptions::claude, "claude", 0, false, "Install for Claude (.claude/skills/quillmar).");
    declare.flag(&SkillInstallOptions::agents, "agents", 0, false,
                 "Install for Codex, OpenCode, CoPilot and Gemini (.agents/skills/quillmar).");
    // Without --update an outdated copy is only overwritten after a yes; a copy that matches is
    // never rewritten either way.
    declare.flag(&SkillInstallOptions::update, "update", 0, false, "Overwrite an outdated skill without asking.");
    declare.run(installSkill);
    return command;
}

// Declares no flags because SkillUpdateOptions is empty; updateSkills only rewrites copies that
// already exist and never creates missing ones.
std::unique_ptr<cli::Command> skillUpdateCommandDefinition() {
    auto command = std::make_unique<cli::Command>("update", "Update all installed Quillmar agent skills");
    command->longText =
        "Update every Quillmar SKILL.md found in the current git repository and in your\n"
        "home directory to the skill shipped with this CLI. Missing copies are not\n"
        "installed; use quillmar skill install to add them.";
    cli::Declare<SkillUpdateOptions> declare(*command);
    declare.run(updateSkills);
    return command;
}

}  // namespace

// The bare `skill` command reports status, as text or through writeSkillStatusJson for JSON, and
// owns install and update as its subcommands.
void registerSkillCommands(cli::Command& root) {
    auto skill = std::make_unique<cli::Command>("skill", "Show whether the Quillmar agent skill is installed and up to date");
    skill->longText =
        "Show where the Quillmar SKILL.md is installed for Claude (.claude/skills/quillmar)\n"
        "and for Codex and other agents (.agents/skills/quillmar), in the current git\n"
        "repository and in your home directory, and whether each copy matches the skill\n"
        "shipped with this version of the CLI.";
    cli::Declare<SkillStatusOptions> declare(*skill);
    declare.json(writeSkillStatusJson);
    declare.run(showSkillStatus);
    skill->addCommand(skillInstallCommandDefinition());
    skill->addCommand(skillUpdateCommandDefinition());
    // The finished command tree, with both subcommands already attached, is handed over to the
    // root in the getting-started help group.
    cli::addRootCommand(root, cli::HelpGroup::GettingStarted, 15, std::move(skill));
}

}  // namespace quillmar::commands
