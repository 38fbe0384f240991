/*
 * Parses and formats the performance budgets of `run`. parseBudgetExpression splits "METRIC=LIMIT"
 * at the first equals sign and checks the metric against the fixed names and the layer keys. It
 * then has parseLimit convert the limit into the unit budgetMetricKind assigns: milliseconds, a
 * whole count or a percent. budgetUnit and formatBudgetAmount read the same kind back for JSON and
 * for display. mergeBudgets folds file budgets and flag budgets into one list with one budget per
 * metric.
 */
#include "commands/run/budget.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "commands/layers.h"
#include "commands/trace/summary.h"
#include "util/decimal.h"

namespace quillmar::commands {

namespace {

// Any key in layerLabels counts as a metric, so every listed layer can be budgeted.
bool isKnownMetric(std::string_view metric) {
    return metric == "wall" || metric == "bottlenecks" || metric == "impact" || layerLabels().count(metric) > 0;
}

// Builds the names listed in the unknown-metric error: the fixed names first, then the layer keys
// in layerLabels order.
std::string knownMetrics() {
    std::string list = "wall, bottlenecks, impact";
    for (const auto& [key, label] : layerLabels()) list += ", " + key;
    return list;
}

// A plain non-negative decimal number, such as "300" or "0.25".
std::optional<double> parseAmount(std::string_view text) {
    // Only digits and dots get through to parseDecimal, so signs, spaces, exponents and leftover
    // units are refused here.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    return parseDecimal(text);
}

bool removeSuffix(std::string_view& text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    text.remove_suffix(suffix.size());
    return true;
}

// The limit in the metric's own unit, or the reason it is not one.
Result<double> parseLimit(std::string_view metric, std::string_view text) {
    switch (budgetMetricKind(metric)) {
        case BudgetMetricKind::Time: {
            double scale = 0;
            // ms is tried before s because "300ms" also ends with "s". Example: "1.5s" gives 1.5 *
            // 1000 = 1500 ms, and "300ms" stays 300.
            if (removeSuffix(text, "ms")) scale = 1;
            else if (removeSuffix(text, "s")) scale = 1000;
            else return Error{"a time needs the unit ms or s, such as 300ms or 1.5s"};
            if (auto amount = parseAmount(text)) return *amount * scale;
            return Error{"a time is a number followed by ms or s, such as 300ms or 1.5s"};
        }
        case BudgetMetricKind::Count: {
            auto amount = parseAmount(text);
            // A count must be whole: "2" passes, while "2.5" fails the floor check.
            if (amount && std::floor(*amount) == *amount) return *amount;
            return Error{"a count is a whole number, such as 2"};
        }
        case BudgetMetricKind::Percent: {
            // The percent sign is optional, so "30" and "30%" both give 30, and no upper bound is
            // checked.
            removeSuffix(text, "%");
            if (auto amount = parseAmount(text)) return *amount;
            return Error{"an impact is a percentage, such as 30 or 30%"};
        }
    }
    // Reached only if budgetMetricKind returns a value outside its three cases.
    return Error{"unknown metric"};
}

std::string formatNumber(double value) {
    // Shortest form that reads back, without an exponent for the amounts seen here.
    double rounded = roundHalfAwayFromZero(value * 1000) / 1000;
    // Example: 12.3456 rounds to 12.346 and prints "12.346". 300 prints "300.000", whose trailing
    // zeros and then the dot are stripped, leaving "300".
    std::string text = fmt::format("{:.3f}", rounded);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// Keeps one budget per metric: a later budget with the same metric overwrites the earlier one in
// its existing position.
void putBudget(std::vector<Budget>& budgets, const Budget& budget) {
    auto same = std::find_if(budgets.begin(), budgets.end(), [&](const Budget& b) { return b.metric == budget.metric; });
    if (same != budgets.end()) *same = budget;
    else budgets.push_back(budget);
}

}  // namespace

// Every metric other than bottlenecks and impact, wall and the layer keys included, is a time.
BudgetMetricKind budgetMetricKind(std::string_view metric) {
    if (metric == "bottlenecks") return BudgetMetricKind::Count;
    if (metric == "impact") return BudgetMetricKind::Percent;
    return BudgetMetricKind::Time;
}

Result<Budget> parseBudgetExpression(std::string_view expression) {
    const size_t equals = expression.find('=');
    // Text without '=' fails here. A second '=' stays in the limit, where the amount parse refuses
    // it, as in "wall=3=00ms".
    if (equals == std::string_view::npos)
        return Error{fmt::format("invalid budget \"{}\": expected METRIC=LIMIT, such as wall=300ms", expression)};
    std::string_view metric = expression.substr(0, equals);
    std::string_view limit = expression.substr(equals + 1);
    if (!isKnownMetric(metric))
        return Error{fmt::format("invalid budget \"{}\": unknown metric \"{}\" (known: {})", expression, metric,
                                 knownMetrics())};
    auto parsed = parseLimit(metric, limit);
    if (!parsed) return Error{fmt::format("invalid budget \"{}\": {}", expression, parsed.errorText())};
    // The metric is copied into a string because the view points into the caller's expression.
    return Budget{std::string(metric), *parsed};
}

std::string budgetUnit(std::string_view metric) {
    switch (budgetMetricKind(metric)) {
        case BudgetMetricKind::Time: return "ms";
        case BudgetMetricKind::Count: return "count";
        case BudgetMetricKind::Percent: return "percent";
    }
    return "";
}

std::string formatBudgetAmount(std::string_view metric, double amount) {
    switch (budgetMetricKind(metric)) {
        case BudgetMetricKind::Time: return formatNumber(amount) + " ms";
        case BudgetMetricKind::Count: return formatNumber(amount);
        case BudgetMetricKind::Percent: return formatNumber(amount) + "%";
    }
    return formatNumber(amount);
}

// Flags are applied after the file, so a flag overrides a file budget of the same metric while
// keeping that budget's place in the list.
std::vector<Budget> mergeBudgets(const std::vector<Budget>& file, const std::vector<Budget>& flags) {
    std::vector<Budget> merged;
    for (const Budget& budget : file) putBudget(merged, budget);
    for (const Budget& budget : flags) putBudget(merged, budget);
    return merged;
}

}  // namespace quillmar::commands
