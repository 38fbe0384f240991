#include "commands/mcp/server.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "backend/http_abandon.h"
#include "cli/errors.h"
#include "commands/mcp/inbox.h"
#include "commands/mcp/message_reader.h"

namespace quillmar::commands::mcp {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Once the input has ended, a backend request that has waited this long is
// abandoned ...
constexpr auto kPatienceAfterInput = 300ms;
// ... and so is all work left this long after it (a trace still awaited, a
// filter that does not end) ...
constexpr auto kLongestAfterInput = 10s;
// ... and a call that has not returned this long after that ends the process.
constexpr auto kGraceAfterAbandoning = 300ms;

// Whole lines only: a failed write ends the server.
bool writeAll(int descriptor, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

// notifications/cancelled: the id of the request it cancels.
const Json* cancelledRequest(const Received& message) {
    const auto* request = std::get_if<Request>(&message);
    if (!request || !request->notification || request->method != "notifications/cancelled") return nullptr;
    if (!request->params.is_object() || !request->params.contains("requestId")) return nullptr;
    return &request->params["requestId"];
}

void watchAfterInputEnded(Inbox& inbox) {
    const auto ended = Clock::now();
    std::optional<Clock::time_point> abandoned;
    while (!inbox.waitClosed(20ms)) {
        if (abandoned) {
            // A call that does not return (a child process, a pause between
            // requests): nobody is left to answer.
            if (Clock::now() - *abandoned >= kGraceAfterAbandoning) std::_Exit(0);
            continue;
        }
        auto waited = backend::http::requestInFlightFor();
        if ((waited && *waited >= kPatienceAfterInput) || Clock::now() - ended >= kLongestAfterInput) {
            inbox.dropAll();
            abandoned = Clock::now();
        }
    }
}

void readInput(int input, const std::shared_ptr<Inbox>& inbox) {
    MessageReader reader(input, kMessageSizeLimit);
    while (auto line = reader.next()) {
        if (line->oversized) {
            inbox->push(ErrorReply{nullptr, RpcError{RpcErrorCode::InvalidRequest, "Message too large: the limit is 10 MB"}});
            continue;
        }
        if (line->text.find_first_not_of(" \t") == std::string::npos) continue;
        Received received = decodeMessage(line->text);
        if (const Json* cancelled = cancelledRequest(received)) {
            inbox->cancel(*cancelled);
            continue;
        }
        inbox->push(std::move(received));
    }
    inbox->endInput();
    watchAfterInputEnded(*inbox);
}

// The reply to one message; nothing for notifications and client responses.
std::optional<Json> replyTo(const Session& session, const Received& received) {
    if (std::holds_alternative<ClientResponse>(received)) return std::nullopt;
    if (const auto* failed = std::get_if<ErrorReply>(&received)) return errorResponse(failed->id, failed->error);
    const Request& request = std::get<Request>(received);
    // No method of the server's means anything as a notification.
    if (request.notification) return std::nullopt;
    try {
        return resultResponse(request.id, session.answer(request));
    } catch (const RpcError& error) {
        return errorResponse(request.id, error);
    } catch (const std::exception& error) {
        return errorResponse(request.id, RpcError{RpcErrorCode::InternalError, error.what()});
    }
}

}  // namespace

void serve(int input, int output, const ServerInfo& info) {
    const Session session(info);
    auto inbox = std::make_shared<Inbox>();
    std::thread reader([input, inbox] { readInput(input, inbox); });
    try {
        while (auto received = inbox->next()) {
            std::optional<Json> reply = replyTo(session, *received);
            if (!inbox->finishRunning()) continue;
            if (reply && !writeAll(output, encodeLine(*reply))) {
                const int failure = errno;
                throw cli::NewCommandError(failure == EPIPE ? cli::ExitStatus::ClosedPipe : cli::ExitStatus::WriteFailed,
                                           std::string("writing a response failed: ") + std::strerror(failure));
            }
        }
    } catch (...) {
        inbox->close();
        reader.detach();  // it may wait for input that never comes
        throw;
    }
    inbox->close();
    reader.join();
}

}  // namespace quillmar::commands::mcp
