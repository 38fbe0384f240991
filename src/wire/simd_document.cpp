/*
 * Decodes a JSON document with simdjson's DOM parser and hands the root to the fast visitor as a
 * SimdNode. It falls back to parse and the tree visitor when simdjson cannot allocate, fails, or
 * the text may hold an integer -0. A SimdNode carries a simdjson element copied in as raw bytes,
 * plus the displayable flag. Its accessors copy the element back out, and children are stored the
 * same way, so nodes refer into the thread's parser and stay valid only until that parser parses
 * again. treeOf and anyOf convert a subtree to Json or Any.
 */
#include "wire/simd_document.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include <simdjson.h>

#include "util/utf8.h"

namespace quillmar::wire {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// load and store move the element by memcpy. That is only sound because element is trivially
// copyable and exactly fills the bytes.
static_assert(sizeof(element) == sizeof(SimdNode::bytes) && std::is_trivially_copyable_v<element>,
              "a SimdNode holds a simdjson element by value");

element load(const SimdNode& node) {
    element value;
    std::memcpy(static_cast<void*>(&value), node.bytes, sizeof value);
    return value;
}

SimdNode store(const element& value, bool displayable) {
    SimdNode node;
    std::memcpy(node.bytes, static_cast<const void*>(&value), sizeof value);
    node.displayable = displayable;
    return node;
}

// Returns the raw text unless Displayable was asked for and the text is not already displayable.
std::string text(std::string_view raw, bool displayable) {
    if (!displayable || isDisplayable(raw)) return std::string(raw);
    return displayableText(raw);
}

// Object members are appended directly to the container, so repeated keys are kept in document
// order, as the SAX builder in parse keeps them.
Json treeOf(const element& value, bool displayable) {
    switch (value.type()) {
        case element_type::OBJECT: {
            Json out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            for (const auto& member : simdjson::dom::object(value))
                members.Json::object_t::Container::emplace_back(text(member.key, displayable),
                                                                treeOf(member.value, displayable));
            return out;
        }
        case element_type::ARRAY: {
            Json out = Json::array();
            auto& elements = out.get_ref<Json::array_t&>();
            for (const element& item : simdjson::dom::array(value)) elements.push_back(treeOf(item, displayable));
            return out;
        }
        case element_type::STRING: return text(std::string_view(value), displayable);
        case element_type::BOOL: return bool(value);
        case element_type::INT64: {
            // The tree parser reads a number without a sign as unsigned.
            const int64_t number = int64_t(value);
            // For example, 5 is stored as the unsigned 5, while -5 stays signed.
            if (number >= 0) return static_cast<uint64_t>(number);
            return number;
        }
        case element_type::UINT64: return uint64_t(value);
        case element_type::DOUBLE: return double(value);
        default: return nullptr;
    }
}

// Unlike treeOf, every number becomes a double here, and object members are assigned through
// operator[] by key.
Any anyOf(const element& value, bool displayable) {
    switch (value.type()) {
        case element_type::OBJECT: {
            Any out = Any::object();
            for (const auto& member : simdjson::dom::object(value))
                out[text(member.key, displayable)] = anyOf(member.value, displayable);
            return out;
        }
        case element_type::ARRAY: {
            Any out = Any::array();
            for (const element& item : simdjson::dom::array(value)) out.push_back(anyOf(item, displayable));
            return out;
        }
        case element_type::STRING: return text(std::string_view(value), displayable);
        case element_type::BOOL: return bool(value);
        case element_type::INT64: return static_cast<double>(int64_t(value));
        case element_type::UINT64: return static_cast<double>(uint64_t(value));
        case element_type::DOUBLE: return double(value);
        default: return nullptr;
    }
}

// simdjson reads -0 as the double -0.0, where the tree parser reads the
// integer 0; such documents (rare: the text "-0" not followed by a fraction
// or exponent, strings included) go to the tree parser.
bool mayHoldIntegerMinusZero(std::string_view text) {
    // Each search resumes two bytes on, past the matched pair. The byte after "-0" decides the
    // case, and the end of the text counts as a space. '.', 'e', 'E' or a digit means a fraction,
    // an exponent or a longer number, so "-0.5" passes while "[-0]" or "\"a-0\"" returns true.
    for (size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (next != '.' && next != 'e' && next != 'E' && !(next >= '0' && next <= '9')) return true;
    }
    return false;
}

}  // namespace

