#pragma once
// End-to-end test bed: runs the built quillmar binary in a temporary home,
// settings directory and working directory, against an in-process backend.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/types.h>

#include "loopback_server.h"
#include "request_recorder.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace e2e {

// Value of TestEnv::env for a variable set to the empty string.
inline const std::string kSetEmpty = "\x01";

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

struct RecordedRequest {
    std::string method;
    std::string path;     // as sent, with its escapes
    std::string query;    // raw query string
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
};

// An HTTP server on a loopback port that records every request (before it
// answers) and answers with the handlers a test registers.
class FakeBackend {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    FakeBackend();
    ~FakeBackend();

    std::string base() const;  // http://127.0.0.1:PORT
    void on(const std::string& method, const std::string& pathPattern, Handler handler);
    // Answers with a fixed status and JSON body.
    void onJSON(const std::string& method, const std::string& pathPattern, int status, const std::string& body);
    // The settings request with the given projects, for token "test-token".
    void serveSettings(const nlohmann::json& apps);
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;

private:
    quillmar::sandbox::LoopbackServer server_;
    quillmar::sandbox::RequestRecorder recorder_;
};

class TestEnv {
public:
    TestEnv();
    ~TestEnv();

    std::string root;         // temporary directory removed at the end
    std::string home;         // $HOME
    std::string settingsDir;  // $QUILLMAR_SETTINGS_DIR
    std::string workDir;      // working directory of runs
    std::map<std::string, std::string> env;  // extra variables; "" unsets, kSetEmpty sets to ""
    std::string stdoutPath;     // when set, standard output goes to this file instead of RunResult::out
    bool closedStdout = false;  // standard output is a pipe whose reader has already gone
    bool ignoreSigpipe = true;  // the disposition of SIGPIPE the binary starts with

    RunResult run(const std::vector<std::string>& args, const std::string& input = "") const;
    RunResult runIn(const std::string& cwd, const std::vector<std::string>& args, const std::string& input = "") const;
    // Another program (found on PATH) with the same environment.
    RunResult runProgramIn(const std::string& cwd, const std::vector<std::string>& program,
                           const std::string& input = "") const;

    // settings.json with token "test-token", the endpoint and projects.
    void writeSettings(const std::string& endpoint, const nlohmann::json& apps, const std::string& project = "") const;
    void writeFile(const std::string& path, const std::string& content) const;
    std::string readFile(const std::string& path) const;
    // Makes `dir` (relative to root, created) a git repository.
    std::string makeGitRepo(const std::string& dir) const;
};

std::string binary();

// Permission bits of a file, 0 when it does not exist.
mode_t modeOf(const std::string& path);

inline bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
std::string sourceDir();

// A project entry of the settings answer.
nlohmann::json app(const std::string& organization, const std::string& name, bool aiAgents = false);

}  // namespace e2e
