#include "wire/skipped_member.h"

namespace quillmar::wire {

namespace {
thread_local SkipMemberWhileDecoding* current = nullptr;
}  // namespace

SkipMemberWhileDecoding::SkipMemberWhileDecoding(std::vector<std::string_view> path)
    : path_(std::move(path)), previous_(current) {
    current = this;
}

SkipMemberWhileDecoding::~SkipMemberWhileDecoding() { current = previous_; }

std::optional<std::string_view> SkipMemberWhileDecoding::skippedText() const {
    if (skipped_ != 1 || !exact_) return std::nullopt;
    return text_;
}

void noteSkippedMember(std::optional<std::string_view> text, bool exact) {
    if (current == nullptr) return;
    ++current->skipped_;
    current->exact_ = current->exact_ && exact;
    current->text_ = text;
}

bool isSkippedMember(const FieldPath* parent, std::string_view name) {
    if (current == nullptr) return false;
    const std::vector<std::string_view>* skippedPath = &current->path_;
    if (skippedPath->empty() || skippedPath->back() != name) return false;
    size_t index = skippedPath->size() - 1;
    for (const FieldPath* at = parent; at != nullptr; at = at->parent) {
        if (index == 0 || (*skippedPath)[index - 1] != at->key) return false;
        --index;
    }
    return index == 0;
}

}  // namespace quillmar::wire
