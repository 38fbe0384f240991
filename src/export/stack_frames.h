#pragma once
// The frames of a span's call stack as profilers name them.
#include <string>
#include <vector>

#include "backend/trace_records.h"

namespace quillmar::traceexport {

// "App\Repository\ProductRepository->find", "curl_exec": the class (with the
// text between class and function) and the function, without the file.
std::string frameName(const backend::TraceSpanStackFrame& frame);

// The name, then a blank and the file when known, then a colon and the line
// when known: "App\Repository\ProductRepository->find src/Repo.php:58".
std::string frameText(const backend::TraceSpanStackFrame& frame);

// A span's stack from the outermost frame in, as the stack's frames are
// delivered innermost first.
std::vector<const backend::TraceSpanStackFrame*> outermostFirst(const wire::List<backend::TraceSpanStackFrame>& stack);

}  // namespace quillmar::traceexport
