#pragma once
// What clients create in the sandbox: tracepoint rules and timeline events.
// They are kept for the life of the process and, when a state file is named,
// written to it after every change and read back at start-up. Shared by the
// handlers of all server threads.
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillmar::sandbox {

struct CreatedTracepoint {
    int64_t id = 0;
    std::string project;  // "organization/name"
    int64_t transactionId = 0;
    std::string environment;
    int64_t durationMinutes = 0;
    bool callgraph = false;
    std::time_t createdAt = 0;
};

struct CreatedEvent {
    int64_t id = 0;
    std::string project;
    std::string type;
    std::string name;
    std::string description;
    std::string service;  // "__all": every service
    std::string environment;
    std::time_t at = 0;
};

// Above every seeded ID, so created records never collide with the sample data.
inline constexpr int64_t kFirstCreatedTracepointId = 3200;
inline constexpr int64_t kFirstCreatedEventId = 2001;

class WorldState {
public:
    // `path` empty: kept in memory only. An unreadable or malformed file is an
    // error (the text says why); a missing one is created empty.
    static std::optional<WorldState> open(const std::string& path, std::string& error);
    WorldState() = default;
    WorldState(WorldState&& other) noexcept;

    // Assign the next ID, keep the record and save; false (with `error`) when
    // the state file cannot be written, in which case nothing is kept.
    bool addTracepoint(CreatedTracepoint& tracepoint, std::string& error);
    bool addEvent(CreatedEvent& event, std::string& error);

    std::vector<CreatedTracepoint> tracepoints(const std::string& project) const;
    std::vector<CreatedEvent> events(const std::string& project) const;

private:
    std::string saveLocked() const;  // empty on success

    mutable std::mutex mutex_;
    std::string path_;
    std::vector<CreatedTracepoint> tracepoints_;
    std::vector<CreatedEvent> events_;
};

}  // namespace quillmar::sandbox
