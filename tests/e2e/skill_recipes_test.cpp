// The recipes of SKILL.md, run as written against the sandbox, give the
// answers their comments claim. Each expected answer is worked out here from
// the documents of the same data read the plain way (page by page, without
// --all, --sort or --jq), so the test follows the sandbox's data as it grows.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "json_checks.h"
#include "loopback_server.h"
#include "sandbox.h"

using nlohmann::ordered_json;

namespace {

std::string skillRecipes() {
    std::ifstream in(e2e::sourceDir() + "/src/skill/SKILL.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string skill = text.str();
    const size_t start = skill.find("Answers to common questions");
    const size_t block = skill.find("```shell\n", start);
    return skill.substr(block + 9, skill.find("```", block + 9) - block - 9);
}

// A value as jq's string interpolation writes it.
std::string recipeText(const ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

class SkillRecipes {
public:
    SkillRecipes() : sandbox_(server_.server(), {"test-token", server_.baseUrl(), 1760003460}) {
        server_.start();
        env_.writeSettings(server_.baseUrl(), nlohmann::json::object(), "acme/shop");
    }

    ordered_json document(std::vector<std::string> words) const {
        words.insert(std::find(words.begin(), words.end(), "--"), "--json");
        return e2e::jsonOutput(env_.run(words));
    }

    // Every item of a list, read one page after another.
    ordered_json walk(std::vector<std::string> words, const std::string& itemsKey) const {
        ordered_json items = ordered_json::array();
        for (int64_t page = 1; page <= 100; ++page) {
            std::vector<std::string> paged = words;
            paged.push_back("--page=" + std::to_string(page));
            const ordered_json one = document(paged);
            for (const auto& item : one[itemsKey]) items.push_back(item);
            if (one.value("page", 0) >= one.value("totalPages", 0)) break;
        }
        return items;
    }

    // The recipe as a shell runs it, with the placeholders filled in.
    e2e::RunResult recipe(std::string line, const std::map<std::string, std::string>& values) const {
        for (const auto& [placeholder, value] : values)
            for (size_t at = line.find(placeholder); at != std::string::npos; at = line.find(placeholder))
                line.replace(at, placeholder.size(), value);
        return env_.runProgramIn(env_.workDir, {"sh", "-c", "'" + e2e::binary() + "'" + line.substr(8)});
    }

private:
    quillmar::sandbox::LoopbackServer server_;
    quillmar::sandbox::Sandbox sandbox_;
    e2e::TestEnv env_;
};

// The first item with the largest key, in the order read.
ordered_json firstLargest(const ordered_json& items, const std::function<double(const ordered_json&)>& key) {
    ordered_json best;
    for (const auto& item : items)
        if (best.is_null() || key(item) > key(best)) best = item;
    return best;
}

TEST(SkillRecipes, EveryRecipeGivesTheAnswerItClaims) {
    SkillRecipes bed;
    const ordered_json openErrors = bed.walk({"error", "list"}, "errors");
    ASSERT_FALSE(openErrors.empty());
    const ordered_json events = bed.walk({"event", "list"}, "events");
    ASSERT_FALSE(events.empty());

    const ordered_json service = bed.document({"service", "web"});
    const ordered_json transaction =
        bed.document({"transaction", std::to_string(service["by_transactions"][0]["id"].get<int64_t>())});
    const std::string traceId = transaction["traces"][0]["id"];
    const ordered_json trace = bed.document({"trace", "show", "--", traceId});
    ASSERT_FALSE(trace["topCallNames"].empty());
    const std::string callName = trace["topCallNames"][0];
    const std::string errorId = openErrors[0]["id"];
    const std::string eventId = std::to_string(events[0]["id"].get<int64_t>());
    const std::map<std::string, std::string> values{
        {"TRACE_ID", traceId}, {"CALL_NAME", callName}, {"ERROR_ID", errorId}, {"EVENT_ID", eventId}};

    using Check = std::function<std::string()>;  // the expected output
    const std::map<std::string, Check> expected{
        {"quillmar error list --all --sort occurrences",
         [&] {
             const ordered_json top = firstLargest(openErrors, [](const ordered_json& e) { return e["occurrences"].get<double>(); });
             return recipeText(top["id"]) + " " + recipeText(top["occurrences"]) + "x " + recipeText(top["source"]) + "\n";
         }},
        {"quillmar slow-sql list --status=all --all --sort query-time",
         [&] {
             const ordered_json top = firstLargest(bed.walk({"slow-sql", "list", "--status=all"}, "slowSqls"),
                                              [](const ordered_json& q) {
                                                  return q["queryTimeMs"].is_number() ? q["queryTimeMs"].get<double>() : -1.0;
                                              });
             return recipeText(top["id"]) + " " + recipeText(top["queryTimeMs"]) + " ms\n";
         }},
        {"quillmar error list --all --jq '.totalItems'", [&] { return std::to_string(openErrors.size()) + "\n"; }},
        {"quillmar event list --all --sort date",
         [&] {
             ordered_json latest;
             for (const auto& event : events)
                 if (event["type"] == "release" && (latest.is_null() || event["event_date"] > latest["event_date"]))
                     latest = event;
             return recipeText(latest["id"]) + " " + recipeText(latest["name"]) + " " + recipeText(latest["event_date"]) + "\n";
         }},
        {"quillmar tracepoint list --all",
         [&] {
             std::string lines;
             for (const auto& point : bed.walk({"tracepoint", "list"}, "tracepoints"))
                 if (point["status"] == "active")
                     lines += recipeText(point["id"]) + " " + recipeText(point["transaction"]["name"]) + " until " +
                              recipeText(point["active_until"]) + "\n";
             return lines;
         }},
        {"quillmar trace show",
         [&] {
             std::vector<ordered_json> spans(trace["spans"].begin(), trace["spans"].end());
             std::stable_sort(spans.begin(), spans.end(), [](const ordered_json& a, const ordered_json& b) {
                 return a["self_time_us"].get<double>() > b["self_time_us"].get<double>();
             });
             std::string lines;
             for (size_t i = 0; i < 3 && i < spans.size(); ++i)
                 lines += recipeText(spans[i]["id"]) + " " + recipeText(spans[i]["self_time_us"]) + " us " +
                          recipeText(spans[i]["summary"]) + "\n";
             return lines;
         }},
        {"quillmar trace call",
         [&] {
             const ordered_json call = bed.document({"trace", "call", "--", traceId, callName})["call"];
             ordered_json picked;
             for (const char* key : {"name", "calls", "total_time_ms", "self_time_ms"}) picked[key] = call[key];
             return picked.dump() + "\n";
         }},
        {"quillmar error show",
         [&] {
             std::string lines;
             const ordered_json group = bed.document({"error", "show", "--", errorId});
             for (const auto& frame : group["latestOccurrence"]["stackTrace"])
                 lines += recipeText(frame["file"]) + ":" + recipeText(frame["line"]) + " " + recipeText(frame["function"]) + "\n";
             return lines;
         }},
        {"quillmar event show",
         [&] {
             const ordered_json event = bed.document({"event", "show", "--", eventId});
             const ordered_json comparison = event.value("comparison", ordered_json::object());
             ordered_json picked;
             picked["name"] = event["name"];
             picked["before"] = comparison.value("before", ordered_json());
             picked["after"] = comparison.value("after", ordered_json());
             picked["changes"] = event.value("comparisonChanges", ordered_json());
             return picked.dump() + "\n";
         }},
    };

    std::istringstream block(skillRecipes());
    std::string line;
    size_t ran = 0;
    while (std::getline(block, line)) {
        if (!line.starts_with("quillmar ")) continue;
        const auto check = std::find_if(expected.begin(), expected.end(),
                                        [&](const auto& entry) { return line.starts_with(entry.first); });
        ASSERT_NE(check, expected.end()) << "a recipe without its check: " << line;
        const e2e::RunResult result = bed.recipe(line, values);
        EXPECT_EQ(result.status, 0) << line << "\n" << result.err;
        if (line.starts_with("quillmar trace call") || line.starts_with("quillmar event show")) {
            // jq writes an object in its own form: compared as documents.
            EXPECT_EQ(ordered_json::parse(result.out, nullptr, false), ordered_json::parse(check->second()))
                << line << "\n" << result.out;
        } else {
            EXPECT_EQ(result.out, check->second()) << line;
        }
        ++ran;
    }
    EXPECT_EQ(ran, expected.size());
}

}  // namespace