// Any element type not listed, which is null, maps to NodeKind::Null.
NodeKind SimdNode::kind() const {
    switch (load(*this).type()) {
        case element_type::BOOL: return NodeKind::Boolean;
        case element_type::INT64: return NodeKind::Integer;
        case element_type::UINT64: return NodeKind::Unsigned;
        case element_type::DOUBLE: return NodeKind::Float;
        case element_type::STRING: return NodeKind::String;
        case element_type::ARRAY: return NodeKind::Array;
        case element_type::OBJECT: return NodeKind::Object;
        default: return NodeKind::Null;
    }
}

bool SimdNode::boolean() const { return bool(load(*this)); }
int64_t SimdNode::integer() const { return int64_t(load(*this)); }
uint64_t SimdNode::unsignedInteger() const { return uint64_t(load(*this)); }

// Integers are converted so that any number can be read as a double. Values beyond 2^53 may lose
// precision.
double SimdNode::number() const {
    const element value = load(*this);
    switch (value.type()) {
        case element_type::INT64: return static_cast<double>(int64_t(value));
        case element_type::UINT64: return static_cast<double>(uint64_t(value));
        default: return double(value);
    }
}

// string and mapKey apply the same displayable rule as the whole-tree conversions.
std::string SimdNode::string() const { return text(std::string_view(load(*this)), displayable); }

size_t SimdNode::size() const { return simdjson::dom::array(load(*this)).size(); }

// Stops at the first failing Status and returns it. Each child inherits this node's displayable
// flag.
Status SimdNode::forEachElement(FunctionRef<Status(const SimdNode&)> visit) const {
    for (const element& item : simdjson::dom::array(load(*this))) {
        Status status = visit(store(item, displayable));
        if (!status) return status;
    }
    return success();
}

Status SimdNode::forEachMember(FunctionRef<Status(std::string_view, const SimdNode&)> visit) const {
    for (const auto& member : simdjson::dom::object(load(*this))) {
        Status status = visit(member.key, store(member.value, displayable));
        if (!status) return status;
    }
    return success();
}

std::string SimdNode::mapKey(std::string_view key) const { return text(key, displayable); }
Json SimdNode::toJson() const { return treeOf(load(*this), displayable); }
Any SimdNode::toAny() const { return anyOf(load(*this), displayable); }

static_assert(kParserPadding == simdjson::SIMDJSON_PADDING);

Status decodeDocument(std::string_view input, Strings strings, FunctionRef<Status(const SimdNode&)> fast,
                      FunctionRef<Status(const Json&)> tree, size_t readablePadding, std::string* consumed) {
    // One parser per thread keeps its buffers from one document to the next.
    thread_local simdjson::dom::parser parser;
    // The parser is reallocated when its depth limit differs or the document outgrows its
    // capacity. The capacity is at least 4096 bytes, so a run of small documents causes no further
    // allocations.
    if (parser.max_depth() != maxDepth || parser.capacity() < input.size()) {
        // The depth limit the tree parser and the writers keep.
        if (parser.allocate(std::max<size_t>(input.size(), 4096), maxDepth) != simdjson::SUCCESS) {
            // When allocation fails, the tree parser handles the document instead.
            Result<Json> document = parse(input, strings);
            if (!document) return document.error();
            return tree(*document);
        }
    }
    std::string repaired;
    simdjson::simdjson_result<element> parsed =
        parser.parse(input.data(), input.size(), readablePadding < kParserPadding);
    // Only a UTF-8 error is retried after repair. The repaired std::string is parsed with
    // simdjson's default of copying, since it carries no padding guarantee.
    if (parsed.error() == simdjson::UTF8_ERROR) {
        repaired = repairUtf8(input);
        parsed = parser.parse(repaired.data(), repaired.size());
    }
    // Any other failure, or a possible integer -0, sends the same text, repaired if it was, to the
    // tree parser. Its error message or its numbers are then what the caller gets.
    if (parsed.error() != simdjson::SUCCESS ||
        mayHoldIntegerMinusZero(repaired.empty() ? input : std::string_view(repaired))) {
        Result<Json> document = parse(repaired.empty() ? input : std::string_view(repaired), strings);
        if (!document) return document.error();
        return tree(*document);
    }
    // The parsed document holds copies of everything it needs.
    if (consumed != nullptr) std::string().swap(*consumed);
    // The root is handed over with the Displayable choice carried to every string read through it.
    return fast(store(parsed.value_unsafe(), strings == Strings::Displayable));
}

}  // namespace quillmar::wire
