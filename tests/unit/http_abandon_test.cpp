// Abandoning a request in flight from another thread.
#include "backend/http_abandon.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "backend/http_client.h"
#include "loopback_server.h"

namespace quillmar::backend::http {
namespace {

using Clock = std::chrono::steady_clock;

// The handler for /stall holds its answer for up to five seconds unless released is set. A fast
// failure can therefore come only from abandonRequests and not from the server answering.
TEST(HttpAbandon, ARequestWaitingForItsAnswerFailsAtOnceAndLaterOnesUntilAllowedAgain) {
    std::atomic<bool> released = false;
    std::atomic<bool> arrived = false;
    sandbox::LoopbackServer server;  // stopped before the flags its handler reads go
    server.server().Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
        arrived = true;
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!released && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        response.set_content("late", "text/plain");
    });
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    server.start();

    std::optional<Result<Response>> stalled;
    // The stalled request runs on its own thread, so the main thread is free to abandon it.
    std::thread waiting([&] { stalled = perform({"GET", server.baseUrl() + "/stall", {}, std::nullopt}); });
    while (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(requestInFlightFor().has_value());
    const auto abandonedAt = Clock::now();
    abandonRequests();
    waiting.join();
    // The bound is far below the handler's five-second wait, so the join returned because the
    // request was abandoned.
    EXPECT_LT(Clock::now() - abandonedAt, std::chrono::milliseconds(500));
    ASSERT_FALSE(stalled->ok());
    EXPECT_NE(stalled->errorText().find("request abandoned"), std::string::npos) << stalled->errorText();
    // Once abandoned, the request no longer counts as in flight.
    EXPECT_FALSE(requestInFlightFor().has_value());

    // abandonRequests also refuses new requests, and they keep failing until allowRequests is
    // called.
    auto refused = perform({"GET", server.baseUrl() + "/ok", {}, std::nullopt});
    EXPECT_FALSE(refused.ok());
    allowRequests();
    auto answered = perform({"GET", server.baseUrl() + "/ok", {}, std::nullopt});
    ASSERT_TRUE(answered.ok()) << answered.errorText();
    EXPECT_EQ(answered->body, "ok");
    // Releasing the handler lets the stalled server thread finish before the server is stopped.
    released = true;
}

}  // namespace
}  // namespace quillmar::backend::http
