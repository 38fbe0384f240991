/*
 * Explores the program's views breadth first, as a user following its suggestions would. Each
 * queued command is run with --json and its output parsed, and every followUps entry that starts
 * with the program name becomes a new command. The seen set and the FIFO queue make each distinct
 * word list run at most once, in the order it was found, until the queue empties or limit runs are
 * done.
 */
#include "follow_up_walk.h"

#include <algorithm>
#include <deque>
#include <set>

namespace e2e {

std::string commandLine(const std::vector<std::string>& words) {
    std::string line = "quillmar";
    for (const auto& word : words) line += " " + word;
    return line;
}

std::vector<VisitedView> walkFollowUps(const TestEnv& env, const std::vector<std::vector<std::string>>& start,
                                       size_t limit) {
    std::deque<std::vector<std::string>> pending(start.begin(), start.end());
    std::set<std::vector<std::string>> seen(pending.begin(), pending.end());
    std::vector<VisitedView> visited;
    while (!pending.empty() && visited.size() < limit) {
        VisitedView view;
        view.words = pending.front();
        pending.pop_front();
        std::vector<std::string> args = view.words;
        // find returns end() when there is no "--", so --json goes either just before the
        // separator or last, and is always read as an option.
        args.insert(std::find(args.begin(), args.end(), "--"), "--json");
        view.result = env.run(args);
        // With exceptions off, bad output parses to a discarded value, which is_object rejects on
        // the next line.
        view.document = nlohmann::ordered_json::parse(view.result.out, nullptr, false);
        if (view.result.status != 0 || !view.document.is_object()) view.document = nullptr;
        if (view.document.is_object() && view.document.contains("followUps")) {
            for (const auto& followUp : view.document["followUps"]) {
                // Entries shorter than two words or naming another program are skipped.
                if (followUp.size() < 2 || followUp[0] != "quillmar") continue;
                std::vector<std::string> next(followUp.begin() + 1, followUp.end());
                if (seen.insert(next).second) pending.push_back(next);
            }
        }
        visited.push_back(std::move(view));
    }
    return visited;
}

}  // namespace e2e
