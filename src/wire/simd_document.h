#pragma once
// Documents parsed with simdjson and read straight into records, without
// building a tree of nodes first. The parser's header stays inside
// simd_document.cpp: a SimdNode holds simdjson's 16-byte element by value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/function_ref.h"
#include "util/result.h"
#include "wire/any.h"
#include "wire/json.h"
#include "wire/tree_node.h"

namespace quillmar::wire {

class SimdNode {
public:
    NodeKind kind() const;
    bool boolean() const;
    int64_t integer() const;
    uint64_t unsignedInteger() const;
    double number() const;
    std::string string() const;  // displayable unless the document is read verbatim
    size_t size() const;
    Status forEachElement(FunctionRef<Status(const SimdNode&)> visit) const;
    Status forEachMember(FunctionRef<Status(std::string_view, const SimdNode&)> visit) const;
    std::string mapKey(std::string_view key) const;
    // The value as the tree parser would have built it.
    Json toJson() const;
    Any toAny() const;

    // Internal: the element's bytes, as simd_document.cpp stores them.
    alignas(8) unsigned char bytes[16];
    bool displayable = true;
};

// Parses `text` and reads the root with `fast`. A document simdjson cannot
// take (a syntax error, an integer beyond 64 bits, a nesting the tree parser
// would refuse) is parsed by the tree parser instead and read with `tree`,
// so that results and error texts stay those of the tree parser. Invalid
// UTF-8 is replaced by U+FFFD first, as the tree parser does.
// `readablePadding`: bytes after the text that may be read (not used); with
// kParserPadding of them the text is parsed where it is, else copied.
// `consumed`, when given, is the string that holds the text: it is emptied
// (and its memory returned) once parsed, before the records are built.
Status decodeDocument(std::string_view text, Strings strings, FunctionRef<Status(const SimdNode&)> fast,
                      FunctionRef<Status(const Json&)> tree, size_t readablePadding = 0,
                      std::string* consumed = nullptr);

// The spare bytes simdjson reads past the end of a document.
inline constexpr size_t kParserPadding = 64;

}  // namespace quillmar::wire
