/*
 * Decodes a JSON text through a position index when it can and through the tree parser otherwise.
 * decodeIndexed repairs invalid UTF-8, then Indexer validates the text strictly in one recursive
 * pass and fills IndexedDocument::containers with one entry per object or array, in the order they
 * open. If that pass succeeds, `fast` gets the root IndexedNode, whose methods re-read values from
 * the text on demand and use the index to step over nested containers by their recorded end and
 * next index; otherwise parse() builds a Json tree for `tree`. When givesBack is set,
 * forEachElement on an outermost array releases the pages of text already passed.
 */
#include "wire/indexed_document.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

#include "util/decimal.h"
#include "util/utf8.h"
#include "wire/string_scan.h"

namespace quillmar::wire {

// A container of the document, in the order their opening brackets appear.
struct Container {
    uint32_t end = 0;    // offset of the closing bracket
    uint32_t next = 0;   // index of the first container after this one and everything in it
    uint32_t count = 0;  // elements or members
};

// The validated text and its container index, shared by every IndexedNode made from it; nodes keep
// a pointer to it, so decodeIndexed keeps it alive on its stack while `fast` runs.
struct IndexedDocument {
    std::string_view text;
    std::vector<Container> containers;
    // Whether stringText passes decoded strings through displayedText; set from
    // Strings::Displayable.
    bool displayable = true;
    bool givesBack = false;            // the text's pages may be given back as they are read
    // Counts forEachElement calls in progress, so that only the outermost one gives pages back;
    // mutable because iteration is const.
    mutable uint32_t arraysOpen = 0;   // arrays whose elements are being visited
    mutable size_t givenBack = 0;      // bytes of the text before this offset are given back

    void giveBackBefore(uint32_t offset) const;

    // Returns text.size() when only whitespace remains.
    uint32_t skipWhitespace(uint32_t at) const {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
        return at;
    }
    uint32_t stringEnd(uint32_t quote) const;
    uint32_t valueEnd(uint32_t at, uint32_t& container) const;
    std::string stringText(uint32_t quote) const;
};

namespace {

// Called for nearly every byte: kept inline even at low optimisation levels.
[[gnu::always_inline]] inline bool isWhitespace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
[[gnu::always_inline]] inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of four hex digits, or -1.
int hexUnit(const char* digits) {
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = digits[i];
        int value;
        if (c >= '0' && c <= '9') {
            value = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            value = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            value = c - 'A' + 10;
        } else {
            return -1;
        }
        unit = unit * 16 + value;
    }
    return unit;
}

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The validating pass. It takes a subset of what the tree parser takes
// (strict JSON; see decodeDocument for what it leaves to the tree parser)
// and records every container in the index.
class Indexer {
public:
    Indexer(std::string_view text, std::vector<Container>& containers)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), containers_(containers) {}

    // The whole text must be one value with only whitespace around it; any trailing byte fails the
    // pass.
    bool run() {
        skipWhitespace();
        if (!value(0)) return false;
        skipWhitespace();
        return p_ == end_;
    }

private:
    void skipWhitespace() {
        while (p_ < end_ && isWhitespace(*p_)) ++p_;
    }

