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

#include <initializer_list>
#include <optional>

#include "util/time.h"
#include "wire/delivered_time.h"
#include "wire/encode.h"
#include "wire/schema.h"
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

    // A document that also describes what is written through the helpers
    // below: the JSON Schema of each member, from the type of its value (see
    // describedMembers()). What goes straight to writer() is not described.
    static JsonDocument describing();

    template <class T>
    JsonDocument& member(std::string_view key, const T& value) {
        writer_.key(key);
        wire::writeValue(writer_, value);
        describe(key, [] { return wire::schemaOf<T>(); });
        return *this;
    }
    // The members of a wire record, written into the document's own object.
    template <class Record>
    JsonDocument& fields(const Record& record) {
        wire::writeFields(writer_, record);
        describeFieldsOf<Record>();
        return *this;
    }
    // The same, leaving out the members named in `skipped`.
    template <class Record>
    JsonDocument& fieldsExcept(const Record& record, std::initializer_list<std::string_view> skipped) {
        wire::writeFieldsExcept(writer_, record, skipped);
        if (described_) {
            describeFieldsOf<Record>();
            for (std::string_view name : skipped) described_->erase(std::string(name));
        }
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

    // The schemas of the members written so far, by name, in the order
    // written; empty unless the document was made by describing().
    wire::Json describedMembers() const;

private:
    template <class Schema>
    void describe(std::string_view key, Schema schema) {
        if (described_ && !described_->contains(std::string(key))) (*described_)[std::string(key)] = schema();
    }
    template <class Record>
    void describeFieldsOf() {
        if (!described_) return;
        std::vector<std::string> required;  // at the top level, a view may leave any member out
        wire::describeFields<Record>(*described_, required);
    }

    wire::Writer writer_;
    std::optional<wire::Json> described_;
};

// A UtcTime member inside a nested object: RFC 3339 text or null.
void writeTime(wire::Writer& writer, const UtcTime& value);

// A time member of a record written into a document: RFC 3339 text, null for
// the zero time.
struct DocumentTime : UtcTime {};
inline DocumentTime documentTime(const UtcTime& time) { return DocumentTime{time}; }
void wireEncode(wire::Writer& writer, const DocumentTime& value);
wire::Json wireSchema(const DocumentTime*);
// A member inside a nested object: the text, null when it is empty.
void writeTextOrNull(wire::Writer& writer, std::string_view key, std::string_view text);

}  // namespace quillmar::term
