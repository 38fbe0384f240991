/*
 * Rounds and formats event comparison figures to hundredths, and computes relative changes in
 * percent.
 */
#include "commands/event/numbers.h"

#include "util/decimal.h"

namespace quillmar::commands {

double roundEventFigure(double value) { return roundHalfAwayFromZero(value * 100) / 100; }

std::string formatEventMetric(double value) { return shortestFixed(roundEventFigure(value)); }

std::string formatEventChange(double value, std::string_view unit) {
    const double rounded = roundEventFigure(value);
    std::string text = shortestFixed(rounded);
    // Only positive values get a sign, as in +12.5%. Zero and negative values get no added sign.
    if (rounded > 0) text.insert(0, "+");
    return text.append(unit);
}

std::optional<double> eventRelativeChange(double before, double after) {
    // A zero, negative or NaN baseline has no relative change and shows as n/a. For example,
    // before 200 and after 250 gives +25.
    if (!(before > 0)) return std::nullopt;
    return (after - before) / before * 100;
}

std::string formatEventRelativeChange(double before, double after) {
    auto change = eventRelativeChange(before, after);
    return change ? formatEventChange(*change, "%") : "n/a";
}

}  // namespace quillmar::commands
