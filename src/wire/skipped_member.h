#pragma once
// Leaving one member of a document unread: a view that does not show a large
// list need not build it. While a SkipMemberWhileDecoding lives, decoding on
// its thread ignores the member at its path of keys, as if it were absent.
#include <optional>
#include <string_view>
#include <vector>

#include "wire/decode_error.h"

namespace quillmar::wire {

class SkipMemberWhileDecoding {
public:
    explicit SkipMemberWhileDecoding(std::vector<std::string_view> path);  // {"trace", "spans"}
    ~SkipMemberWhileDecoding();
    SkipMemberWhileDecoding(const SkipMemberWhileDecoding&) = delete;
    SkipMemberWhileDecoding& operator=(const SkipMemberWhileDecoding&) = delete;

    // The text of the member skipped, as it stands in the text decoded, when
    // decoding met exactly one such member, named exactly, and read it from
    // text (not from a parsed tree): what decoding it would have read.
    std::optional<std::string_view> skippedText() const;

private:
    friend bool isSkippedMember(const FieldPath*, std::string_view);
    friend void noteSkippedMember(std::optional<std::string_view>, bool);

    std::vector<std::string_view> path_;
    SkipMemberWhileDecoding* previous_;
    int skipped_ = 0;
    bool exact_ = true;
    std::optional<std::string_view> text_;
};

// The field `name` of the record at `parent` is the member being skipped.
bool isSkippedMember(const FieldPath* parent, std::string_view name);
// Decoding skips such a member: its text when read from text, and whether
// its name matched exactly.
void noteSkippedMember(std::optional<std::string_view> text, bool exact);

}  // namespace quillmar::wire
