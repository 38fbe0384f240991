#pragma once
// The event endpoints: a page of releases and markers, one event with its
// before/after comparison, and creating an event.
#include <cstdint>
#include <string>

#include "backend/event_records.h"
#include "backend/settings.h"
#include "util/result.h"

namespace quillmar {

// GET events: releases and markers of `rangeMinutes` (60..1440) minutes
// ending at `rangeEnd` ("YYYY-MM-DD HH:MM" UTC, empty for now). Empty service
// and environment leave the choice to the backend; given ones must be echoed.
Result<EventList> Events(const GlobalSettings& settings, const Application& application, const std::string& service,
                         const std::string& environment, int64_t rangeMinutes, int64_t page,
                         const std::string& rangeEnd);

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

}  // namespace quillmar
