// run-history.json: earlier traces per project for the comparison links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "backend/run_history.h"
#include "term_env_guard.h"

using namespace quillmar::backend;

using namespace quillmar;

namespace {

struct SettingsDirFixture {
    SettingsDirFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmar-history-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        env.set("QUILLMAR_SETTINGS_DIR", dir);
    }
    ~SettingsDirFixture() { std::filesystem::remove_all(dir); }
    std::string file() const { return dir + "/run-history.json"; }
    void write(const std::string& content) const { std::ofstream(file()) << content; }

    std::string dir;
    quillmar::testing::EnvGuard env;
};

}  // namespace

TEST(RunHistory, WritesPrivateCompactJsonAndReadsItBack) {
    SettingsDirFixture settings;
    EXPECT_TRUE(GetRunHistory().empty()) << "no file yet";

    RunHistory history;
    Trace trace;
    trace.Id = "t1";
    trace.Transaction = "GET /<a>";
    trace.WallTime = 12;
    history["acme/shop"].push_back(trace);
    WriteRunHistory(history);

    struct stat st;
    ASSERT_EQ(stat(settings.file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(settings.file());
    std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written,
              R"({"acme/shop":[{"transaction":"GET /\u003ca\u003e","wallTime":12,"url":"","layers":null,"id":"t1",)"
              R"("spanId":"","markdown":"","topSpanIds":null,"topCallNames":null,"bottlenecks":null}]})");

    RunHistory back = GetRunHistory();
    ASSERT_EQ(back["acme/shop"].size(), 1u);
    EXPECT_EQ(back["acme/shop"][0].Transaction, "GET /<a>");
}

TEST(RunHistory, MalformedFileIsDeleted) {
    for (const char* content : {"not json", R"({"acme/shop": [{"wallTime": "slow"}]})", "[1, 2]"}) {
        SettingsDirFixture settings;
        settings.write(content);
        (void)GetRunHistory();
        EXPECT_FALSE(std::filesystem::exists(settings.file())) << content;
    }
    SettingsDirFixture settings;
    settings.write("{}");
    EXPECT_TRUE(GetRunHistory().empty());
    EXPECT_TRUE(std::filesystem::exists(settings.file())) << "a valid empty history stays";
}
