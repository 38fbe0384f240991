#include "wire/skipped_member.h"

namespace quillmar::wire {

namespace {
thread_local const std::vector<std::string_view>* skippedPath = nullptr;
}  // namespace

SkipMemberWhileDecoding::SkipMemberWhileDecoding(std::vector<std::string_view> path)
    : path_(std::move(path)), previous_(skippedPath) {
    skippedPath = &path_;
}

SkipMemberWhileDecoding::~SkipMemberWhileDecoding() { skippedPath = previous_; }

bool isSkippedMember(const FieldPath* parent, std::string_view name) {
    if (skippedPath == nullptr || skippedPath->empty() || skippedPath->back() != name) return false;
    size_t index = skippedPath->size() - 1;
    for (const FieldPath* at = parent; at != nullptr; at = at->parent) {
        if (index == 0 || (*skippedPath)[index - 1] != at->key) return false;
        --index;
    }
    return index == 0;
}

}  // namespace quillmar::wire