    // The first byte picks the grammar; anything unrecognised goes to number(), which refuses
    // bytes that cannot start a number.
    bool value(size_t depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '"': return string();
            case '{': return object(depth + 1);
            case '[': return array(depth + 1);
            case 't': return literal("true");
            case 'f': return literal("false");
            case 'n': return literal("null");
            default: return number();
        }
    }

    // Checks the length before comparing, so "nul" at the end of the text fails instead of reading
    // past it.
    bool literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    bool string() {
        ++p_;  // the opening quote
        for (;;) {
            // Jumps to the next quote, backslash or byte the string may not hold.
            p_ = findStringSpecial<true>(p_, end_);
            if (p_ == end_) return false;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            if (*p_ != '\\' || !escape()) return false;  // a control byte, or a bad escape
        }
    }

    bool escape() {
        // Needs the backslash and at least one more byte.
        if (end_ - p_ < 2) return false;
        switch (p_[1]) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                p_ += 2;
                return true;
            case 'u': {
                if (end_ - p_ < 6) return false;
                const int unit = hexUnit(p_ + 2);
                if (unit < 0 || isLowSurrogate(unit)) return false;
                if (!isHighSurrogate(unit)) {
                    p_ += 6;
                    return true;
                }
                if (end_ - p_ < 12 || p_[6] != '\\' || p_[7] != 'u' || !isLowSurrogate(hexUnit(p_ + 8))) return false;
                p_ += 12;
                return true;
            }
            default: return false;
        }
    }

    // Strict JSON number grammar. For "01", the '0' is taken alone and true is returned; the
    // caller then meets '1' where a comma or bracket must be, and the document fails.
    bool number() {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && isDigit(*p_)) ++p_;
        } else {
            return false;
        }
        // Includes a leading minus sign.
        const auto integerDigits = static_cast<size_t>(p_ - start);
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        bool exponent = false;
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            exponent = true;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        // A number that may not fit a double (the tree parser refuses one that
        // overflows) or may underflow is left to the tree parser.
        if ((exponent || integerDigits > 300) && !parseDecimal(std::string_view(start, static_cast<size_t>(p_ - start))))
            return false;
        return true;
    }

    bool object(size_t depth) {
        // value(0) opens the root at depth 1, so 999 nested containers pass and a 1000th fails the
        // pass.
        if (depth >= maxDepth) return false;
        // The entry is reserved before the children are read, which keeps entries in opening
        // order; close() fills it.
        const size_t index = open();
        skipWhitespace();
        uint32_t count = 0;
        if (p_ < end_ && *p_ == '}') return close(index, count);
        for (;;) {
            // A member name must be a string.
            if (p_ == end_ || *p_ != '"' || !string()) return false;
            skipWhitespace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skipWhitespace();
            if (!value(depth)) return false;
            ++count;
            skipWhitespace();
            if (p_ == end_) return false;
            if (*p_ == '}') return close(index, count);
            if (*p_ != ',') return false;
            ++p_;
            skipWhitespace();
        }
    }

    bool array(size_t depth) {
        if (depth >= maxDepth) return false;
        const size_t index = open();
        skipWhitespace();
        uint32_t count = 0;
        if (p_ < end_ && *p_ == ']') return close(index, count);
        for (;;) {
            if (!value(depth)) return false;
            ++count;
            skipWhitespace();
            if (p_ == end_) return false;
            if (*p_ == ']') return close(index, count);
            if (*p_ != ',') return false;
            ++p_;
            skipWhitespace();
        }
    }

    size_t open() {
        containers_.emplace_back();
        ++p_;
        return containers_.size() - 1;
    }

    bool close(size_t index, uint32_t count) {
        // `next` is the entry count now, the index just past every container nested inside. For
        // [[],{}], entries 0, 1 and 2 get next 3, 2 and 3.
        containers_[index] = {static_cast<uint32_t>(p_ - begin_), static_cast<uint32_t>(containers_.size()), count};
        ++p_;
        return true;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    std::vector<Container>& containers_;
};

// A number of the (valid) document: where it ends and what kind it is read as.
struct NumberText {
    std::string_view digits;
    NodeKind kind;
};

