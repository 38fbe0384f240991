#pragma once
// The entry points of the wire codec: text or parsed node to typed value, and back.
//
//   Result<Trace> trace = wire::decode<Trace>(body);
//   Status status = wire::decodeInto(body, settings);   // absent members keep their values
//   Status status = wire::fromJson(document["traces"], traces);
//   std::string text = wire::encode(trace, wire::Indent::TwoBlanks);
#include <string>
#include <string_view>

#include "wire/decode.h"
#include "wire/delivered_time.h"
#include "wire/encode.h"
#include "wire/indexed_document.h"

namespace quillmar::wire {

// Decodes a node over `out`. A record needs an object (null changes nothing).
template <class T>
Status fromJson(const Json& node, T& out) {
    return decodeValue(node, out, nullptr);
}

// Decodes a value held in an Any field (such as an entry of a record's args).
template <class T>
Status fromJson(const Any& node, T& out) {
    return decodeValue(toJson(node), out, nullptr);
}

template <class T>
Status decodeInto(std::string_view text, T& out, Strings strings = Strings::Displayable) {
    return decodeDocument(
        text, strings, [&](const IndexedNode& root) { return decodeNode(root, out, nullptr); },
        [&](const Json& root) { return decodeValue(root, out, nullptr); });
}

// The same for a body that is not needed afterwards: its memory is given
// back as it is read, and all of it once it is read.
template <class T>
Status decodeBodyInto(std::string&& body, T& out) {
    Status status = decodeDocumentGivingBack(
        body, Strings::Displayable, [&](const IndexedNode& root) { return decodeNode(root, out, nullptr); },
        [&](const Json& root) { return decodeValue(root, out, nullptr); });
    std::string().swap(body);
    return status;
}

template <class T>
Result<T> decode(std::string_view text) {
    T value{};
    Status status = decodeInto(text, value);
    if (!status) return status.error();
    return value;
}

template <class T>
std::string encode(const T& value, Indent indent = Indent::None) {
    Writer writer(indent);
    writeValue(writer, value);
    return writer.take();
}

}  // namespace quillmar::wire
