#pragma once
// Cell formats shared by the project, service and transaction reports.
#include <cstdint>
#include <string>
#include <string_view>

#include "term/json_document.h"
#include "commands/layers.h"

namespace quillmar::commands {

// "12.50" -> "12.5", "3.00" -> "3"; text without a point is left alone.
std::string trimServiceFractionZeros(std::string_view text);

// Three significant digits, at least the integer digits, trailing zeros
// trimmed: 0.04567 -> "0.0457%", 12.345 -> "12.3%", 1234.4 -> "1234%".
std::string formatServicePercentage(double value);

// "1,234 ms", or "n/a" for a row without requests, whose timings mean nothing.
std::string formatMillisecondCell(int64_t requests, int64_t milliseconds);

// A suggested command whose last word is a placeholder such as "<id>": the
// placeholder is printed as it is, the other words as by formatCommandLine.
std::string formatPlaceholderCommandLine(const CommandWords& words);

// A layer average: "≤1 ms" up to one millisecond, else "1,234 ms".
std::string formatLayerCell(int64_t averageMs);

}  // namespace quillmar::commands
