#pragma once
// Commands are written against the backend and the terminal output helpers:
// their names are seen plainly inside the commands layer.
namespace quillmar::backend {}
namespace quillmar::term {}

namespace quillmar::commands {
using namespace quillmar::backend;
using namespace quillmar::term;
}  // namespace quillmar::commands
