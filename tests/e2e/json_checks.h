#pragma once
// Checks shared by the --json tests: the whole of standard output is one
// document and a line feed, with no escape byte anywhere.
#include <string>

#include <nlohmann/json.hpp>

#include "harness.h"

namespace e2e {

// The document of a successful --json run; a null value (and a test failure)
// when the run failed or its output is not exactly one clean document.
nlohmann::ordered_json jsonOutput(const RunResult& result);

// A failed --json run: nothing on standard output, one error object on
// standard error with the message and the run's own exit status.
void expectJsonError(const RunResult& result, int status, const std::string& message);

}  // namespace e2e