bool isNumberByte(char c) { return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Kinds as the tree parser gives them: a fraction or exponent makes a float,
// a sign a signed integer (-0 included), none an unsigned one; an integer
// beyond 64 bits becomes a float.
NumberText numberAt(std::string_view text, uint32_t at) {
    size_t end = at;
    bool fractional = false;
    while (end < text.size() && isNumberByte(text[end])) {
        if (text[end] == '.' || text[end] == 'e' || text[end] == 'E') fractional = true;
        ++end;
    }
    const std::string_view digits = text.substr(at, end - at);
    if (fractional) return {digits, NodeKind::Float};
    // Up to 18 digits always fit.
    if (digits.size() - (digits[0] == '-' ? 1 : 0) <= 18)
        return {digits, digits[0] == '-' ? NodeKind::Integer : NodeKind::Unsigned};
    if (digits[0] == '-') {
        int64_t value = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return {digits, result.ec == std::errc() ? NodeKind::Integer : NodeKind::Float};
    }
    uint64_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return {digits, result.ec == std::errc() ? NodeKind::Unsigned : NodeKind::Float};
}

template <class T>
T parseNumber(std::string_view digits) {
    T value{};
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

std::string displayedText(std::string&& text, bool displayable) {
    if (!displayable || isDisplayable(text)) return std::move(text);
    return displayableText(text);
}

// Member names that are read as they stand: plain printable ASCII.
bool isPlainName(std::string_view name) {
    // A backslash sends the name to be decoded; bytes from 0x80 fail one test or the other whether
    // char is signed or not.
    for (const char c : name) {
        if (c < 0x20 || c > 0x7E || c == '\\') return false;
    }
    return true;
}

}  // namespace

uint32_t IndexedDocument::stringEnd(uint32_t quote) const {
    const char* end = text.data() + text.size();
    const char* p = text.data() + quote + 1;
    for (;;) {
        p = findStringSpecial<false>(p, end);
        if (*p == '"') return static_cast<uint32_t>(p + 1 - text.data());
        p += 2;  // an escape; what follows the backslash is never a quote that ends the string
    }
}

// For a container, `container` must be this container's index entry; it is advanced to the entry
// after everything nested inside, which is the index the next sibling value needs. A scalar ends
// at the first comma, closing bracket or whitespace.
uint32_t IndexedDocument::valueEnd(uint32_t at, uint32_t& container) const {
    switch (text[at]) {
        case '{':
        case '[': {
            const Container& entry = containers[container];
            container = entry.next;
            return entry.end + 1;
        }
        case '"': return stringEnd(at);
        default:
            while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']' && !isWhitespace(text[at]))
                ++at;
            return at;
    }
}

std::string IndexedDocument::stringText(uint32_t quote) const {
    const char* end = text.data() + text.size();
    const char* p = text.data() + quote + 1;
    std::string out;
    for (;;) {
        const char* special = findStringSpecial<false>(p, end);
        out.append(p, special);
        if (*special == '"') break;
        p = special + 2;
        switch (special[1]) {
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                const int unit = hexUnit(special + 2);
                p = special + 6;
                if (isHighSurrogate(unit)) {
                    const int low = hexUnit(special + 8);
                    appendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    p = special + 12;
                } else {
                    appendCodePoint(out, unit);
                }
                break;
            }
            default: out += special[1]; break;  // " \ /
        }
    }
    return displayedText(std::move(out), displayable);
}

// Validated text lets the first byte decide every kind but a number's.
NodeKind IndexedNode::kind() const {
    switch (document_->text[at_]) {
        case '{': return NodeKind::Object;
        case '[': return NodeKind::Array;
        case '"': return NodeKind::String;
        case 't':
        case 'f': return NodeKind::Boolean;
        case 'n': return NodeKind::Null;
        default: return numberAt(document_->text, at_).kind;
    }
}

bool IndexedNode::boolean() const { return document_->text[at_] == 't'; }

int64_t IndexedNode::integer() const { return parseNumber<int64_t>(numberAt(document_->text, at_).digits); }

uint64_t IndexedNode::unsignedInteger() const {
    return parseNumber<uint64_t>(numberAt(document_->text, at_).digits);
}

double IndexedNode::number() const {
    const NumberText number = numberAt(document_->text, at_);
    switch (number.kind) {
        case NodeKind::Integer: return static_cast<double>(parseNumber<int64_t>(number.digits));
        case NodeKind::Unsigned: return static_cast<double>(parseNumber<uint64_t>(number.digits));
        default: return parseDecimal(number.digits).value_or(0);  // validated: always a finite double
    }
}

