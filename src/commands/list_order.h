#pragma once
// Putting the items of a list in the order --sort asks for: by one key, the
// largest (or newest) first, or the smallest first with --reverse. Items with
// equal keys keep the order they were received in.
#include <algorithm>
#include <tuple>

#include "util/time.h"

namespace quillmar::commands {

// A time as a sortable key; the zero time sorts before every other.
inline std::tuple<bool, int64_t, int32_t> timeKey(const UtcTime& time) {
    return {time.set, time.unixSeconds, time.nanos};
}

template <class Items, class Key>
void orderBy(Items& items, Key key, bool reverse) {
    using Item = typename Items::value_type;
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& a, const Item& b) { return reverse ? key(a) < key(b) : key(b) < key(a); });
}

}  // namespace quillmar::commands
