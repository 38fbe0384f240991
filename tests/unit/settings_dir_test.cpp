// Where the settings directory comes from, and what loading the settings
// reports when there is none.
#include <gtest/gtest.h>

#include "backend/settings.h"
#include "commands/common.h"
#include "term_env_guard.h"

using namespace quillmar::backend;
using namespace quillmar::term;

using namespace quillmar;

namespace {

std::optional<std::string> databaseHome;

// The user database answers `databaseHome` while the guard lives.
class UserDatabaseGuard {
public:
    explicit UserDatabaseGuard(std::optional<std::string> home) {
        databaseHome = std::move(home);
        previous_ = replaceUserDatabaseHome([] { return databaseHome; });
    }
    ~UserDatabaseGuard() { replaceUserDatabaseHome(previous_); }

private:
    UserDatabaseHome previous_;
};

TEST(SettingsDir, OverrideThenUserDatabaseThenHome) {
    struct Case {
        std::optional<std::string> overridden, database, home;
        std::string dir;  // empty: no directory
    };
    const std::vector<Case> cases = {
        {"/settings", "/db", "/home", "/settings"},
        {"", "/db", "/home", "/db/.quillmar"},
        {std::nullopt, std::nullopt, "/home", "/home/.quillmar"},
        {"", std::nullopt, "", ""},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        quillmar::testing::EnvGuard env;
        env.set("QUILLMAR_SETTINGS_DIR", c.overridden);
        env.set("HOME", c.home);
        UserDatabaseGuard database(c.database);
        auto dir = SettingsDir();
        if (c.dir.empty()) {
            ASSERT_FALSE(dir) << *dir;
            EXPECT_EQ(dir.errorText(), "cannot find user home");
        } else {
            ASSERT_TRUE(dir) << dir.errorText();
            EXPECT_EQ(*dir, c.dir);
        }
    }
}

TEST(GlobalSettings, LoadingWithoutHomeSaysSo) {
    quillmar::testing::EnvGuard env;
    env.set("QUILLMAR_SETTINGS_DIR", std::nullopt);
    env.set("HOME", std::nullopt);
    UserDatabaseGuard database(std::nullopt);
    EXPECT_EQ(GetGlobalSettings().errorText(), "cannot find user home");

    // `list` and the others keep their notice; only the error names the cause.
    quillmar::term::Output out;
    try {
        commands::loadSettingsWithNotice(out, commands::SettingsNotice::ListingProjects);
        ADD_FAILURE() << "settings loaded without a home directory";
    } catch (const cli::CommandError& error) {
        EXPECT_EQ(error.Error(), "\ncannot find user home");
        EXPECT_EQ(error.ExitStatus(), 10);
    }
    EXPECT_EQ(out.take(),
              "You must import profiling settings before listing projects.\n"
              "Visit https://app.quillmar.io/user/cli-import-settings to continue\n"
              "Follow the instructions on the webpage to import your settings.\n");

    // With a home but no settings file, the file is what is missing.
    env.set("HOME", ::testing::TempDir() + "/no-such-home");
    EXPECT_EQ(GetGlobalSettings().errorText(), "Cannot find settings file");
}

}  // namespace
