#pragma once
// Ready-to-run commands printed under the report views.
#include <string>
#include <vector>

#include "backend/issue_records.h"
#include "backend/performance_records.h"
#include "backend/tracepoint_records.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

// The default service when it is listed, else the first name in byte order,
// else empty.
std::string projectSuggestedService(const ProjectSummary& summary);

// The commands under the service table: querying another environment (only
// when the project has several; its last word is a placeholder) and the
// suggested service.
struct ProjectFollowUps {
    CommandWords environmentQuery;
    CommandWords service;
};
ProjectFollowUps projectFollowUps(const ProjectSummary& summary);

// The project view in each other environment: what the document suggests
// where the text has one line with a placeholder.
std::vector<CommandWords> projectEnvironmentWords(const ProjectSummary& summary);

// "quillmar transaction <project> <id>", the id as a placeholder (the last word).
CommandWords serviceTransactionWords(const std::string& project);

// Every command the service view suggests, in the order it prints them, with
// one command per critical transaction for its placeholder line.
std::vector<CommandWords> serviceFollowUps(const ServiceReport& report);

// "quillmar error list <project> --transaction <id>".
CommandWords transactionErrorListWords(const std::string& project, int64_t transactionID);

// Every command the transaction view suggests, in the order it prints them.
std::vector<CommandWords> transactionFollowUps(const TransactionReport& report,
                                               const std::vector<TransactionTrace>& traces,
                                               const wire::List<Tracepoint>& tracepoints);

}  // namespace quillmar::commands