std::string IndexedNode::string() const { return document_->stringText(at_); }

// Works on a copy so this node's container index stays as it is.
std::string_view IndexedNode::rawText() const {
    uint32_t next = container_;
    const uint32_t end = document_->valueEnd(at_, next);
    return document_->text.substr(at_, end - at_);
}

std::string_view IndexedNode::stringText() const {
    const uint32_t end = document_->stringEnd(at_);
    // The two quotes are left out of the slice.
    return document_->text.substr(at_ + 1, end - at_ - 2);
}

std::string_view IndexedNode::numberText() const { return numberAt(document_->text, at_).digits; }

// Example: "-7" gives "-7"; "12.5" stops at '.', which is a number byte, so it gives empty.
std::string_view IndexedNode::integerText() const {
    const char first = document_->text[at_];
    if (first != '-' && !isDigit(first)) return {};
    size_t end = at_;
    while (end < document_->text.size() && (isDigit(document_->text[end]) || document_->text[end] == '-')) ++end;
    if (end < document_->text.size() && isNumberByte(document_->text[end])) return {};  // a fraction or exponent
    return document_->text.substr(at_, end - at_);
}

// The count close() recorded for this node's entry.
size_t IndexedNode::size() const { return document_->containers[container_].count; }

// Example with 4096-byte pages, `base` page-aligned and givenBack 0: offset 70000 gives `to` =
// base + 69632, at least 64 KB past `from`, so those pages are released and givenBack becomes
// 69632; offset 60000 gives only 57344 bytes and nothing is done.
void giveBackPages(std::string_view text, size_t offset, size_t& givenBack) {
    static const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    constexpr uintptr_t least = 64 * 1024;  // a system call per 64 KB at most
    const auto base = reinterpret_cast<uintptr_t>(text.data());
    // `from` rounds up and `to` rounds down, so only whole pages are released and the page holding
    // `offset` is kept.
    const uintptr_t from = (base + givenBack + pageSize - 1) / pageSize * pageSize;
    const uintptr_t to = (base + offset) / pageSize * pageSize;
    if (to <= from || to - from < least) return;
    (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    givenBack = to - base;
}

void IndexedDocument::giveBackBefore(uint32_t offset) const { giveBackPages(text, offset, givenBack); }

Status IndexedNode::forEachElement(FunctionRef<Status(const IndexedNode&)> visit) const {
    const IndexedDocument& document = *document_;
    const uint32_t count = document.containers[container_].count;
    // Entries are in opening order, so the first container nested in this one has the next index.
    uint32_t at = at_ + 1;
    uint32_t container = container_ + 1;
    // Only an outermost array's elements are read strictly in order: a
    // record's members are not (a decoder may go back to an earlier one).
    const bool outermost = document.givesBack && document.arraysOpen == 0;
    // Close undoes the count on every return path, including a visitor's failure.
    ++document.arraysOpen;
    struct Close {
        const IndexedDocument& document;
        ~Close() { --document.arraysOpen; }
    } close{document};
    for (uint32_t i = 0; i < count; ++i) {
        at = document.skipWhitespace(at);
        if (outermost) document.giveBackBefore(at);
        // Where the value ends is found before it is visited: the text
        // before what a visitor reads last may be given back meanwhile.
        uint32_t next = container;
        const uint32_t end = document.valueEnd(at, next);
        Status status = visit(IndexedNode(document, at, container));
        if (!status) return status;
        // Steps past the comma; after the last element it lands past the closing bracket, and the
        // loop then ends.
        at = document.skipWhitespace(end) + 1;  // past the comma
        container = next;
    }
    return success();
}

Status IndexedNode::forEachMember(FunctionRef<Status(std::string_view, const IndexedNode&)> visit) const {
    const IndexedDocument& document = *document_;
    const uint32_t count = document.containers[container_].count;
    uint32_t at = at_ + 1;
    uint32_t container = container_ + 1;
    // Reused across members; a decoded name's view is valid only during its visit.
    std::string decodedName;
    for (uint32_t i = 0; i < count; ++i) {
        at = document.skipWhitespace(at);
        const uint32_t nameEnd = document.stringEnd(at);
        std::string_view name = document.text.substr(at + 1, nameEnd - at - 2);
        if (!isPlainName(name)) {
            decodedName = document.stringText(at);
            name = decodedName;
        }
        // Skips whitespace, the colon, then whitespace before the value.
        at = document.skipWhitespace(document.skipWhitespace(nameEnd) + 1);  // past the colon
        uint32_t next = container;
        const uint32_t end = document.valueEnd(at, next);
        Status status = visit(name, IndexedNode(document, at, container));
        if (!status) return status;
        at = document.skipWhitespace(end) + 1;
        container = next;
    }
    return success();
}

// Names reach forEachMember's visitor already made displayable.
std::string IndexedNode::mapKey(std::string_view key) const { return std::string(key); }

Json IndexedNode::toJson() const {
    switch (kind()) {
        case NodeKind::Object: {
            Json out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            (void)forEachMember([&](std::string_view name, const IndexedNode& member) {
                // Appends to the underlying container without a key lookup, so duplicate names
                // stay in document order; the visitor always succeeds, so the Status is dropped.
                members.Json::object_t::Container::emplace_back(std::string(name), member.toJson());
                return success();
            });
            return out;
        }
        case NodeKind::Array: {
            Json out = Json::array();
            auto& elements = out.get_ref<Json::array_t&>();
            elements.reserve(size());
            (void)forEachElement([&](const IndexedNode& element) {
                elements.push_back(element.toJson());
                return success();
            });
            return out;
        }
        case NodeKind::String: return string();
        case NodeKind::Boolean: return boolean();
        case NodeKind::Integer: return integer();
        case NodeKind::Unsigned: return unsignedInteger();
        case NodeKind::Float: return number();
        case NodeKind::Null: return nullptr;
    }
    return nullptr;
}

Any IndexedNode::toAny() const {
    switch (kind()) {
        case NodeKind::String: return string();
        case NodeKind::Boolean: return boolean();
        case NodeKind::Integer:
        case NodeKind::Unsigned:
        case NodeKind::Float: return number();  // an Any holds every number as a double
        case NodeKind::Null: return nullptr;
        default: return wire::toAny(toJson());
    }
}

namespace {

Status decodeIndexed(std::string_view text, Strings strings, bool givesBack, FunctionRef<Status(const IndexedNode&)> fast,
                     FunctionRef<Status(const Json&)> tree) {
    // Holds the repaired copy while `text` views it.
    std::string repaired;
    if (!isValidUtf8(text)) {
        repaired = repairUtf8(text);
        text = repaired;
    }
    // Offsets are uint32_t, so a text this large goes to the tree parser.
    if (text.size() < std::numeric_limits<uint32_t>::max()) {
        IndexedDocument document{text, {}, strings == Strings::Displayable, givesBack};
        // Reserved address space only: pages are touched as containers are added.
        document.containers.reserve(text.size() / 16 + 16);
        // On failure the partial index is discarded and the tree parser reports the error in its
        // own words.
        if (Indexer(text, document.containers).run())
            return fast(IndexedNode(document, document.skipWhitespace(0), 0));
    }
    Result<Json> parsed = parse(text, strings);
    if (!parsed) return parsed.error();
    return tree(*parsed);
}

}  // namespace

Status decodeDocument(std::string_view text, Strings strings, FunctionRef<Status(const IndexedNode&)> fast,
                      FunctionRef<Status(const Json&)> tree) {
    return decodeIndexed(text, strings, false, fast, tree);
}

Status decodeDocumentGivingBack(std::string& text, Strings strings, FunctionRef<Status(const IndexedNode&)> fast,
                                FunctionRef<Status(const Json&)> tree) {
    return decodeIndexed(text, strings, true, fast, tree);
}

}  // namespace quillmar::wire
