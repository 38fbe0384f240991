#pragma once
// libjq is not linked into the program: it is loaded with dlopen the first
// time a jq filter runs, so runs without --jq never need it installed.
//
// Include jq's headers only through this one.
// jv.h defines a static helper, jv_is_valid, that calls jv_get_kind; unoptimised
// builds emit it although nothing calls it, and the link would then need libjq.
// A weak reference links without it. Call jv functions through JqApi only.
#pragma weak jv_get_kind
extern "C" {
#include <jq.h>
#include <jv.h>
}

#include <span>

#include "util/result.h"

namespace quillmar::term {

// The libjq entry points the jq filter uses. Every jv argument is consumed
// (its reference released) except by copy, getKind and stringValue.
struct JqApi {
    jq_state* (*init)() = nullptr;
    void (*setErrorCallback)(jq_state* jq, jq_msg_cb callback, void* data) = nullptr;
    int (*compile)(jq_state* jq, const char* program) = nullptr;
    void (*start)(jq_state* jq, jv input, int flags) = nullptr;
    jv (*next)(jq_state* jq) = nullptr;
    int (*halted)(jq_state* jq) = nullptr;
    jv (*haltMessage)(jq_state* jq) = nullptr;
    void (*teardown)(jq_state** jq) = nullptr;

    jv (*parse)(const char* text, int length) = nullptr;
    jv (*copy)(jv value) = nullptr;
    void (*free)(jv value) = nullptr;
    jv_kind (*getKind)(jv value) = nullptr;
    int (*invalidHasMessage)(jv value) = nullptr;
    jv (*invalidMessage)(jv value) = nullptr;
    const char* (*stringValue)(jv value) = nullptr;
    int (*stringLength)(jv value) = nullptr;
    jv (*dumpString)(jv value, int flags) = nullptr;
};

// The library names jqApi() tries, in order: the runtime package ships the
// first, the development package adds the second.
inline constexpr const char* kJqLibraryNames[] = {"libjq.so.1", "libjq.so"};

// Loads the first of the names that dlopen finds and resolves every entry
// point. The library stays loaded for the rest of the process.
Result<JqApi> loadJqLibrary(std::span<const char* const> names);

// The process-wide libjq, loaded on the first call; a failure to load is
// remembered and returned again on later calls.
Result<const JqApi*> jqApi();

}  // namespace quillmar::term
