#pragma once
// Field declarations of wire records. A record type declares its JSON members
// once, next to the struct, in a function found by argument-dependent lookup:
//
//   inline auto wireFields(const Application*) {
//       using namespace wire;
//       return std::tuple{field("organization", &Application::organization),
//                         field("hasAiAgentsFeature", &Application::hasAiAgentsFeature, OmitEmpty)};
//   }
//
// Members are written in declaration order.
#include <string_view>

namespace quillmar::wire {

struct FieldOptions {
    unsigned bits = 0;
    constexpr FieldOptions operator|(FieldOptions other) const { return {bits | other.bits}; }
    constexpr bool has(FieldOptions option) const { return (bits & option.bits) != 0; }
};

// Left out when written if the value is empty: "", an empty list or map,
// false, zero, an absent optional, a null Any.
inline constexpr FieldOptions OmitEmpty{1};
// Left out when written if the optional holds no value (otherwise written as null).
inline constexpr FieldOptions OmitAbsent{2};

template <class Record, class Member>
struct Field {
    std::string_view name;
    Member Record::*member;
    FieldOptions options;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view name, Member Record::*member, FieldOptions options = {}) {
    return {name, member, options};
}

}  // namespace quillmar::wire
