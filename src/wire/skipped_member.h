#pragma once
// Leaving one member of a document unread: a view that does not show a large
// list need not build it. While a SkipMemberWhileDecoding lives, decoding on
// its thread ignores the member at its path of keys, as if it were absent.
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

private:
    std::vector<std::string_view> path_;
    const std::vector<std::string_view>* previous_;
};

// The field `name` of the record at `parent` is the member being skipped.
bool isSkippedMember(const FieldPath* parent, std::string_view name);

}  // namespace quillmar::wire
