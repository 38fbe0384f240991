#pragma once
// Type categories the codec dispatches on, and the extension points a type
// outside them can provide next to its definition (found by argument-dependent
// lookup):
//
//   Status wireDecode(const wire::Json& value, T& out);  // value is never null
//   void wireEncode(wire::Writer& writer, const T& value);
//   bool wireIsEmpty(const T& value);                    // optional, for OmitEmpty
//   void wireEncodeMember(wire::Writer&, std::string_view key, const T&);  // optional, as a record member
#include <concepts>
#include <optional>
#include <string>
#include <type_traits>

#include "wire/containers.h"
#include "wire/json.h"
#include "wire/writer.h"

namespace quillmar::wire {

template <class T>
concept WireRecord = requires { wireFields(static_cast<const T*>(nullptr)); };

template <class T>
concept CustomDecoded = requires(const Json& value, T& out) {
    { wireDecode(value, out) } -> std::same_as<Status>;
};

// A member that writes its own key (and may add members beside it).
template <class T>
concept MemberEncoded = requires(Writer& writer, std::string_view key, const T& value) {
    wireEncodeMember(writer, key, value);
};

template <class T>
concept CustomEncoded = requires(Writer& writer, const T& value) { wireEncode(writer, value); };

template <class T>
concept CustomEmptiness = requires(const T& value) {
    { wireIsEmpty(value) } -> std::convertible_to<bool>;
};

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The type an optional holds, or the type itself.
template <class T>
struct UnwrapOptional {
    using type = T;
};
template <class T>
struct UnwrapOptional<std::optional<T>> {
    using type = T;
};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<List<T>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class V>
struct IsMap<Map<V>> : std::true_type {};

}  // namespace quillmar::wire
