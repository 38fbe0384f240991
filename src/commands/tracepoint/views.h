#pragma once
// The follow-up commands the transaction report borrows from the tracepoint
// and trace views.
#include "commands/trace/follow_ups.h"
#include "commands/tracepoint/follow_ups.h"
