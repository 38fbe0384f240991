/*
 * Keeps the tracepoints and events created while the sandbox runs, and saves them as one JSON file
 * with "tracepoints" and "events" arrays. open loads that file, or creates it when it is missing.
 * With an empty path the state lives only in memory. Each add assigns the next ID under the mutex,
 * appends the record and rewrites the whole file, and it drops the record again if the write
 * fails. Reads return copies filtered by project.
 */
#include "world_state.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "sample_time.h"
#include "util/files.h"

namespace quillmar::sandbox {

namespace {

using nlohmann::json;

json toJson(const CreatedTracepoint& tp) {
    return {{"id", tp.id},
            {"project", tp.project},
            {"transaction_id", tp.transactionId},
            {"environment", tp.environment},
            {"duration_minutes", tp.durationMinutes},
            {"enable_callgraph", tp.callgraph},
            {"created_at", formatRfc3339(tp.createdAt)}};
}

json toJson(const CreatedEvent& event) {
    return {{"id", event.id},
            {"project", event.project},
            {"type", event.type},
            {"name", event.name},
            {"description", event.description},
            {"service", event.service},
            {"environment", event.environment},
            {"event_date", formatRfc3339(event.at)}};
}

// A date that does not parse throws invalid_argument, which open turns into its format error.
std::time_t timeMember(const json& record, const char* key) {
    std::time_t when = 0;
    if (!parseRfc3339(record.at(key).get<std::string>(), when)) throw std::invalid_argument(std::string(key));
    return when;
}

// The braces follow CreatedTracepoint's member order. at() throws on a missing key and get throws
// on a wrong type, and open catches both.
CreatedTracepoint tracepointFrom(const json& record) {
    return {record.at("id").get<int64_t>(),
            record.at("project").get<std::string>(),
            record.at("transaction_id").get<int64_t>(),
            record.at("environment").get<std::string>(),
            record.at("duration_minutes").get<int64_t>(),
            record.at("enable_callgraph").get<bool>(),
            timeMember(record, "created_at")};
}

CreatedEvent eventFrom(const json& record) {
    return {record.at("id").get<int64_t>(),
            record.at("project").get<std::string>(),
            record.at("type").get<std::string>(),
            record.at("name").get<std::string>(),
            record.at("description").get<std::string>(),
            record.at("service").get<std::string>(),
            record.at("environment").get<std::string>(),
            timeMember(record, "event_date")};
}

// Gives one past the largest ID, and at least first: IDs 7 and 9 with first 1 give 10, and an
// empty list gives first. Gaps are never reused.
template <typename Record>
int64_t nextId(const std::vector<Record>& records, int64_t first) {
    int64_t next = first;
    for (const auto& record : records) next = std::max(next, record.id + 1);
    return next;
}

template <typename Record>
std::vector<Record> ofProject(const std::vector<Record>& records, const std::string& project) {
    std::vector<Record> found;
    for (const auto& record : records)
        if (record.project == project) found.push_back(record);
    return found;
}

}  // namespace

// Only the data moves. Mutexes cannot be moved, so the new object gets a fresh mutex.
WorldState::WorldState(WorldState&& other) noexcept
    : path_(std::move(other.path_)), tracepoints_(std::move(other.tracepoints_)), events_(std::move(other.events_)) {}

std::optional<WorldState> WorldState::open(const std::string& path, std::string& error) {
    WorldState state;
    state.path_ = path;
    // An empty path keeps everything in memory, and saveLocked then writes nothing.
    if (path.empty()) return state;
    if (!pathExists(path)) {
        // Written at once, so that a file that cannot be written fails the start, not a later request.
        error = state.saveLocked();
        if (!error.empty()) return std::nullopt;
        return state;
    }
    auto text = readFile(path);
    if (!text.ok()) {
        error = text.errorText();
        return std::nullopt;
    }
    try {
        // Malformed JSON, a missing array or a bad record all end in the same error message.
        const json document = json::parse(*text);
        for (const auto& record : document.at("tracepoints")) state.tracepoints_.push_back(tracepointFrom(record));
        for (const auto& record : document.at("events")) state.events_.push_back(eventFrom(record));
    } catch (const std::exception&) {
        error = "not a sandbox state file";
        return std::nullopt;
    }
    return state;
}

bool WorldState::addTracepoint(CreatedTracepoint& tracepoint, std::string& error) {
    std::lock_guard lock(mutex_);
    // The ID is picked under the lock, so concurrent requests get distinct IDs.
    tracepoint.id = nextId(tracepoints_, kFirstCreatedTracepointId);
    tracepoints_.push_back(tracepoint);
    error = saveLocked();
    // Removing the record keeps memory equal to the file. The caller's tracepoint.id is still set,
    // so callers must check the result.
    if (!error.empty()) tracepoints_.pop_back();
    return error.empty();
}

bool WorldState::addEvent(CreatedEvent& event, std::string& error) {
    std::lock_guard lock(mutex_);
    event.id = nextId(events_, kFirstCreatedEventId);
    events_.push_back(event);
    error = saveLocked();
    if (!error.empty()) events_.pop_back();
    return error.empty();
}

// Returns a copy, so callers can iterate without holding the lock.
std::vector<CreatedTracepoint> WorldState::tracepoints(const std::string& project) const {
    std::lock_guard lock(mutex_);
    return ofProject(tracepoints_, project);
}

std::vector<CreatedEvent> WorldState::events(const std::string& project) const {
    std::lock_guard lock(mutex_);
    return ofProject(events_, project);
}

// Callers hold the mutex, except open, which calls this before the state is shared. Each call
// rewrites the whole document with an indent of 2 through writeFileAtomic, with mode 0600.
std::string WorldState::saveLocked() const {
    if (path_.empty()) return "";
    json document = {{"tracepoints", json::array()}, {"events", json::array()}};
    for (const auto& tp : tracepoints_) document["tracepoints"].push_back(toJson(tp));
    for (const auto& event : events_) document["events"].push_back(toJson(event));
    const Status written = writeFileAtomic(path_, document.dump(2) + "\n", 0600);
    return written.ok() ? "" : written.errorText();
}

}  // namespace quillmar::sandbox
