/*
 * Matches a member name against a fixed list of field names: an exact byte match first, else a
 * case-folded one. The constructor folds each name once into folded_, which lines up with names_
 * by index, so find only has to fold the key. An ASCII key is not folded at all; it is lowered
 * byte by byte while being compared with the stored folds. Match.index is a position in the list
 * given to the constructor.
 */
#include "wire/key_table.h"

#include <cstdlib>
#include <utility>

#include <utf8proc.h>

namespace quillmar::wire {

namespace {

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsFoldedAscii(std::string_view key, std::string_view folded) {
    if (key.size() != folded.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        if (lowerAscii(key[i]) != folded[i]) return false;
    }
    return true;
}

}  // namespace

// ASCII text only needs A to Z lowered, which avoids a utf8proc call. Other text goes through
// utf8proc_map, which returns a malloc'd folded copy that is freed once it has been copied into
// out.
std::string foldCase(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) c = lowerAscii(c);
        return out;
    }
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                 static_cast<utf8proc_ssize_t>(text.size()), &mapped,
                                                 UTF8PROC_CASEFOLD);
    if (length < 0) return std::string(text);  // not UTF-8: only an exact match can apply
    std::string out(reinterpret_cast<const char*>(mapped), static_cast<size_t>(length));
    std::free(mapped);
    return out;
}

KeyTable::KeyTable(std::vector<std::string_view> names) : names_(std::move(names)) {
    folded_.reserve(names_.size());
    for (std::string_view name : names_) folded_.push_back(foldCase(name));
}

KeyTable::Match KeyTable::find(std::string_view key) const {
    // Names are short: compared byte by byte after their lengths, without a
    // library call per name.
    for (size_t i = 0; i < names_.size(); ++i) {
        const std::string_view name = names_[i];
        if (name.size() != key.size()) continue;
        size_t at = 0;
        while (at < key.size() && name[at] == key[at]) ++at;
        // The first exact match wins, so when names repeat, the lower index is returned.
        if (at == key.size()) return {static_cast<int>(i), true};
    }
    // Lowering an ASCII key while comparing it matches a stored fold without building a folded
    // copy. For example, the key "Name" equals the fold "name" and gives that index with exact set
    // to false.
    if (isAscii(key)) {
        for (size_t i = 0; i < folded_.size(); ++i) {
            if (equalsFoldedAscii(key, folded_[i])) return {static_cast<int>(i), false};
        }
        return {};
    }
    const std::string folded = foldCase(key);
    for (size_t i = 0; i < folded_.size(); ++i) {
        if (folded_[i] == folded) return {static_cast<int>(i), false};
    }
    return {};
}

}  // namespace quillmar::wire
