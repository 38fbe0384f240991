/*
 * Runs the built program as a child process with a controlled environment and pipes, and serves a
 * recording HTTP backend on loopback for it to call. TestEnv makes a temporary root holding home,
 * settings and work directories. run and runIn put the binary in front of the arguments and go
 * through runProgramIn, which builds the environment, forks, feeds standard input and collects
 * both outputs with poll. FakeBackend registers handlers on the loopback server and reads back
 * what its recorder saw.
 */
#include "harness.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

// The program built beside these tests, or the one $QUILLMAR_BINARY names (a
// sanitizer tree runs these tests against its own build of the program).
std::string binary() {
    // An empty QUILLMAR_BINARY counts as unset.
    const char* other = std::getenv("QUILLMAR_BINARY");
    return other && *other ? other : QUILLMAR_BINARY;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type, so a
    // 0700 directory compares equal to 0700u. stat follows symlinks.
    return st.st_mode & 07777;
}
std::string sourceDir() { return QUILLMAR_SOURCE_DIR; }

nlohmann::json app(const std::string& organization, const std::string& name, bool aiAgents) {
    nlohmann::json entry = {{"organization", organization},
                            {"name", name},
                            {"availableHosts", {name + ".example.test"}},
                            {"signature", "sig-" + name}};
    // The key is absent rather than false when aiAgents is off.
    if (aiAgents) entry["hasAiAgentsFeature"] = true;
    return entry;
}

FakeBackend::FakeBackend() {
    // The recorder is attached before the server starts, so even the first request is recorded.
    recorder_.attach(server_.server());
    server_.start();
}

FakeBackend::~FakeBackend() { server_.stop(); }

std::string FakeBackend::base() const { return server_.baseUrl(); }

void FakeBackend::on(const std::string& method, const std::string& pattern, Handler handler) {
    httplib::Server& server = server_.server();
    // Other methods throw invalid_argument carrying the method name.
    if (method == "GET") server.Get(pattern, handler);
    else if (method == "POST") server.Post(pattern, handler);
    else if (method == "PUT") server.Put(pattern, handler);
    else if (method == "DELETE") server.Delete(pattern, handler);
    else throw std::invalid_argument(method);
}

void FakeBackend::onJSON(const std::string& method, const std::string& pattern, int status, const std::string& body) {
    on(method, pattern, [status, body](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "application/json");
    });
}

void FakeBackend::serveSettings(const nlohmann::json& apps) {
    // Captured by value, so the answer names this backend as the endpoint, and that is what an
    // import then stores.
    std::string endpoint = base();
    on("POST", "/apps/api/cli-settings", [apps, endpoint](const httplib::Request& req, httplib::Response& res) {
        // Any other token gets 401 with an error field, which the program reports as a rejected
        // token.
        if (req.get_header_value("Authorization") != "Bearer test-token") {
            res.status = 401;
            res.set_content(R"({"error":"Invalid token"})", "application/json");
            return;
        }
        nlohmann::json answer = {{"token", "test-token"}, {"apps", apps}, {"endpoint", endpoint}};
        res.set_content(answer.dump(), "application/json");
    });
}

std::vector<RecordedRequest> FakeBackend::requests() const {
    std::vector<RecordedRequest> requests;
    for (const auto& received : recorder_.requests()) {
        RecordedRequest request;
        request.method = received.method;
        // The path loses everything from the first '?', so requestsTo matches paths without their
        // query.
        request.path = received.target.substr(0, received.target.find('?'));
        request.query = received.query;
        for (const auto& [name, value] : received.headers) {
            std::string lower = name;
            // Names are lower-cased so tests can look headers up in one case; two names differing
            // only in case keep the later value.
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            request.headers[lower] = value;
        }
        request.body = received.body;
        requests.push_back(std::move(request));
    }
    return requests;
}

std::vector<RecordedRequest> FakeBackend::requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> matching;
    for (auto& r : requests())
        if (r.path == path) matching.push_back(r);
    return matching;
}

TestEnv::TestEnv() {
    // mkdtemp replaces the XXXXXX in place in the writable string buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmar-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // canonical resolves any symlinks in the temporary path, so root and every path built from it
    // are absolute and symlink-free.
    root = std::filesystem::canonical(pattern).string();
    home = root + "/home";
    settingsDir = root + "/settings";
    workDir = root + "/work";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(settingsDir);
    std::filesystem::create_directories(workDir);
    // Every run gets NO_COLOR=1 unless a test changes or erases this entry; runProgramIn drops any
    // inherited NO_COLOR first.
    env["NO_COLOR"] = "1";
}

TestEnv::~TestEnv() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(root, ignored);
}

RunResult TestEnv::run(const std::vector<std::string>& args, const std::string& input) const {
    return runIn(workDir, args, input);
}

