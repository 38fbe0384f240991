/*
 * Judges each budget against the median value of its metric over a run's traces, then presents the
 * results: one marked line per budget for the text view and a one-line summary of those exceeded.
 * Results keep the order of the budgets, and a value equal to its limit passes.
 */
#include "commands/run/budget_report.h"

#include <algorithm>

#include <fmt/format.h>

#include "commands/run/trace_metrics.h"
#include "term/style.h"

namespace quillmar::commands {

std::vector<BudgetResult> judgeBudgets(const std::vector<Budget>& budgets, const std::vector<Trace>& traces) {
    std::vector<BudgetResult> results;
    for (const Budget& budget : budgets) {
        // The median comes from metricSpread over all the traces; with a single trace it is that
        // trace's value.
        const double value = metricSpread(traces, budget.metric).median;
        results.push_back({budget.metric, budget.limit, value, budgetUnit(budget.metric), value <= budget.limit});
    }
    return results;
}

bool allBudgetsPassed(const std::vector<BudgetResult>& results) {
    return std::all_of(results.begin(), results.end(), [](const BudgetResult& r) { return r.Passed; });
}

void renderBudgets(Output& out, const std::vector<BudgetResult>& results, bool medianOfRuns) {
    printCommandSectionTitle(out, "Budgets");
    for (const BudgetResult& result : results) {
        // The formatted line already ends in a newline before it gets its mark.
        std::string line = fmt::format("{}: {}{} (limit {})\n", result.Metric, medianOfRuns ? "median " : "",
                                       formatBudgetAmount(result.Metric, result.Value),
                                       formatBudgetAmount(result.Metric, result.Limit));
        if (result.Passed) writeMarkedLine(out, kGreen, "\u2713", line);
        else writeMarkedLine(out, kRed, "\u2717", line);
    }
}

std::string formatExceededBudgets(const std::vector<BudgetResult>& results) {
    std::vector<std::string> exceeded;
    for (const BudgetResult& result : results)
        if (!result.Passed)
            exceeded.push_back(fmt::format("{} {} > {}", result.Metric, formatBudgetAmount(result.Metric, result.Value),
                                           formatBudgetAmount(result.Metric, result.Limit)));
    // The singular prefix is used for exactly one exceeded budget. With none exceeded the text is
    // only the plural prefix.
    std::string text = exceeded.size() == 1 ? "Budget exceeded: " : "Budgets exceeded: ";
    for (size_t i = 0; i < exceeded.size(); ++i) text += (i ? "; " : "") + exceeded[i];
    return text;
}

}  // namespace quillmar::commands
