// The local trace cache as the trace commands use it: hits without network
// requests, silent fall-back on any damage, `cache clear`, and several
// processes sharing one cache.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "trace_fixture.h"

using namespace trace_fixture;

namespace {

// The cache database lives in the settings directory, and its -wal and -shm side files use its
// name as a prefix.
std::string cacheFile(const e2e::TestEnv& env) { return env.settingsDir + "/cache.sqlite"; }

bool exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace

TEST(TraceCache, SecondShowMakesNoTraceRequestAndShortIdsHitToo) {
    TraceSetup s;
    // The backend resolves the short ID "abc" to the trace abc123.
    serveTrace(s.backend, traceBody(), "/apps/api/acme/shop/cli-traces/abc");
    auto first = s.env.run({"trace", "show", "abc"});
    ASSERT_EQ(first.status, 0) << first.err;
    // The first show fetches the trace once, under the short ID.
    EXPECT_EQ(s.backend.requestsTo("/apps/api/acme/shop/cli-traces/abc").size(), 1u);

    size_t before = s.backend.requests().size();
    for (const char* id : {"abc", "abc123"}) {
        auto again = s.env.run({"trace", "show", id});
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(again.out, first.out) << id;
    }
    auto requests = s.backend.requests();
    // Each of the two later runs makes exactly one request, and the loop checks that it is the
    // settings request, so both IDs were answered from the cache.
    ASSERT_EQ(requests.size(), before + 2);
    for (size_t i = before; i < requests.size(); ++i) EXPECT_EQ(requests[i].path, "/apps/api/cli-settings");

    // The cache is per project.
    s.env.writeSettings(s.backend.base(), nlohmann::json::object(), "acme/blog");
    // The other project's endpoint answers 404, so status 1 shows that the abc123 row of acme/shop
    // was not used.
    s.backend.onJSON("GET", "/apps/api/acme/blog/cli-traces/abc123", 404, "{}");
    EXPECT_EQ(s.env.run({"trace", "show", "abc123"}).status, 1);
}

TEST(TraceCache, ClearDeletesTheDatabaseAndWorksWithoutOne) {
    TraceSetup s;
    // Clearing before any database exists must still succeed with the same message.
    auto empty = s.env.run({"cache", "clear"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "Trace cache cleared.\n");

    serveTrace(s.backend, traceBody());
    ASSERT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);
    ASSERT_TRUE(exists(cacheFile(s.env)));
    struct stat st;
    ASSERT_EQ(stat(cacheFile(s.env).c_str(), &st), 0);
    // The mode is masked to its permission bits before the comparison.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "traces stay private to their owner";

    // Empty -wal and -shm files next to the database must be removed by the same clear.
    s.env.writeFile(cacheFile(s.env) + "-wal", "");
    s.env.writeFile(cacheFile(s.env) + "-shm", "");
    auto r = s.env.run({"cache", "clear"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Trace cache cleared.\n");
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(exists(cacheFile(s.env) + suffix)) << suffix;

    // The next show has to fetch again.
    ASSERT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);
    EXPECT_EQ(s.traceRequests(), 2u);

    // A cache path that cannot be removed is reported with status 1.
    std::filesystem::remove(cacheFile(s.env));
    // A directory with a child at the database path makes the removal fail.
    std::filesystem::create_directories(cacheFile(s.env) + "/x");
    auto blocked = s.env.run({"cache", "clear"});
    EXPECT_EQ(blocked.status, 1);
    // rfind at position 0 tests that err starts with the error prefix, colour code included, and
    // the path; the rest of the message is not checked.
    EXPECT_EQ(blocked.err.rfind("\n\x1b[31mError: remove " + cacheFile(s.env) + ": ", 0), 0u) << blocked.err;
    EXPECT_EQ(blocked.out, "");
}

TEST(TraceCache, FileThatIsNotADatabaseFallsBackToTheBackend) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    // Text padded to over 8 KiB takes the database's place.
    s.env.writeFile(cacheFile(s.env), "{\"not\": \"a database\"}\n" + std::string(8192, 'q'));
    for (int i = 0; i < 2; ++i) {
        auto r = s.env.run({"trace", "show", "abc123"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("INSPECT TOP CALLS"), std::string::npos);
    }
    // Both runs went to the backend, and err was empty both times, so the fall-back is silent and
    // the bad file was not turned into a working cache in between.
    EXPECT_EQ(s.traceRequests(), 2u);
    // `trace span` goes straight to the span endpoint.
    s.backend.onJSON("GET", "/apps/api/acme/shop/trace/abc123/span/sp-1", 200,
                     nlohmann::json{{"trace_id", "abc123"}, {"ui_url", "u"}, {"span", traceBody()["trace"]["spans"][0]}}.dump());
    auto span = s.env.run({"trace", "span", "abc123", "sp-1"});
    EXPECT_EQ(span.status, 0) << span.err;
    EXPECT_EQ(s.traceRequests(), 2u);

    // cache clear removes the file even though it never held a database.
    EXPECT_EQ(s.env.run({"cache", "clear"}).status, 0);
    EXPECT_FALSE(exists(cacheFile(s.env)));
}

TEST(TraceCache, DamagedDatabaseFallsBackToTheBackend) {
    // Scribbled over from the second page (the rows; the schema survives) or
    // from the end of the file header (the schema too).
    for (size_t from : {size_t{4096}, size_t{100}}) {
        TraceSetup s;
        serveTrace(s.backend, traceBody());
        ASSERT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);
        // The second show is answered from the cache, and its output is what the runs on the
        // damaged file must match.
        std::string good = s.env.run({"trace", "show", "abc123"}).out;
        ASSERT_EQ(s.traceRequests(), 1u);

        std::string bytes = s.env.readFile(cacheFile(s.env));
        ASSERT_GT(bytes.size(), from);
        // i * 131 % 251 fills the rest with varying bytes from 0 to 250 rather than one repeated
        // value.
        for (size_t i = from; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
        s.env.writeFile(cacheFile(s.env), bytes);

        for (int i = 0; i < 2; ++i) {
            auto r = s.env.run({"trace", "show", "abc123"});
            EXPECT_EQ(r.status, 0) << from << ": " << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, good) << from;
        }
        // At least two, not exactly two: the test does not fix whether the second damaged run can
        // use a rebuilt cache.
        EXPECT_GE(s.traceRequests(), 2u) << from;
        EXPECT_EQ(s.env.run({"cache", "clear"}).status, 0);
    }
}

TEST(TraceCache, RowsOfAnOlderFormatVersionAreFetchedAgainAndReplaced) {
    // The sqlite3 shell edits the rows directly; without it the test is skipped, not failed.
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs the sqlite3 shell";
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    ASSERT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);
    // Every row gets format_version 0, so none matches the version the program reads.
    std::string update = "sqlite3 '" + cacheFile(s.env) + "' 'UPDATE traces SET format_version = 0'";
    ASSERT_EQ(std::system(update.c_str()), 0);

