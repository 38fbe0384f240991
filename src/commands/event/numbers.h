#pragma once
// Figures of the event views: their rounding and their texts.
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::commands {

// Rounded to two decimals, halves away from zero.
double roundEventFigure(double value);

// roundEventFigure in the shortest form, no exponent: 12.3456 -> "12.35", 12 -> "12", 0.5 -> "0.5".
std::string formatEventMetric(double value);

// The metric text with "+" for values above zero and the unit appended:
// "+12.35%", "-5%", "0%", "+2 pp"; a value rounding to zero from below
// keeps its sign ("-0%").
std::string formatEventChange(double value, std::string_view unit);

// (after - before) / before in percent; none unless before > 0.
std::optional<double> eventRelativeChange(double before, double after);
// The change text of eventRelativeChange with "%", or "n/a".
std::string formatEventRelativeChange(double before, double after);

}  // namespace quillmar::commands
