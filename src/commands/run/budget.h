#pragma once
// Performance budgets of `run`: "METRIC=LIMIT" expressions, the metrics they
// name and how their amounts read.
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace quillmar::commands {

// wall and the layer keys are times in milliseconds, bottlenecks a count,
// impact the largest bottleneck impact in percent.
enum class BudgetMetricKind { Time, Count, Percent };

struct Budget {
    std::string metric;
    double limit = 0;  // a maximum: milliseconds, a count or percent
};

// "wall=300ms", "sql=0.1s", "bottlenecks=2", "impact=30" (or "30%").
Result<Budget> parseBudgetExpression(std::string_view expression);

BudgetMetricKind budgetMetricKind(std::string_view metric);

// The unit of a metric as JSON names it: "ms", "count" or "percent".
std::string budgetUnit(std::string_view metric);

// An amount of a metric for people: "300 ms", "2", "12.5%".
std::string formatBudgetAmount(std::string_view metric, double amount);

// The budgets in force: `file` (earlier first) with each later budget of the
// same metric replacing the earlier one, then `flags` the same way on top.
std::vector<Budget> mergeBudgets(const std::vector<Budget>& file, const std::vector<Budget>& flags);

}  // namespace quillmar::commands