    ASSERT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);
    EXPECT_EQ(s.traceRequests(), 2u) << "a row of another version is a miss";
    ASSERT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);
    EXPECT_EQ(s.traceRequests(), 2u) << "and the fetch replaced it";
}

// Agents run commands in parallel: several processes filling and reading one
// cache at the same time must all succeed and leave a sound database.
TEST(TraceCache, ConcurrentProcessesShareOneCache) {
    TraceSetup s;
    // Six traces with three rounds each make 18 processes at once; the odd-numbered traces are
    // reached only through trace span.
    constexpr int kTraces = 6;
    for (int i = 0; i < kTraces; ++i) {
        std::string id = "t" + std::to_string(i);
        serveTrace(s.backend, traceBody(id), "/apps/api/acme/shop/cli-traces/" + id);
    }
    std::vector<std::future<e2e::RunResult>> runs;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kTraces; ++i) {
            std::vector<std::string> args = {"trace", "show", "t" + std::to_string(i)};
            if (i % 2 == 1) args = {"trace", "span", "t" + std::to_string(i), "sp-1"};
            // args is copied into each task; s is captured by reference and outlives the tasks
            // because every future is read below.
            runs.push_back(std::async(std::launch::async, [&s, args] { return s.env.run(args); }));
        }
    }
    for (auto& run : runs) {
        // get() waits for each process; all 18 must succeed with nothing on stderr.
        auto r = run.get();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(r.out.empty());
    }

    // Every trace is now served from the cache.
    size_t fetched = s.backend.requests().size();
    for (int i = 0; i < kTraces; ++i) {
        auto r = s.env.run({"trace", "show", "t" + std::to_string(i)});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("TRACE T" + std::to_string(i)), std::string::npos);
    }
    // One settings request per show means all six traces were cached by the concurrent runs, the
    // span-only t1, t3 and t5 too.
    EXPECT_EQ(s.backend.requests().size(), fetched + kTraces) << "settings refreshes only";
}
