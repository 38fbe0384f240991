// Output that does not arrive is a failure: a full device is an error, a
// reader that went away ends the process quietly with a failure status.
#include <gtest/gtest.h>

#include "harness.h"
#include "trace_fixture.h"

using e2e::TestEnv;

namespace {

TEST(OutputFailure, AFullDeviceIsAnError) {
    trace_fixture::TraceSetup setup;
    trace_fixture::serveTrace(setup.backend, trace_fixture::traceBody());
    setup.env.stdoutPath = "/dev/full";
    for (auto args : std::vector<std::vector<std::string>>{
             {"version"}, {"--help"}, {"list"}, {"trace", "show", "abc123"}}) {
        auto r = setup.env.run(args);
        EXPECT_EQ(r.status, 3) << args[0];
        EXPECT_EQ(r.err, "\n\x1b[31mError: writing standard output failed: No space left on device\x1b[0m\n") << args[0];
    }
}

TEST(OutputFailure, AClosedPipeEndsQuietly) {
    trace_fixture::TraceSetup setup;
    trace_fixture::serveTrace(setup.backend, trace_fixture::traceBody());
    setup.env.closedStdout = true;
    for (bool ignored : {true, false}) {
        setup.env.ignoreSigpipe = ignored;
        for (auto args : std::vector<std::vector<std::string>>{{"version"}, {"trace", "show", "abc123"}}) {
            auto r = setup.env.run(args);
            EXPECT_EQ(r.status, 141) << args[0] << " ignored=" << ignored;
            EXPECT_EQ(r.err, "") << args[0] << " ignored=" << ignored;
        }
    }
}

}  // namespace
