#pragma once
// The Model Context Protocol server: one thread reads the requests, a line
// at a time, and acts at once on cancellations and the end of the input;
// the calling thread answers them in order.
#include "commands/mcp/session.h"

namespace quillmar::commands::mcp {

// Serves until the input ends; a response that cannot be written ends it
// with a CommandError. Once the input has ended, what was received is still
// answered, but a backend request that keeps the server waiting is abandoned
// and the server ends within a second.
void serve(int input, int output, const ServerInfo& info);

}  // namespace quillmar::commands::mcp
