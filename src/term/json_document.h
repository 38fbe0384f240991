#pragma once
// The one JSON document a command prints with --json: records with the keys
// of their wire declaration, plus what the text view derives (addresses,
// pages, follow-up commands), times as RFC 3339 UTC.
//
//   JsonDocument doc(indent);
//   doc.fields(trace);                       // the record's members at the top level
//   doc.member("url", address);
//   doc.commands("followUps", {{"quillmar", "trace", "show", "--", id}});
//   std::string text = doc.finish();
#include <string>
#include <string_view>
#include <vector>

#include "util/time.h"
#include "wire/delivered_time.h"
#include "wire/encode.h"
#include "wire/writer.h"

namespace quillmar::term {

// "2024-05-01T12:00:00Z"; empty for the zero time.
std::string rfc3339(const UtcTime& time);

// A follow-up command as the words of its command line, program name first.
using CommandWords = std::vector<std::string>;

class JsonDocument {
public:
    // Written without HTML escaping unless asked for.
    explicit JsonDocument(wire::Indent indent = wire::Indent::None, wire::Escaping escaping = wire::Escaping::Plain);

    template <class T>
    JsonDocument& member(std::string_view key, const T& value) {
        writer_.key(key);
        wire::writeValue(writer_, value);
        return *this;
    }
    // The members of a wire record, written into the document's own object.
    template <class Record>
    JsonDocument& fields(const Record& record) {
        wire::writeFields(writer_, record);
        return *this;
    }
    // RFC 3339 text, null for the zero time.
    JsonDocument& time(std::string_view key, const UtcTime& value);
    // A time delivered as text, written as wire::DeliveredTime writes it.
    JsonDocument& deliveredTime(std::string_view key, const std::string& text);
    // The text, null when it is empty (an address or label the view leaves out).
    JsonDocument& textOrNull(std::string_view key, std::string_view text);
    JsonDocument& commands(std::string_view key, const std::vector<CommandWords>& list);

    // For nested objects and arrays the helpers above do not cover.
    wire::Writer& writer() { return writer_; }

    // Closes the document and hands out its text.
    std::string finish();

private:
    wire::Writer writer_;
};

// A UtcTime member inside a nested object: RFC 3339 text or null.
void writeTime(wire::Writer& writer, const UtcTime& value);
// A member inside a nested object: the text, null when it is empty.
void writeTextOrNull(wire::Writer& writer, std::string_view key, std::string_view text);

}  // namespace quillmar::term
