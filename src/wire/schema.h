#pragma once
// The JSON Schema of what writing a typed value gives, read from the same
// declarations the writer follows: a record's wireFields (members in
// declaration order, required unless they may be left out), null where the
// writer may write null (an empty List or Map, an absent optional).
//
//   Json schema = wire::schemaOf<Trace>();
//
// A type with a wireEncode of its own describes its form next to it (found
// by argument-dependent lookup); without one it is described as any value:
//
//   Json wireSchema(const TracepointTime*);
#include <concepts>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "wire/encode.h"

namespace quillmar::wire {

template <class T>
concept CustomSchema = requires {
    { wireSchema(static_cast<const T*>(nullptr)) } -> std::convertible_to<Json>;
};

// A member type whose wireEncodeMember writes members beside its own adds
// their schemas to `properties` (none of them always written):
//
//   void wireDescribeBeside(Json& properties, std::string_view key, const DeliveredTime*);
template <class T>
concept DescribesBeside = requires(Json& properties, std::string_view key) {
    wireDescribeBeside(properties, key, static_cast<const T*>(nullptr));
};

// The schema with null added to the values it allows.
Json nullable(Json schema);

template <class T>
Json schemaOf();

// The members of a record: each field's schema under its name, and the names
// of the fields always written.
template <class T>
void describeFields(Json& properties, std::vector<std::string>& required) {
    auto describe = [&](const auto& field) {
        using Member = std::decay_t<decltype(std::declval<const T&>().*(field.member))>;
        properties[std::string(field.name)] = schemaOf<Member>();
        using Value = typename UnwrapOptional<Member>::type;
        if constexpr (DescribesBeside<Value>)
            wireDescribeBeside(properties, field.name, static_cast<const Value*>(nullptr));
        if (!field.options.has(OmitEmpty) && !field.options.has(OmitAbsent))
            required.emplace_back(field.name);
    };
    std::apply([&](const auto&... field) { (describe(field), ...); }, wireFields(static_cast<const T*>(nullptr)));
}

namespace detail {

Json objectSchema(Json properties, const std::vector<std::string>& required);

template <class T>
Json recordSchema() {
    // A record that holds itself (a tree) is described to one level.
    thread_local bool describing = false;
    if (describing) return Json::object();
    describing = true;
    Json properties = Json::object();
    std::vector<std::string> required;
    describeFields<T>(properties, required);
    describing = false;
    return objectSchema(std::move(properties), required);
}

}  // namespace detail

template <class T>
Json schemaOf() {
    if constexpr (IsOptional<T>::value) {
        return nullable(schemaOf<typename T::value_type>());
    } else if constexpr (std::is_same_v<T, Any> || std::is_same_v<T, Json>) {
        return Json::object();
    } else if constexpr (IsList<T>::value) {
        return nullable(Json{{"type", "array"}, {"items", schemaOf<typename T::value_type>()}});
    } else if constexpr (IsMap<T>::value) {
        return nullable(Json{{"type", "object"}, {"additionalProperties", schemaOf<typename T::mapped_type>()}});
    } else if constexpr (IsVector<T>::value) {
        return Json{{"type", "array"}, {"items", schemaOf<typename T::value_type>()}};
    } else if constexpr (CustomSchema<T>) {
        return wireSchema(static_cast<const T*>(nullptr));
    } else if constexpr (CustomEncoded<T>) {
        return Json::object();
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return Json{{"type", "string"}};
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json{{"type", "boolean"}};
    } else if constexpr (Integer<T>) {
        return Json{{"type", "integer"}};
    } else if constexpr (std::is_floating_point_v<T>) {
        return Json{{"type", "number"}};
    } else if constexpr (WireRecord<T>) {
        return detail::recordSchema<T>();
    } else {
        static_assert(sizeof(T) == 0, "type has no wire form: declare wireFields or wireEncode for it");
    }
}

}  // namespace quillmar::wire
