#pragma once
// `skill`, `skill install` and `skill update`: their options and run
// functions. The status has a view; install and update ask and write files,
// printing to the context's output.
#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct SkillStatusOptions {};
cli::ViewPtr showSkillStatus(const SkillStatusOptions& options, cli::Context& context);

struct SkillInstallOptions {
    bool project = false;
    bool global = false;
    bool claude = false;
    bool agents = false;
    bool update = false;
};
cli::ViewPtr installSkill(const SkillInstallOptions& options, cli::Context& context);

struct SkillUpdateOptions {};
cli::ViewPtr updateSkills(const SkillUpdateOptions& options, cli::Context& context);

}  // namespace quillmar::commands
