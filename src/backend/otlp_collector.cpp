/*
 * Posts OTLP/JSON trace bodies to a collector. parseOtlpHeader turns each KEY=VALUE flag into a
 * header, and otlpTracesUrl derives the posting address from the endpoint. PostOtlpTraces sends
 * the body with those headers and reads an optional partialSuccess from the answer.
 */
#include "backend/otlp_collector.h"

#include <cstdlib>

#include <fmt/format.h>

#include "backend/http_client.h"
#include "backend/url.h"
#include "util/strings.h"
#include "wire/codec.h"

namespace quillmar::backend {

namespace {

constexpr std::string_view kTracesPath = "/v1/traces";

// The HTTP token characters: letters, digits and the listed symbols. Space, ":" and other
// separators fail, so " x-api-key=1" is rejected.
bool isTokenChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

struct PartialSuccess {
    wire::Any rejectedSpans;  // an int64, which OTLP/JSON may write as a string
    std::string errorMessage;
};

inline auto wireFields(const PartialSuccess*) {
    using namespace wire;
    return std::tuple{field("rejectedSpans", &PartialSuccess::rejectedSpans),
                      field("errorMessage", &PartialSuccess::errorMessage)};
}

struct ExportTraceResponse {
    PartialSuccess partialSuccess;
};

inline auto wireFields(const ExportTraceResponse*) {
    return std::tuple{wire::field("partialSuccess", &ExportTraceResponse::partialSuccess)};
}

}  // namespace

Result<OtlpHeader> parseOtlpHeader(const std::string& text) {
    const auto equals = text.find('=');
    // "=abc" fails because the name would be empty. Only the first "=" splits, so "k=a=b" gives
    // value "a=b".
    if (equals == std::string::npos || equals == 0)
        return Error{"--otlp-header takes KEY=VALUE, such as --otlp-header 'x-api-key=...'."};
    // Only the value is trimmed. Spaces around the name are not allowed as token characters.
    OtlpHeader header{text.substr(0, equals), std::string(trimSpace(text.substr(equals + 1)))};
    for (unsigned char c : header.name)
        if (!isTokenChar(c)) return Error{fmt::format("--otlp-header: {:?} is not a header name.", header.name)};
    for (unsigned char c : header.value)
        if (c < 0x20 && c != '\t') return Error{fmt::format("--otlp-header {}: the value holds a control character.", header.name)};
    return header;
}

Result<std::string> otlpTracesUrl(const std::string& endpoint) {
    if (auto checked = url::checkEndpointBase(endpoint); !checked)
        return Error{"--otlp-endpoint: " + checked.errorText()};
    std::string address = endpoint;
    if (address.size() >= kTracesPath.size() &&
        address.compare(address.size() - kTracesPath.size(), kTracesPath.size(), kTracesPath) == 0)
        return address;
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address + std::string(kTracesPath);
}

Result<OtlpDelivery> PostOtlpTraces(const std::string& tracesUrl, const std::vector<OtlpHeader>& headers,
                                    std::string body) {
    http::Request request;
    request.method = "POST";
    request.url = tracesUrl;
    request.headers.emplace_back("Content-Type", "application/json");
    for (const auto& header : headers) request.headers.emplace_back(header.name, header.value);
    request.body = std::move(body);
    // Set whenever ".local" appears anywhere in the address.
    request.directConnection = contains(tracesUrl, ".local");

    auto response = http::perform(request);
    if (!response) return response.error();
    // The address in the message has its credentials redacted, and ErrorKind::HttpStatus lets
    // callers tell this case apart.
    if (response->status < 200 || response->status > 299)
        return Error{fmt::format("The OTLP collector at {} answered with status code {}",
                                 url::redactCredentials(tracesUrl), response->status),
                     ErrorKind::HttpStatus};
    OtlpDelivery delivery{response->status, 0, {}};
    // An empty or non-JSON answer is a full success as far as we can tell.
    ExportTraceResponse answer;
    // If decoding fails, the delivery keeps 0 rejected spans and an empty message.
    if (wire::decodeInto(response->body, answer)) {
        const wire::Any& rejected = answer.partialSuccess.rejectedSpans;
        // A numeric count goes through double. A string count is parsed base 10, and text without
        // leading digits gives 0.
        if (rejected.is_number()) delivery.rejectedSpans = static_cast<int64_t>(rejected.get<double>());
        if (rejected.is_string()) delivery.rejectedSpans = std::strtoll(rejected.get_ref<const std::string&>().c_str(), nullptr, 10);
        delivery.rejectionMessage = answer.partialSuccess.errorMessage;
    }
    return delivery;
}

}  // namespace quillmar::backend
