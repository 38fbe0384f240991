/*
 * Parses JSON text into a Json tree through the SAX callbacks of nlohmann::json, with
 * DocumentBuilder as the handler. parse first replaces invalid UTF-8 through repairUtf8 and
 * rejects blank input, then sax_parse drives the builder. Each scalar goes through add. Each
 * container is added and pushed onto open_ by open, and popped by close. An object key waits in
 * pendingKey_ until its value arrives. A false return from any callback stops the parse, and the
 * message kept in error_ becomes the Error.
 */
#include <string>
#include <utility>
#include <vector>

#include "util/utf8.h"
#include "wire/json.h"

namespace quillmar::wire {

namespace {

// Builds the document through the SAX interface rather than nlohmann's own
// DOM parser: members are appended without the duplicate-key lookup that
// ordered_json does on every insertion (quadratic for large objects), and
// duplicates stay in document order for the member matching rules.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Strings strings) : displayable_(strings == Strings::Displayable) {}

    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Each callback returns true to let sax_parse continue. add always returns a non-null pointer,
    // so a scalar never stops the parse.
    bool null() { return add(Json(nullptr)) != nullptr; }
    bool boolean(bool value) { return add(Json(value)) != nullptr; }
    bool number_integer(number_integer_t value) { return add(Json(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return add(Json(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t&) { return add(Json(value)) != nullptr; }
    // Strings and keys are made displayable before they are stored, only when Strings::Displayable
    // was asked for.
    bool string(string_t& value) {
        makeDisplayable(value);
        return add(Json(std::move(value))) != nullptr;
    }
    bool binary(binary_t&) { return false; }  // not produced by JSON text

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(string_t& name) {
        makeDisplayable(name);
        pendingKey_ = std::move(name);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) {
        std::string text = failure.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (const size_t tagEnd = text.find("] "); !text.empty() && text[0] == '[' && tagEnd != std::string::npos) {
            text.erase(0, tagEnd + 2);
        }
        error_ = "json: " + text;
        return false;
    }

    Json takeRoot() { return std::move(root_); }
    const std::string& error() const { return error_; }

private:
    void makeDisplayable(string_t& text) const {
        if (displayable_ && !isDisplayable(text)) text = displayableText(text);
    }

    // Places a finished value under the innermost open container, or makes it the root when none
    // is open, and returns where it now lives. Object members are appended straight to the
    // underlying container instead of going through a keyed insert, so a repeated key gives a
    // second member. pendingKey_ is moved out because the SAX order delivers a key before its
    // value.
    Json* add(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            auto& elements = parent.get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        auto& members = parent.get_ref<Json::object_t&>();
        members.Json::object_t::Container::emplace_back(std::move(pendingKey_), std::move(value));
        return &members.back().second;
    }

    // open_.size() counts the containers currently open. With maxDepth at N, N open containers
    // refuse an (N+1)th, and the parse fails with this message rather than the library's.
    bool open(Json&& container) {
        if (open_.size() >= maxDepth) {
            error_ = "json: document nested too deeply";
            return false;
        }
        open_.push_back(add(std::move(container)));
        return true;
    }

    // Pops without a check, relying on sax_parse to pair each end with a start.
    bool close() {
        open_.pop_back();
        return true;
    }

    Json root_;
    std::vector<Json*> open_;  // ancestors only: their storage is not touched while open
    std::string pendingKey_;
    std::string error_;
    bool displayable_;
};

}  // namespace

// After repair, text views repaired, which has to outlive the parse below.
Result<Json> parse(std::string_view text, Strings strings) {
    std::string repaired;
    if (!isValidUtf8(text)) {
        repaired = repairUtf8(text);
        text = repaired;
    }
    // Empty or whitespace-only input gets this fixed message before the parser runs.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Error{"json: unexpected end of input"};
    }
    DocumentBuilder builder(strings);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        // A failure where no callback set error_ gets a generic message.
        return Error{builder.error().empty() ? "json: invalid document" : builder.error()};
    }
    return builder.takeRoot();
}

}  // namespace quillmar::wire
