#pragma once
// The event endpoints: a page of releases and markers, one event with its
// before/after comparison, and creating an event.
#include <cstdint>
#include <string>

#include "backend/event_records.h"
#include "backend/settings.h"
#include "util/result.h"

namespace quillmar::backend {

struct EventQuery {
    std::string Service;       // not sent when empty
    std::string Environment;   // not sent when empty
    int64_t RangeMinutes = 0;  // 60..1440; always given
    int64_t Page = 1;
    std::string RangeEnd;      // "YYYY-MM-DD HH:MM" UTC; empty for now
};

// GET events: releases and markers of the range of minutes ending at the
// range end. Empty service and environment leave the choice to the backend;
// given ones must be echoed.
Result<EventList> FetchEvents(const GlobalSettings& settings, const Application& application,
                              const EventQuery& query);

// GET events/<id>: one release or marker. `id` must be a positive decimal
// integer and is requested as typed ("007" stays "007").
Result<EventDetails> FetchEventDetails(const GlobalSettings& settings, const Application& application,
                                       const std::string& id);

// "event ID must be a positive integer" unless `id` is a positive decimal
// integer with an optional sign.
Status checkEventID(const std::string& id);

// POST events with the event as JSON. Failure texts are the ones the create
// command shows as they are. An answer with a 4xx or 5xx status never counts
// as a created event.
Result<EventCreated> CreateEvent(const GlobalSettings& settings, const Application& application, const Event& event);

}  // namespace quillmar::backend
