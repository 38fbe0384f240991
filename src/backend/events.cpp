/*
 * Implements the three event endpoints on top of the shared backend request helpers. FetchEvents
 * and FetchEventDetails validate their arguments before any request is built, fetch and decode
 * JSON, then check that the response matches what was asked before returning records. Both reject
 * any event that is not a release or marker with a positive ID. CreateEvent builds its own POST,
 * sends it through http::perform and turns 4xx and 5xx statuses into failure texts; it decodes a
 * created event only for other statuses.
 */
#include "backend/events.h"

#include <charconv>
#include <fmt/format.h>

#include "backend/client.h"
#include "backend/url.h"
#include "util/time.h"

namespace quillmar::backend {

namespace {

// An event with an ID of 0 or less fails even when its type is "release" or "marker".
bool isReleaseOrMarker(const EventDetails& event) {
    return event.ID > 0 && (event.Type == "release" || event.Type == "marker");
}

// Shared by FetchEvents and FetchEventDetails so both report a wrong event with the same text.
const Error kNotReleaseOrMarker{"Event response did not contain release or marker details"};

// Both bounds are inclusive: 60 and 1440 pass, 59 and 1441 fail. An empty range end skips parsing;
// any other value must be accepted by parseUtcMinutes.
Status checkEventsArguments(int64_t rangeMinutes, int64_t page, const std::string& rangeEnd) {
    if (rangeMinutes < 60 || rangeMinutes > 1440) return Error{"event range must be between 60 and 1440 minutes"};
    if (page <= 0) return Error{"event page must be a positive integer"};
    if (!rangeEnd.empty() && !parseUtcMinutes(rangeEnd))
        return Error{"event range end must be a UTC date in YYYY-MM-DD HH:MM format"};
    return success();
}

}  // namespace

Result<EventList> FetchEvents(const GlobalSettings& settings, const Application& application,
                              const EventQuery& asked) {
    const std::string& service = asked.Service;
    const std::string& environment = asked.Environment;
    const int64_t rangeMinutes = asked.RangeMinutes;
    const int64_t page = asked.Page;
    const std::string& rangeEnd = asked.RangeEnd;
    // Runs before the request is built, so a bad argument never reaches the network.
    if (auto valid = checkEventsArguments(rangeMinutes, page, rangeEnd); !valid) return valid.error();

    auto request = newApplicationRequest(settings, "events", application);
    if (!request) return request.error();
    // "m" and "page" are always sent; "ts", "s" and "env" are added only when non-empty.
    std::map<std::string, std::string> query{{"m", std::to_string(rangeMinutes)}, {"page", std::to_string(page)}};
    if (!rangeEnd.empty()) query["ts"] = rangeEnd;
    if (!service.empty()) query["s"] = service;
    if (!environment.empty()) query["env"] = environment;
    addQuery(*request, query);

    eventListResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Events"); !fetched) return fetched.error();

    const eventCriteriaDTO& criteria = response.Criteria;
    // The response must echo the asked service and environment, as judged by checkCriteriaEcho.
    if (auto echoed = checkCriteriaEcho(echoOf(criteria), "Events", service, environment); !echoed)
        return echoed.error();
    // A page other than the one asked fails the call. For example, asking for page 3 and getting
    // page 1 is an error.
    if (response.Pagination.Page != page) return Error{"Events response contained invalid pagination"};
    // One bad event rejects the whole page; it is not dropped.
    for (const auto& event : response.Events)
        if (!isReleaseOrMarker(event)) return kNotReleaseOrMarker;

    EventList list;
    // Project comes from the response's criteria as "organization/application", not from the
    // application argument.
    list.Project = criteria.Organization + "/" + criteria.Application;
    list.Environment = criteria.Environment;
    list.Service = criteria.Service;
    list.RangeMinutes = rangeMinutes;
    // Taken from the response, not the query, so it can be set even when the asked range end was
    // empty.
    list.RangeEnd = criteria.End;
    list.Events = std::move(response.Events);
    list.Pagination = response.Pagination;
    return list;
}

Status checkEventID(const std::string& id) {
    const char* first = id.data();
    const char* last = id.data() + id.size();
    if (first != last && *first == '+') ++first;  // from_chars takes "-" but not "+"
    int64_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // "+42" skips the sign and parses 42, which passes. "-5" parses but fails the check for a
    // value of 0 or less. "+" alone leaves an empty range. "12a" stops before the end. "007"
    // parses as 7 and passes.
    if (first == last || ec != std::errc() || end != last || value <= 0)
        return Error{"event ID must be a positive integer"};
    return success();
}

Result<EventDetails> FetchEventDetails(const GlobalSettings& settings, const Application& application,
                                       const std::string& id) {
    if (auto valid = checkEventID(id); !valid) return valid.error();

    // checkEventID has already run, so only a validated id is escaped and placed in the path as
    // typed.
    auto request = newApplicationRequest(settings, "events/" + url::escapePathSegment(id), application);
    if (!request) return request.error();
    eventDetailResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Event"); !fetched) return fetched.error();

    const eventCriteriaDTO& criteria = response.Criteria;
    // Project is built from these two fields, so the response is rejected when either is empty.
    if (criteria.Organization.empty() || criteria.Application.empty())
        return Error{"Event response did not contain criteria"};
    if (!isReleaseOrMarker(response.Event)) return kNotReleaseOrMarker;
    response.Event.Project = criteria.Organization + "/" + criteria.Application;
    return std::move(response.Event);
}

Result<EventCreated> CreateEvent(const GlobalSettings& settings, const Application& application, const Event& event) {
    // This request uses applicationURL directly, so the endpoint base is checked here first.
    if (auto usable = url::checkEndpointBase(settings.Endpoint()); !usable) return usable.error();
    auto request = newBackendRequest(settings, "POST", applicationURL(settings, application, "events"));
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = wire::encode(event);

    auto response = http::perform(request);
    if (!response) return Error{"Error sending Create Event Request " + response.errorText()};

    const long status = response->status;
    const std::string& body = response->body;
    // For 4xx, any body that decodes as EventCreatedError supplies its Message, even an empty one.
    // Otherwise the raw body is shown.
    if (status >= 400 && status <= 499) {
        auto failure = wire::decode<EventCreatedError>(body);
        if (failure) return Error{fmt::format("'Create Event' request failed\nServer Response [{}]: {}", status,
                                              failure->Message)};
        return Error{fmt::format("'Create Event' request failed\nServer Error [{}]: {}", status, body)};
    }
    // A server error is a failure even when its body happens to look like a
    // created event: nothing guarantees the event exists.
    if (status >= 500) {
        // Unlike the 4xx branch, a decoded Message is used only when it is non-empty; otherwise
        // the raw body is shown.
        auto failure = wire::decode<EventCreatedError>(body);
        if (failure && !failure->Message.empty())
            return Error{fmt::format("'Create Event' request failed\nServer Response [{}]: {}", status,
                                     failure->Message)};
        return Error{fmt::format("'Create Event' request failed\nServer Error [{}]: {}", status, body)};
    }
    // Every status below 400 must decode as EventCreated; otherwise the error includes the raw
    // body.
    auto created = wire::decode<EventCreated>(body);
    if (!created) return Error{"Invalid JSON returned from 'Create Event' endpoint: " + body};
    return std::move(*created);
}

}  // namespace quillmar::backend
