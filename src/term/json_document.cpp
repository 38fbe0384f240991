/*
 * Builds one JSON object through a wire::Writer. The constructor opens the object, each helper
 * writes a key and its value, and finish() closes the object and takes the text, so finish() comes
 * after every other write. A document made by describing() also records a schema for each key that
 * the helpers write, and keeps the first schema when a key repeats. A zero time and empty text are
 * both written as null.
 */
#include "term/json_document.h"

namespace quillmar::term {

std::string rfc3339(const UtcTime& time) {
    // The zero time gives an empty string here, and writeTime turns that case into null.
    if (time.isZero()) return {};
    return formatUtc(time, "%Y-%m-%dT%H:%M:%SZ");
}

void writeTime(wire::Writer& writer, const UtcTime& value) {
    if (value.isZero()) {
        writer.null();
    } else {
        writer.string(rfc3339(value));
    }
}

void wireEncode(wire::Writer& writer, const DocumentTime& value) { writeTime(writer, value); }

wire::Json wireSchema(const DocumentTime*) { return wire::nullable(wire::schemaOf<std::string>()); }

void writeTextOrNull(wire::Writer& writer, std::string_view key, std::string_view text) {
    writer.key(key);
    if (text.empty()) {
        writer.null();
    } else {
        writer.string(text);
    }
}

JsonDocument::JsonDocument(wire::Indent indent, wire::Escaping escaping) : writer_(indent, escaping) {
    writer_.beginObject();
}

JsonDocument JsonDocument::describing() {
    JsonDocument document;
    // Only a document with described_ set records schemas; in a default-constructed one,
    // describe() does nothing.
    document.described_ = wire::Json::object();
    return document;
}

// Returns a copy, so members written later do not change a result already taken.
wire::Json JsonDocument::describedMembers() const { return described_ ? *described_ : wire::Json::object(); }

JsonDocument& JsonDocument::time(std::string_view key, const UtcTime& value) {
    writer_.key(key);
    writeTime(writer_, value);
    describe(key, [] { return wire::nullable(wire::schemaOf<std::string>()); });
    return *this;
}

JsonDocument& JsonDocument::deliveredTime(std::string_view key, const std::string& text) {
    wire::encodeDeliveredTimeMember(writer_, key, wire::DeliveredTime(text));
    describe(key, [] { return wire::schemaOf<wire::DeliveredTime>(); });
    // Only a describing document gets the extra description that wire::wireDescribeBeside adds for
    // this key.
    if (described_) wire::wireDescribeBeside(*described_, key, static_cast<const wire::DeliveredTime*>(nullptr));
    return *this;
}

JsonDocument& JsonDocument::textOrNull(std::string_view key, std::string_view text) {
    writeTextOrNull(writer_, key, text);
    describe(key, [] { return wire::nullable(wire::schemaOf<std::string>()); });
    return *this;
}

JsonDocument& JsonDocument::commands(std::string_view key, const std::vector<CommandWords>& list) {
    // Goes through member(), so the recorded schema is schemaOf for a vector of CommandWords.
    return member(key, list);
}

std::string JsonDocument::finish() {
    // Closes the object that the constructor opened, then takes the writer's text.
    writer_.endObject();
    return writer_.take();
}

}  // namespace quillmar::term
