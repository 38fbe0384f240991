#pragma once
// Errors are values: endpoint operations and helpers return Result<T>.
#include <string>
#include <utility>
#include <variant>

namespace quillmar {

// What went wrong, for callers that answer some failures in their own words.
enum class ErrorKind {
    Other,
    NotFound,             // the backend answered 404 for the resource `subject` names
    ServiceNotFound,      // the backend's echo names another service than requested
    EnvironmentNotFound,  // ... another environment than requested
    HttpStatus,           // any other answer than 200
    Transport,            // no answer: the request could not be made or completed
    Decode,               // an answer that is not what was expected
    TooManyPages,         // a list longer than every page is fetched for
};

struct Error {
    Error() = default;
    Error(std::string text, ErrorKind kind = ErrorKind::Other, std::string subject = {})
        : text(std::move(text)), kind(kind), subject(std::move(subject)) {}

    std::string text;  // shown to users as it is
    ErrorKind kind = ErrorKind::Other;
    std::string subject;  // the resource a NotFound error is about, such as "Trace span"
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<Error>(state_); }
    const std::string& errorText() const { return error().text; }

private:
    std::variant<T, Error> state_;
};

// For operations that succeed without a value.
struct Ok {};
using Status = Result<Ok>;
inline Status success() { return Ok{}; }

}  // namespace quillmar
