#pragma once
// Sending an OTLP/JSON trace request to an OpenTelemetry collector over
// OTLP/HTTP. The collector is not the backend: it gets the headers the user
// gave and never the CLI token. Returns values or errors and never prints.
#include <string>
#include <utility>
#include <vector>

#include "util/result.h"

namespace quillmar::backend {

struct OtlpHeader {
    std::string name;
    std::string value;
};

// "KEY=VALUE" as a header; an error for a missing "=", a name that is not an
// HTTP token, or a line break in the value.
Result<OtlpHeader> parseOtlpHeader(const std::string& text);

// The address the traces are posted to: the endpoint as given when its path
// already ends in /v1/traces, else the endpoint with /v1/traces appended.
// An error for anything but an http(s) address without credentials, query or
// fragment.
Result<std::string> otlpTracesUrl(const std::string& endpoint);

struct OtlpDelivery {
    long status = 0;
    int64_t rejectedSpans = 0;  // the collector's partialSuccess
    std::string rejectionMessage;
};

// POSTs the request body to the traces address. Any status but 2xx is an error.
Result<OtlpDelivery> PostOtlpTraces(const std::string& tracesUrl, const std::vector<OtlpHeader>& headers,
                                    std::string body);

}  // namespace quillmar::backend
