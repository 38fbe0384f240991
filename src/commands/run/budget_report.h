#pragma once
// Budgets judged against the traces of a run: the results, the BUDGETS
// section of the text view and the message of the failure they cause.
#include <string>
#include <vector>

#include "backend/trace_records.h"
#include "commands/layers.h"
#include "commands/run/budget.h"
#include "term/output.h"
#include "wire/codec.h"

namespace quillmar::commands {

struct BudgetResult {
    std::string Metric;
    double Limit = 0;
    double Value = 0;  // the median over the runs
    std::string Unit;  // "ms", "count" or "percent"
    bool Passed = true;
};

inline auto wireFields(const BudgetResult*) {
    using namespace wire;
    return std::tuple{field("metric", &BudgetResult::Metric), field("limit", &BudgetResult::Limit),
                      field("value", &BudgetResult::Value), field("unit", &BudgetResult::Unit),
                      field("passed", &BudgetResult::Passed)};
}

// Each budget against the median of its metric over `traces` (one trace per
// run, not empty). A budget passes when the value does not exceed the limit.
std::vector<BudgetResult> judgeBudgets(const std::vector<Budget>& budgets, const std::vector<Trace>& traces);

bool allBudgetsPassed(const std::vector<BudgetResult>& results);

// The BUDGETS section: one line per budget, "✓  wall: 120 ms (limit 300 ms)",
// with "median " before the value when several runs were judged.
void renderBudgets(Output& out, const std::vector<BudgetResult>& results, bool medianOfRuns);

// "Budget exceeded: wall 620 ms > 300 ms", the exceeded ones joined by "; ".
std::string formatExceededBudgets(const std::vector<BudgetResult>& results);

}  // namespace quillmar::commands
