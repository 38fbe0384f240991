#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend/skill_files.h"

namespace {

using quillmar::aiAgentInstallTarget;

TEST(SkillFiles, EmptyBuiltInTextCannotBePrepared) {
    auto files = quillmar::PrepareAiAgentFiles("");
    ASSERT_FALSE(files.ok());
    EXPECT_EQ(files.errorText(), "The embedded AI agent skills template is empty");
    EXPECT_FALSE(quillmar::PrepareAiAgentFiles()->SkillsMarkdown.empty());
}

TEST(SkillFiles, PathsPerTargetAgentsFirst) {
    auto paths = quillmar::newAiAgentInstallPaths("/repo/./app/");
    EXPECT_EQ(paths.claudeSkillsPath, "/repo/app/.claude/skills/quillmar/SKILL.md");
    EXPECT_EQ(quillmar::targetPaths(paths, aiAgentInstallTarget::None).size(), 0u);
    EXPECT_EQ(quillmar::installedPaths(paths, aiAgentInstallTarget::Both),
              (std::vector<std::string>{".agents/skills/quillmar/SKILL.md", ".claude/skills/quillmar/SKILL.md"}));
    EXPECT_EQ(quillmar::installedPaths(quillmar::newAiAgentInstallPaths("/"), aiAgentInstallTarget::Claude),
              (std::vector<std::string>{".claude/skills/quillmar/SKILL.md"}));
}

TEST(SkillFiles, WritingThroughASymbolicLinkKeepsTheLink) {
    std::string root = std::filesystem::temp_directory_path() / "quillmar-skill-XXXXXX";
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    auto paths = quillmar::newAiAgentInstallPaths(root);
    std::filesystem::create_directories(std::filesystem::path(paths.claudeSkillsPath).parent_path());
    std::ofstream(root + "/shared.md") << "old";
    std::filesystem::create_symlink(root + "/shared.md", paths.claudeSkillsPath);

    EXPECT_EQ(quillmar::existingInstallTarget(paths), aiAgentInstallTarget::Claude);
    ASSERT_TRUE(quillmar::writeAiAgentSkills({paths.claudeSkillsPath}, "new text\n").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(paths.claudeSkillsPath));
    std::stringstream shared;
    shared << std::ifstream(root + "/shared.md").rdbuf();
    EXPECT_EQ(shared.str(), "new text\n");
    EXPECT_EQ(quillmar::skillFileState(paths.claudeSkillsPath, "new text\n"), quillmar::skillInstallState::UpToDate);
    std::filesystem::remove_all(root);
}

}  // namespace