RunResult TestEnv::runIn(const std::string& cwd, const std::vector<std::string>& args, const std::string& input) const {
    // The binary path becomes argv[0]; runProgramIn execs whatever argv[0] names, searching PATH
    // when it has no slash.
    std::vector<std::string> argv = {binary()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgramIn(cwd, argv, input);
}

RunResult TestEnv::runProgramIn(const std::string& cwd, const std::vector<std::string>& program,
                                const std::string& input) const {
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string name = entry.substr(0, eq);
        // Inherited program settings, color, terminal type and git directory are dropped, so runs
        // do not depend on the shell running the tests.
        if (name.rfind("QUILLMAR_", 0) == 0 || name == "NO_COLOR" || name == "TERM" || name == "GIT_DIR") continue;
        variables[name] = entry.substr(eq + 1);
    }
    variables["HOME"] = home;
    variables["QUILLMAR_SETTINGS_DIR"] = settingsDir;
    // Git's search for an enclosing repository from workDir stops at root and never reaches a
    // repository above the temporary directory.
    variables["GIT_CEILING_DIRECTORIES"] = root;
    for (const auto& [name, value] : env) {
        // Test variables are applied last, so they can override or unset even HOME and
        // QUILLMAR_SETTINGS_DIR; an empty value unsets.
        if (value.empty()) variables.erase(name);
        else variables[name] = value;
    }
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : variables) envStrings.push_back(name + "=" + (value == kSetEmpty ? "" : value));
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = program;
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
    // A pipe with no reader makes the child's writes to standard output fail with EPIPE, or raise
    // SIGPIPE. out[0] = -1 makes poll skip that entry.
    if (closedStdout) {  // before the fork, so that no reader is left anywhere
        close(out[0]);
        out[0] = -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        if (!stdoutPath.empty()) {
            // Without O_CREAT the file must already exist; otherwise the child exits 127 before
            // exec.
            int file = open(stdoutPath.c_str(), O_WRONLY);
            if (file < 0) _exit(127);
            dup2(file, 1);
            close(file);
        } else {
            dup2(out[1], 1);
        }
        dup2(err[1], 2);
        // An ignored SIGPIPE stays ignored across exec, so this sets the disposition the program
        // starts with.
        signal(SIGPIPE, ignoreSigpipe ? SIG_IGN : SIG_DFL);
        // Every pipe end is closed in the child after dup2, so the parent sees EOF on out and err
        // only when the program exits, and the program sees EOF on stdin once the parent closes
        // in[1].
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (chdir(cwd.c_str()) != 0) _exit(127);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // The parent ignores SIGPIPE, so writing input to a program that already closed its stdin
    // returns an error instead of killing the test process.
    signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    if (input.empty()) {
        // With no input the child reads end of file at once; poll skips the -1 entry.
        close(in[1]);
        in[1] = -1;
    } else {
        // Non-blocking writes let the loop keep draining out and err while input is still pending,
        // so neither side waits on a full pipe.
        fcntl(in[1], F_SETFL, O_NONBLOCK);
    }
    RunResult result;
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    char buffer[65536];
    // The loop ends when both outputs reach EOF; unwritten input is then dropped.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        // Sixty seconds with nothing ready, or a poll error, also ends the reading.
        if (poll(fds, 3, 60000) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            // revents also reports hang-up, where read returns 0 and the pipe is closed.
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) sinks[i]->append(buffer, static_cast<size_t>(n));
            else {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
        if (fds[2].fd >= 0 && fds[2].revents) {
            ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            // A write error such as EPIPE, or the last byte written, closes stdin so the program
            // sees end of file.
            if (n < 0 || written == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    if (fds[2].fd >= 0) close(fds[2].fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal death is reported the way shells do, e.g. SIGPIPE (13) gives 141.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

void TestEnv::writeSettings(const std::string& endpoint, const nlohmann::json& apps, const std::string& project) const {
    nlohmann::json settings = {{"token", "test-token"}, {"apps", apps}, {"endpoint", endpoint}};
    // The project key is written only when one is given.
    if (!project.empty()) settings["project"] = project;
    writeFile(settingsDir + "/settings.json", settings.dump());
}

void TestEnv::writeFile(const std::string& path, const std::string& content) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Parents are created first; an existing file is overwritten.
    std::ofstream(path, std::ios::binary) << content;
}

std::string TestEnv::readFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string TestEnv::makeGitRepo(const std::string& dir) const {
    std::string path = root + "/" + dir;
    std::filesystem::create_directories(path);
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        // Git's own output goes to /dev/null so it cannot mix with the test's output.
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("git", "git", "init", "-q", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return path;
}

}  // namespace e2e
