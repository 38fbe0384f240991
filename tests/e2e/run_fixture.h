#pragma once
// The backend side of `quillmar run`: settings with acme/shop, a profiling
// hash, a page that notices the hand-off headers and the traces it produced;
// a directory in front of PATH for fake executables.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "harness.h"
#include "trace_fixture.h"

namespace run_fixture {

// What a run without the output flag prints where the program's output would be.
inline const std::string kProgramOutputHint =
    "\nPROGRAM OUTPUT\nRe-run this command with the output flag 'quillmar run -o acme/shop ...' to see the output "
    "of the profiled program.\n";
inline const std::string kHashPath = "/apps/api/acme/shop/cli-profiling-hash";
inline const std::string kTracesPath = "/apps/api/acme/shop/cli-traces";
inline const std::string kPageHeaders = "/page";
inline const std::string kSession = "sess-1";
inline const std::string kReference = "ref-1";

// One JSON document and a line feed, the whole of `text` (a null value and
// a test failure otherwise): standard output of `run --json` whatever the
// outcome, and standard error when it failed.
inline nlohmann::ordered_json jsonLine(const std::string& text) {
    if (text.empty() || text.back() != '\n' || text.find('\x1b') != std::string::npos) {
        ADD_FAILURE() << "not one clean document and a line feed: " << text;
        return nullptr;
    }
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "not one JSON document: " << error.what() << "\n" << text;
        return nullptr;
    }
}

inline nlohmann::ordered_json jsonError(const std::string& message, int status) {
    return {{"error", {{"message", message}, {"exitStatus", status}}}};
}

struct RunSetup {
    e2e::FakeBackend backend;
    e2e::TestEnv env;
    std::string bin;  // a directory in front of PATH for fake executables
    std::shared_ptr<std::atomic<bool>> pageProfiled = std::make_shared<std::atomic<bool>>(false);

    explicit RunSetup(nlohmann::json apps = {{"acme/shop", e2e::app("acme", "shop")}},
                      const std::string& defaultProject = "acme/shop") {
        backend.serveSettings(apps);
        env.writeSettings(backend.base(), apps, defaultProject);
        bin = env.root + "/bin";
        const char* path = std::getenv("PATH");
        env.env["PATH"] = bin + ":" + (path ? path : "/usr/bin:/bin");
        env.env["QUILLMAR_APIKEY"] = "";
    }

    // The backend side of a profiling run: a hash, a page that notices the
    // hand-off headers, and traces that appear once the page was profiled.
    void serveProfiling(int traceCount = 1) {
        backend.onJSON("POST", kHashPath, 200, R"({"session":"sess-1","uuid":"ref-1"})");
        auto profiled = pageProfiled;
        backend.on("GET", kPageHeaders, [profiled](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("X-QUILLMAR-REF") == kReference &&
                req.get_header_value("X-QUILLMAR-PROFILER") == kSession)
                *profiled = true;
            res.set_content("page body\n", "text/plain");
        });
        backend.on("POST", kTracesPath, [profiled, traceCount](const httplib::Request&, httplib::Response& res) {
            nlohmann::json traces = nlohmann::json::array();
            if (*profiled)
                for (int i = 0; i < traceCount; ++i)
                    traces.push_back(trace_fixture::traceBody("tr" + std::to_string(i + 1))["trace"]);
            res.set_content(nlohmann::json{{"traces", traces}}.dump(), "application/json");
        });
    }

    std::string pageURL() const { return backend.base() + kPageHeaders; }

    void writeScript(const std::string& name, const std::string& body) const {
        std::string path = bin + "/" + name;
        env.writeFile(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
    }

    size_t hashRequests() const { return backend.requestsTo(kHashPath).size(); }
};

}  // namespace run_fixture
