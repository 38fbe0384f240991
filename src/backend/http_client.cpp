#include "backend/http_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "backend/curl_loader.h"
#include "backend/http_abandon.h"
#include "backend/url.h"

namespace quillmar::backend::http {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool isValidMethod(std::string_view method) {
    return !method.empty() && std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// "POST" is shown as "Post" in error texts.
std::string methodForDisplay(std::string_view method) {
    std::string out(method);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char>(i == 0 ? std::toupper(out[i]) : std::tolower(out[i]));
    }
    return out;
}

Error requestError(const Request& request, std::string_view reason) {
    return Error{fmt::format("{} \"{}\": {}", methodForDisplay(request.method), url::redactCredentials(request.url),
                             reason),
                 ErrorKind::Transport};
}

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

struct BodySink {
    std::string& body;
    bool tooLarge = false;
};

// Returning less than was given makes libcurl abort the transfer.
size_t appendToBody(char* data, size_t size, size_t count, void* target) {
    auto& sink = *static_cast<BodySink*>(target);
    const size_t bytes = size * count;
    if (sink.body.size() + bytes > static_cast<size_t>(kMaxResponseBytes)) {
        sink.tooLarge = true;
        return 0;
    }
    sink.body.append(data, bytes);
    return bytes;
}

// Control characters would cut the header short (NUL) or smuggle another
// header into the request (line breaks); a tab is allowed between words.
bool isValidHeaderValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

// Owns a curl header list for the duration of one request.
class HeaderList {
public:
    explicit HeaderList(const CurlApi& api) : api_(api) {}
    ~HeaderList() { api_.slistFreeAll(list_); }
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;

    bool append(const std::string& line) {
        curl_slist* extended = api_.slistAppend(list_, line.c_str());
        if (extended == nullptr) return false;
        list_ = extended;
        return true;
    }
    curl_slist* get() const { return list_; }

private:
    const CurlApi& api_;
    curl_slist* list_ = nullptr;
};

// Builds the header lines: the caller's headers, and an empty entry for each
// header libcurl would otherwise add on its own, which removes it.
Status fillHeaders(const Request& request, HeaderList& list) {
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || !isValidHeaderValue(name) || name.find_first_of(": \t") != std::string::npos) {
            return requestError(request, "invalid header name");
        }
        // The value is not shown: it may be the token.
        if (!isValidHeaderValue(value)) return requestError(request, fmt::format("invalid value for header {}", name));
        // "Name;" is libcurl's way of sending a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        if (!list.append(line)) return requestError(request, "out of memory");
    }
    for (const char* automatic : {"Accept", "Expect", "Content-Type"}) {
        bool given = std::any_of(request.headers.begin(), request.headers.end(),
                                 [&](const auto& header) { return equalsIgnoringCase(header.first, automatic); });
        if (!given && !list.append(std::string(automatic) + ":")) return requestError(request, "out of memory");
    }
    return success();
}

class Transfer {
public:
    Transfer(const CurlApi& api, CURL* handle) : api_(api), handle_(handle) {}

    template <class Value>
    void set(CURLoption option, Value value) {
        if (status_ == CURLE_OK) status_ = api_.easySetopt(handle_, option, value);
    }
    // For options a runtime libcurl may not know; it keeps its safe default.
    template <class Value>
    void setIfKnown(CURLoption option, Value value) {
        CURLcode code = api_.easySetopt(handle_, option, value);
        if (code != CURLE_UNKNOWN_OPTION && status_ == CURLE_OK) status_ = code;
    }
    CURLcode status() const { return status_; }

private:
    const CurlApi& api_;
    CURL* handle_;
    CURLcode status_ = CURLE_OK;
};

