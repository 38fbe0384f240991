#pragma once
// Documents read straight into records from their text, without building a
// tree of nodes. One validating pass indexes the containers (where each one
// ends, how many values it holds); nodes are then positions in the text, so
// a member the decoder does not want is stepped over without being read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/function_ref.h"
#include "util/result.h"
#include "wire/any.h"
#include "wire/json.h"
#include "wire/tree_node.h"

namespace quillmar::wire {

struct IndexedDocument;

class IndexedNode {
public:
    IndexedNode(const IndexedDocument& document, uint32_t at, uint32_t container)
        : document_(&document), at_(at), container_(container) {}

    NodeKind kind() const;
    bool boolean() const;
    int64_t integer() const;
    uint64_t unsignedInteger() const;
    double number() const;
    std::string string() const;  // displayable unless the document is read verbatim
    // A string's text between its quotes as written, escapes unresolved.
    std::string_view stringText() const;
    // The whole value's text as written.
    std::string_view rawText() const;
    // A number's text as written.
    std::string_view numberText() const;
    // The text of a number written without fraction or exponent; empty for
    // any other value.
    std::string_view integerText() const;
    size_t size() const;
    Status forEachElement(FunctionRef<Status(const IndexedNode&)> visit) const;
    Status forEachMember(FunctionRef<Status(std::string_view, const IndexedNode&)> visit) const;
    std::string mapKey(std::string_view key) const;
    // The value as the tree parser would have built it.
    Json toJson() const;
    Any toAny() const;

private:
    const IndexedDocument* document_;
    uint32_t at_;         // the value's first byte
    uint32_t container_;  // its entry in the container index, or the next container's
};

// Gives back to the system the whole pages of `text` before `offset` not
// given back yet (`givenBack` bytes are), at most one call per 64 KB: for a
// text its owner discards afterwards, which reads as zeros there.
void giveBackPages(std::string_view text, size_t offset, size_t& givenBack);

// Parses `text` and reads the root with `fast`. A document the validating
// pass does not take (a syntax error, a number that does not fit a double, a
// lone surrogate, a byte order mark, a nesting the tree parser would refuse)
// is parsed by the tree parser instead and read with `tree`, so that results
// and error texts stay those of the tree parser. Invalid UTF-8 is replaced by
// U+FFFD first, as the tree parser does.
Status decodeDocument(std::string_view text, Strings strings, FunctionRef<Status(const IndexedNode&)> fast,
                      FunctionRef<Status(const Json&)> tree);

// The same for a text its owner discards afterwards: while `fast` steps
// through the elements of an outermost array (the span list of a trace),
// the whole pages of the text before the element it has reached are given
// back to the system, so that a large body and what is made of it are not
// held at once. `fast` must read those elements in order and nothing before
// the element it is at; decoding does. The text's content is undefined
// afterwards.
Status decodeDocumentGivingBack(std::string& text, Strings strings, FunctionRef<Status(const IndexedNode&)> fast,
                                FunctionRef<Status(const Json&)> tree);

}  // namespace quillmar::wire
