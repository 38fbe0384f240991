#pragma once
// Matching of JSON member names to declared field names: an exact match, else
// a case-insensitive one (ASCII and Unicode case folding).
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::wire {

std::string foldCase(std::string_view text);

class KeyTable {
public:
    explicit KeyTable(std::vector<std::string_view> names);

    struct Match {
        int index = -1;  // -1: no field
        bool exact = false;
    };
    Match find(std::string_view key) const;
    std::string_view name(int index) const { return names_[static_cast<size_t>(index)]; }

private:
    std::vector<std::string_view> names_;
    std::vector<std::string> folded_;
};

}  // namespace quillmar::wire