void setMethodAndBody(Transfer& transfer, const Request& request) {
    const std::string& method = request.method;
    if (method == "POST") {
        // A plain POST (not a custom method) so that libcurl turns it into a
        // GET after a 301, 302 or 303 redirect, as browsers do.
        transfer.set(CURLOPT_POST, 1L);
        // libcurl keeps a pointer to the body: it must outlive the transfer.
        const char* body = request.body ? request.body->c_str() : "";
        curl_off_t size = request.body ? static_cast<curl_off_t>(request.body->size()) : 0;
        transfer.set(CURLOPT_POSTFIELDSIZE_LARGE, size);
        transfer.set(CURLOPT_POSTFIELDS, body);
        return;
    }
    if (request.body) {
        transfer.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        transfer.set(CURLOPT_POSTFIELDS, request.body->c_str());
        transfer.set(CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        transfer.set(CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        transfer.set(CURLOPT_NOBODY, 1L);
    } else {
        transfer.set(CURLOPT_CUSTOMREQUEST, method.c_str());
    }
}

// Each thread has its own handle, so that pages can be fetched side by side
// (libcurl handles are not shared between threads). A handle lives as long as
// its thread, so connections to the backend are reused between requests;
// only its options are reset.
class ThreadHandle {
public:
    ~ThreadHandle() {
        if (handle_ != nullptr) api_->easyCleanup(handle_);
    }
    CURL* get(const CurlApi& api) {
        if (handle_ == nullptr) {
            api_ = &api;
            handle_ = api.easyInit();
        }
        return handle_;
    }

private:
    const CurlApi* api_ = nullptr;
    CURL* handle_ = nullptr;
};

CURL* threadHandle(const CurlApi& api) {
    thread_local ThreadHandle handle;
    return handle.get(api);
}

}  // namespace

Result<Response> perform(const Request& request) {
    if (!isValidMethod(request.method)) return requestError(request, "invalid method");
    auto target = url::parseUrl(request.url);
    if (!target) return requestError(request, target.errorText());
    if (target->scheme != "https" && target->scheme != "http") {
        return requestError(request, fmt::format("unsupported protocol scheme \"{}\"", target->scheme));
    }

    if (requestsAbandoned()) return requestError(request, "request abandoned");
    auto api = curlApi();
    if (!api) return requestError(request, api.errorText());
    const CurlApi& curl = **api;

    CURL* handle = threadHandle(curl);
    if (handle == nullptr) return requestError(request, "cannot create a libcurl handle");
    curl.easyReset(handle);
    // Between requests the handle must not keep pointers into this frame.
    struct ResetOnExit {
        const CurlApi& curl;
        CURL* handle;
        ~ResetOnExit() { curl.easyReset(handle); }
    } resetOnExit{curl, handle};

    HeaderList headers(curl);
    if (auto filled = fillHeaders(request, headers); !filled) return filled.error();

    Response response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer transfer(curl, handle);
    transfer.set(CURLOPT_ERRORBUFFER, errorBuffer);
    transfer.set(CURLOPT_URL, request.url.c_str());
    transfer.set(CURLOPT_PATH_AS_IS, 1L);
    transfer.set(CURLOPT_NOSIGNAL, 1L);
    transfer.setIfKnown(CURLOPT_PROTOCOLS_STR, "http,https");
    transfer.setIfKnown(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    transfer.set(CURLOPT_HTTPHEADER, headers.get());
    setMethodAndBody(transfer, request);
    BodySink sink{response.body};
    transfer.set(CURLOPT_WRITEFUNCTION, &appendToBody);
    transfer.set(CURLOPT_WRITEDATA, &sink);
    transfer.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxResponseBytes));

    transfer.set(CURLOPT_FOLLOWLOCATION, 1L);
    transfer.set(CURLOPT_MAXREDIRS, kMaxRedirects);
    transfer.set(CURLOPT_UNRESTRICTED_AUTH, 0L);

    transfer.set(CURLOPT_SSL_VERIFYPEER, 1L);
    transfer.set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* file = nonEmptyEnv("SSL_CERT_FILE")) transfer.set(CURLOPT_CAINFO, file);
    if (const char* dir = nonEmptyEnv("SSL_CERT_DIR")) transfer.set(CURLOPT_CAPATH, dir);

    if (request.directConnection) transfer.set(CURLOPT_NOPROXY, "*");

    transfer.set(CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    transfer.set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    transfer.set(CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds);

    AbandonableTransfer abandonable;
    transfer.set(CURLOPT_OPENSOCKETFUNCTION, &AbandonableTransfer::openSocket);
    transfer.set(CURLOPT_CLOSESOCKETFUNCTION, &AbandonableTransfer::closeSocket);
    transfer.set(CURLOPT_XFERINFOFUNCTION, &AbandonableTransfer::progress);
    transfer.set(CURLOPT_NOPROGRESS, 0L);

    if (transfer.status() != CURLE_OK) return requestError(request, curl.easyStrerror(transfer.status()));

    if (CURLcode code = curl.easyPerform(handle); code != CURLE_OK) {
        if (requestsAbandoned()) return requestError(request, "request abandoned");
        if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            return requestError(request, fmt::format("the answer is larger than the limit of {}", kMaxResponseText));
        }
        return requestError(request, errorBuffer[0] != '\0' ? errorBuffer : curl.easyStrerror(code));
    }
    curl.easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace quillmar::backend::http
