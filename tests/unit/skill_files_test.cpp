/*
 * Checks how the AI agent skill files are prepared and installed. An empty built-in template is
 * refused, while the default one yields text. Install paths are normalised under a project root
 * and listed per target, with the `.agents` path before the other. Writing a skill file through a
 * symbolic link updates the file it points to and keeps the link.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/skill_files.h"

using namespace quillmar::backend;

namespace {

using quillmar::backend::aiAgentInstallTarget;

// An empty string stands for an empty template and must fail with this exact text; the call
// without an argument uses the embedded template, which must yield non-empty skill markdown.
TEST(SkillFiles, EmptyBuiltInTextCannotBePrepared) {
    auto files = quillmar::backend::PrepareAiAgentFiles("");
    ASSERT_FALSE(files.ok());
    EXPECT_EQ(files.errorText(), "The embedded AI agent skills template is empty");
    EXPECT_FALSE(quillmar::backend::PrepareAiAgentFiles()->SkillsMarkdown.empty());
}

TEST(SkillFiles, PathsPerTargetAgentsFirst) {
    // The root has its "." segment and trailing slash dropped before the skill path is joined to
    // it.
    auto paths = quillmar::backend::newAiAgentInstallPaths("/repo/./app/");
    EXPECT_EQ(paths.claudeSkillsPath, "/repo/app/.claude/skills/quillmar/SKILL.md");
    EXPECT_EQ(quillmar::backend::targetPaths(paths, aiAgentInstallTarget::None).size(), 0u);
    // installedPaths gives paths relative to the root, so the list is the same for any root, as
    // the "/" root below shows.
    EXPECT_EQ(quillmar::backend::installedPaths(paths, aiAgentInstallTarget::Both),
              (std::vector<std::string>{".agents/skills/quillmar/SKILL.md", ".claude/skills/quillmar/SKILL.md"}));
    EXPECT_EQ(quillmar::backend::installedPaths(quillmar::backend::newAiAgentInstallPaths("/"), aiAgentInstallTarget::Claude),
              (std::vector<std::string>{".claude/skills/quillmar/SKILL.md"}));
}

TEST(SkillFiles, WritingThroughASymbolicLinkKeepsTheLink) {
    std::string root = std::filesystem::temp_directory_path() / "quillmar-skill-XXXXXX";
    // mkdtemp fills in the trailing X's of root's own buffer, so root then names the directory it
    // created.
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    auto paths = quillmar::backend::newAiAgentInstallPaths(root);
    std::filesystem::create_directories(std::filesystem::path(paths.claudeSkillsPath).parent_path());
    std::ofstream(root + "/shared.md") << "old";
    std::filesystem::create_symlink(root + "/shared.md", paths.claudeSkillsPath);

    // A symbolic link at the skill path already counts as an existing install for that target.
    EXPECT_EQ(quillmar::backend::existingInstallTarget(paths), aiAgentInstallTarget::Claude);
    ASSERT_TRUE(quillmar::backend::writeAiAgentSkills({paths.claudeSkillsPath}, "new text\n").ok());
    // The link itself must survive the write, and the new text must appear in the file it points
    // to.
    EXPECT_TRUE(std::filesystem::is_symlink(paths.claudeSkillsPath));
    std::stringstream shared;
    shared << std::ifstream(root + "/shared.md").rdbuf();
    EXPECT_EQ(shared.str(), "new text\n");
    EXPECT_EQ(quillmar::backend::skillFileState(paths.claudeSkillsPath, "new text\n"), quillmar::backend::skillInstallState::UpToDate);
    std::filesystem::remove_all(root);
}

}  // namespace
