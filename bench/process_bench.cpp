// Whole-process benchmark: quillmar's start-up, a data command, and `trace
// show` of the sandbox's large trace, each beside the floor it is judged
// against, measured in one run (rounds interleave the commands, so that load
// on the machine falls on all of them alike). Prints medians and ratios.
//
//   process_bench <build-dir> [rounds]
//
// Needs <build-dir>/quillmar and <build-dir>/tools/sandbox/quillmar-sandbox,
// and g++, curl and git on PATH.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The process environment, handed unchanged to every spawned command, so QUILLMAR_SETTINGS_DIR set
// in main reaches each quillmar run.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Command = std::vector<std::string>;

struct Sample {
    // Wall time from just before the spawn to just after the child is reaped, so process creation
    // counts.
    double milliseconds = 0;
    // ru_maxrss of the one reaped child; Linux reports it in kilobytes, which the caller divides
    // by 1024.
    long maxRssKilobytes = 0;
};

// Runs the command with its output discarded; its wall time and peak RSS.
Sample runOnce(const Command& command, const std::string& cwd) {
    // The pointers point into the strings of command, which outlives the spawn; posix_spawnp takes
    // non-const char pointers, hence the cast.
    std::vector<char*> argv;
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams go to /dev/null, so the speed of a terminal or pipe stays out of
    // the timings.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A glibc extension: the child starts in cwd, the git repository, so git rev-parse and
    // quillmar see a project checkout.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawnp searches PATH, which is how g++, curl and git are found by bare name.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + command[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // Blocks until the child exits and fills usage with that child's figures alone.
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    // Any nonzero exit or death by signal aborts the whole benchmark. The message names the first
    // two words, e.g. "failed: <build>/quillmar trace".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + command[0] + " " + (command.size() > 1 ? command[1] : ""));
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

// Takes a copy to sort. With an even count it returns the upper middle value: for 4 values, index
// 2.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    // A file that cannot be opened yields an empty string, which the polling loop reads as "not
    // ready yet".
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A measured step: one or more commands run back to back (a floor made of
// two programs), with a command run before it untimed.
struct Step {
    std::string name;
    std::vector<Command> commands;
    // Run untimed each round before the commands; empty means no such command.
    Command before;
    // One entry per round: the sum of the step's commands' wall times, so a two-program floor
    // counts both.
    std::vector<double> times;
    std::vector<double> rss;  // MB, the largest of the step's commands
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: process_bench <build-dir> [rounds]\n");
        return 2;
    }
    const fs::path build = fs::absolute(argv[1]);
    // Defaults to 21 rounds, an odd count, so the median is a true middle value; a non-numeric
    // argument gives 0.
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    const std::string quillmar = (build / "quillmar").string();
    const std::string sandbox = (build / "tools/sandbox/quillmar-sandbox").string();
    const std::string trace = "e51d0c7a9b3f";

    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array rather than a
    // literal.
    char pattern[] = "/tmp/quillmar-bench-XXXXXX";
    const fs::path work = mkdtemp(pattern);
    // The repository is the working directory of every measured and setup command.
    const std::string repo = (work / "app").string();
    fs::create_directories(work / "settings");
    fs::create_directories(repo);

    // The sandbox, on a free port.
    const std::string sandboxOut = (work / "sandbox.out").string();
    // The child sends the sandbox's stdout to a file and asks for port 0; the parent learns the
    // port by reading that file. A failed exec ends the child with 127.
    pid_t sandboxPid = fork();
    if (sandboxPid == 0) {
        std::freopen(sandboxOut.c_str(), "w", stdout);
        execl(sandbox.c_str(), sandbox.c_str(), "--port", "0", "--token", "demo-token", (char*)nullptr);
        _exit(127);
    }
    std::string base;
    // Polls every 25 ms, up to 200 times (about 5 s), until a full "listening on " line with its
    // newline has appeared. The base is the rest of that line; 13 is the length of "listening on
    // ".
    for (int i = 0; i < 200 && base.empty(); ++i) {
        usleep(25000);
        const std::string text = readAll(sandboxOut);
        if (auto at = text.find("listening on "); at != std::string::npos) {
            auto end = text.find('\n', at);
            if (end != std::string::npos) base = text.substr(at + 13, end - at - 13);
        }
    }
    // Everything after the start sits in the try block, so the sandbox is killed and the work
    // directory removed on failure too.
    int exitStatus = 0;
    try {
        if (base.empty()) throw std::runtime_error("the sandbox did not start");
        // Set before the first quillmar run, since spawned commands inherit environ; the settings
        // written next point quillmar at the sandbox with the demo token.
        setenv("QUILLMAR_SETTINGS_DIR", (work / "settings").c_str(), 1);
        std::ofstream(work / "settings/settings.json")
            << R"({"token":"demo-token","endpoint":")" << base << R"(","project":"acme/shop"})";
        std::ofstream(work / "empty.cpp") << "int main() {}\n";
        const std::string empty = (work / "empty").string();
        // The empty program, compiled once, is the floor for quillmar's start-up.
        runOnce({"g++", "-O2", "-o", empty, (work / "empty.cpp").string()}, repo);
        // Without git init, the floor's git rev-parse --show-toplevel would fail and abort the
        // run.
        runOnce({"git", "init", "-q", repo}, repo);
        const std::string traceUrl = base + "/apps/api/acme/shop/cli-traces/" + trace;
        const std::string bodyFile = (work / "body.json").string();
        // -f makes an HTTP error a nonzero exit, which runOnce turns into an exception; the saved
        // body is used only for its size.
        runOnce({"curl", "-sf", "-o", bodyFile, "-H", "Authorization: Bearer demo-token", traceUrl}, repo);
        // Bytes to MiB, the same unit as the RSS figures.
        const double bodyMegabytes = static_cast<double>(fs::file_size(bodyFile)) / (1024.0 * 1024.0);
        // An untimed warm-up, so the first round's cache-hit steps really hit.
        runOnce({quillmar, "trace", "show", trace}, repo);  // fills the cache

        // --data "" makes curl send a POST. This request plus git rev-parse is the floor that
        // quillmar list is judged against.
        const Command curlSettings = {"curl", "-sf", "-o", "/dev/null", "--data", "", "-H",
                                      "Authorization: Bearer demo-token", base + "/apps/api/cli-settings"};
        // The order matters: the fetch step clears the cache and then refetches, so the export
        // steps after it, and the next round's hits, find the trace cached.
        std::vector<Step> steps = {
            {"empty C++ program", {{empty}}, {}, {}, {}},
            {"quillmar version", {{quillmar, "version"}}, {}, {}, {}},
            {"curl settings request + git rev-parse", {curlSettings, {"git", "rev-parse", "--show-toplevel"}}, {}, {}, {}},
            {"quillmar list", {{quillmar, "list"}}, {}, {}, {}},
            {"quillmar trace show (cache hit)", {{quillmar, "trace", "show", trace}}, {}, {}, {}},
            {"quillmar trace show --json (cache hit)", {{quillmar, "trace", "show", "--json", trace}}, {}, {}, {}},
            {"quillmar trace show (fetch)", {{quillmar, "trace", "show", trace}}, {quillmar, "cache", "clear"}, {}, {}},
            {"quillmar trace export perfetto (hit)", {{quillmar, "trace", "export", trace}}, {}, {}, {}},
            {"quillmar trace export speedscope (hit)",
             {{quillmar, "trace", "export", "--format", "speedscope", trace}}, {}, {}, {}},
            {"quillmar trace export otlp (hit)", {{quillmar, "trace", "export", "--format", "otlp", trace}}, {}, {}, {}},
        };
        // Each round runs every step once, so slow stretches on the machine spread over all steps
        // instead of skewing one.
        for (int round = 0; round < rounds; ++round) {
            for (auto& step : steps) {
                if (!step.before.empty()) runOnce(step.before, repo);
                double total = 0;
                double rss = 0;
                for (const auto& command : step.commands) {
                    const Sample sample = runOnce(command, repo);
                    total += sample.milliseconds;
                    // Kilobytes to MB; a step's peak is the largest among its commands, not their
                    // sum.
                    rss = std::max(rss, sample.maxRssKilobytes / 1024.0);
                }
                step.times.push_back(total);
                step.rss.push_back(rss);
            }
            // The last fetch left the trace in the cache for the next hit.
        }

        // Keyed by step name; the goal table below looks names up with operator[], so a misspelt
        // name yields 0.
        std::map<std::string, double> time;
        std::map<std::string, double> rss;
        std::printf("Median of %d rounds, body of trace %s: %.2f MB\n\n", rounds, trace.c_str(), bodyMegabytes);
        std::printf("%-44s %10s %10s\n", "command", "wall ms", "peak MB");
        for (const auto& step : steps) {
            time[step.name] = median(step.times);
            rss[step.name] = median(step.rss);
            std::printf("%-44s %10.2f %10.1f\n", step.name.c_str(), time[step.name], rss[step.name]);
        }
        struct Goal {
            const char* what;
            double value;
            double floor;
            const char* floorName;
            double limit;
        };
        // The memory floor is list's median peak plus three times the body, e.g. 12 MB plus 3 × 4
        // MB gives 24 MB.
        const double rssFloor = rss["quillmar list"] + 3 * bodyMegabytes;
        const double showJson = time["quillmar trace show --json (cache hit)"];
        // Each goal is judged as value / floor <= limit, e.g. a 30 ms cache hit over a 15 ms list
        // gives 2.0, within 2.5.
        const Goal goals[] = {
            {"trace show hit / list", time["quillmar trace show (cache hit)"], time["quillmar list"], "list", 2.5},
            {"trace show --json hit / trace show hit", time["quillmar trace show --json (cache hit)"],
             time["quillmar trace show (cache hit)"], "text view", 1.5},
            {"version / empty C++ program", time["quillmar version"], time["empty C++ program"], "empty program", 1.3},
            {"list / (curl + git rev-parse)", time["quillmar list"], time["curl settings request + git rev-parse"],
             "curl + git", 0.85},
            {"RSS trace show fetch / (list + 3 x body)", rss["quillmar trace show (fetch)"], rssFloor,
             "list RSS + 3 x body", 1.0},
            {"RSS trace show hit / (list + 3 x body)", rss["quillmar trace show (cache hit)"], rssFloor,
             "list RSS + 3 x body", 1.0},
            {"RSS trace show --json hit / (list + 3 x body)", rss["quillmar trace show --json (cache hit)"], rssFloor,
             "list RSS + 3 x body", 1.0},
            {"export perfetto / trace show --json", time["quillmar trace export perfetto (hit)"], showJson,
             "trace show --json", 1.5},
            {"export speedscope / trace show --json", time["quillmar trace export speedscope (hit)"], showJson,
             "trace show --json", 1.5},
            {"export otlp / trace show --json", time["quillmar trace export otlp (hit)"], showJson,
             "trace show --json", 1.5},
            {"RSS export perfetto / (list + 3 x body)", rss["quillmar trace export perfetto (hit)"], rssFloor,
             "list RSS + 3 x body", 1.0},
            {"RSS export speedscope / (list + 3 x body)", rss["quillmar trace export speedscope (hit)"], rssFloor,
             "list RSS + 3 x body", 1.0},
            {"RSS export otlp / (list + 3 x body)", rss["quillmar trace export otlp (hit)"], rssFloor,
             "list RSS + 3 x body", 1.0},
        };
        std::printf("\n%-46s %9s %9s %7s %6s\n", "ratio", "value", "floor", "ratio", "goal");
        for (const auto& goal : goals) {
            const double ratio = goal.value / goal.floor;
            // %.2g prints limits as 2.5, 1.3 or 0.85.
            std::printf("%-46s %9.2f %9.2f %7.2f %5s%.2g %s\n", goal.what, goal.value, goal.floor, ratio, "<=",
                        goal.limit, ratio <= goal.limit ? "met" : "NOT MET");
        }
    } catch (const std::exception& error) {
        // Any failure prints its message and sets exit status 1; cleanup still follows.
        std::fprintf(stderr, "process_bench: %s\n", error.what());
        exitStatus = 1;
    }
    // The sandbox is killed and reaped before its output file and the rest of the work directory
    // are removed.
    kill(sandboxPid, SIGKILL);
    waitpid(sandboxPid, nullptr, 0);
    fs::remove_all(work);
    return exitStatus;
}
