#include "term/jq_filter.h"

#include <climits>

#include "term/jq_loader.h"
#include "util/strings.h"

namespace quillmar::term {

namespace {

// The bytes of a jv string, which may hold NUL. Leaves the value to the caller.
std::string stringBytes(const JqApi& jq, jv text) {
    int length = jq.stringLength(jq.copy(text));
    return std::string(jq.stringValue(text), static_cast<size_t>(length));
}

// Consumes the value.
std::string takeString(const JqApi& jq, jv text) {
    std::string bytes = stringBytes(jq, text);
    jq.free(text);
    return bytes;
}

// Consumes the value.
std::string compactJson(const JqApi& jq, jv value) { return takeString(jq, jq.dumpString(value, 0)); }

// A result as the command prints it with -r. Consumes the value.
std::string resultText(const JqApi& jq, jv value) {
    if (jq.getKind(value) == JV_KIND_STRING) return takeString(jq, value);
    return compactJson(jq, value);
}

// The message jq passes to the error callback: a ready-made string for compile
// errors, though the callback may in principle receive any value. Consumes it.
std::string reportedMessage(const JqApi& jq, jv message) {
    if (jq.getKind(message) == JV_KIND_INVALID) {
        if (!jq.invalidHasMessage(jq.copy(message))) {
            jq.free(message);
            return "jq: error: unknown error";
        }
        message = jq.invalidMessage(message);
    }
    if (jq.getKind(message) == JV_KIND_STRING) return takeString(jq, message);
    return "jq: error: " + compactJson(jq, message);
}

struct ReportedMessages {
    const JqApi* jq;
    std::vector<std::string> lines;
};

// Called from C: must not throw through libjq's frames.
void collectMessage(void* data, jv message) noexcept {
    auto* messages = static_cast<ReportedMessages*>(data);
    std::string text = reportedMessage(*messages->jq, message);
    messages->lines.emplace_back(trimRight(text, "\n"));
}

// The error value jq_next ended with, worded as the command reports an
// uncaught error; the position is unknown as the input is not read from a file.
// Consumes the value, which carries a message.
Error runtimeError(const JqApi& jq, jv failure) {
    jv message = jq.invalidMessage(failure);
    if (jq.getKind(message) == JV_KIND_STRING) return Error{"jq: error (at <unknown>): " + takeString(jq, message)};
    return Error{"jq: error (at <unknown>) (not a string): " + compactJson(jq, message)};
}

class JqState {
public:
    explicit JqState(const JqApi& jq) : jq_(jq), state_(jq.init()) {}
    ~JqState() {
        if (state_ != nullptr) jq_.teardown(&state_);
    }
    JqState(const JqState&) = delete;
    JqState& operator=(const JqState&) = delete;

    jq_state* get() const { return state_; }

private:
    const JqApi& jq_;
    jq_state* state_;
};

// Runs the compiled program over the input, which it consumes.
Result<std::vector<std::string>> collectResults(const JqApi& jq, jq_state* state, jv input, JqResults form) {
    jq.start(state, input, 0);
    std::vector<std::string> results;
    for (;;) {
        jv result = jq.next(state);
        if (jq.getKind(result) != JV_KIND_INVALID) {
            results.push_back(form == JqResults::Json ? compactJson(jq, result) : resultText(jq, result));
            continue;
        }
        if (jq.halted(state)) {
            jq.free(result);
            // `halt` ends the run quietly; `halt_error` ends it with its input
            // as the message.
            jv message = jq.haltMessage(state);
            if (jq.getKind(message) == JV_KIND_INVALID) {
                jq.free(message);
                return results;
            }
            std::string text = resultText(jq, message);
            return Error{std::string(trimRight(text, "\n"))};
        }
        if (jq.invalidHasMessage(jq.copy(result))) return runtimeError(jq, result);
        jq.free(result);
        return results;
    }
}

}  // namespace

namespace {

// The program compiled into `state`, or jq's messages.
Status compileProgram(const JqApi& jq, JqState& state, ReportedMessages& messages, std::string_view program) {
    // jq takes the program as a C string.
    if (program.find('\0') != std::string_view::npos) return Error{"the jq expression contains a NUL byte"};
    if (state.get() == nullptr) return Error{"jq could not be started"};
    jq.setErrorCallback(state.get(), collectMessage, &messages);
    if (!jq.compile(state.get(), std::string(program).c_str())) {
        if (messages.lines.empty()) return Error{"jq: error: the expression could not be compiled"};
        return Error{join(messages.lines, "\n")};
    }
    return success();
}

}  // namespace

Status checkJqProgram(std::string_view program) {
    Result<const JqApi*> api = jqApi();
    if (!api) return api.error();
    ReportedMessages messages{*api, {}};
    JqState state(**api);
    return compileProgram(**api, state, messages, program);
}

Result<std::vector<std::string>> runJqFilter(std::string_view program, std::string_view document, JqResults form) {
    Result<const JqApi*> api = jqApi();
    if (!api) return api.error();
    const JqApi& jq = **api;

    // jq takes the document's length as an int.
    if (document.size() > static_cast<size_t>(INT_MAX)) return Error{"the document is too large for jq"};

    ReportedMessages messages{&jq, {}};
    JqState state(jq);
    Status compiled = compileProgram(jq, state, messages, program);
    if (!compiled) return compiled.error();

    jv input = jq.parse(document.data(), static_cast<int>(document.size()));
    if (jq.getKind(input) == JV_KIND_INVALID) {
        return Error{"the document is not valid JSON: " + reportedMessage(jq, input)};
    }
    return collectResults(jq, state.get(), input, form);
}

}  // namespace quillmar::term
