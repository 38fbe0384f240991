/*
 * Converts between the two node types, parsed Json documents and Any values, and writes either
 * kind through a Writer. toAny turns every number into a double, and toJson turns whole doubles
 * that fit an int64 back into integers, so a value converted both ways has the numbers its written
 * text would parse to. Both node types are written by one template, which sorts object keys before
 * writing, so the output does not depend on the order in which members are stored.
 */
#include "wire/any.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace quillmar::wire {

Any toAny(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            Any out = Any::object();
            for (const auto& [key, member] : value.items()) out[key] = toAny(member);
            return out;
        }
        case Json::value_t::array: {
            Any out = Any::array();
            for (const Json& element : value) out.push_back(toAny(element));
            return out;
        }
        case Json::value_t::string: return value.get_ref<const std::string&>();
        case Json::value_t::boolean: return value.get<bool>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return value.get<double>();
        // Null, and any type not listed above, becomes null.
        default: return nullptr;
    }
}

Json toJson(const Any& value) {
    switch (value.type()) {
        case Any::value_t::object: {
            Json out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            // Appends each member to the end of the object's underlying container, without a key
            // lookup, so the Json keeps the Any's member order.
            for (const auto& [key, member] : value.items()) members.Json::object_t::Container::emplace_back(key, toJson(member));
            return out;
        }
        case Any::value_t::array: {
            Json out = Json::array();
            for (const Any& element : value) out.push_back(toJson(element));
            return out;
        }
        case Any::value_t::string: return value.get_ref<const std::string&>();
        case Any::value_t::boolean: return value.get<bool>();
        case Any::value_t::number_integer: return value.get<int64_t>();
        case Any::value_t::number_unsigned: return value.get<uint64_t>();
        // For example, 3.0 becomes the integer 3, while 2.5 stays a double; 1e19 is at least 2^63,
        // so it stays a double. NaN never equals its own trunc, and infinity fails the range
        // check, so both stay doubles.
        case Any::value_t::number_float: {
            const double number = value.get<double>();
            // -2^63 <= number < 2^63: the range an int64 holds exactly.
            if (std::trunc(number) == number && number >= -9223372036854775808.0 && number < 9223372036854775808.0) {
                return static_cast<int64_t>(number);
            }
            return number;
        }
        default: return nullptr;
    }
}

namespace {

template <class Node>
void writeAnyNode(Writer& writer, const Node& value) {
    switch (value.type()) {
        case Node::value_t::object: {
            // Only pointers are collected, so the keys and values are not copied for the sort;
            // stable_sort keeps members with equal keys in the order they were stored.
            std::vector<std::pair<const std::string*, const Node*>> members;
            members.reserve(value.size());
            for (auto it = value.begin(); it != value.end(); ++it) members.emplace_back(&it.key(), &it.value());
            std::stable_sort(members.begin(), members.end(),
                             [](const auto& a, const auto& b) { return *a.first < *b.first; });
            writer.beginObject();
            for (const auto& [key, member] : members) {
                writer.key(*key);
                writeAnyNode(writer, *member);
            }
            writer.endObject();
            return;
        }
        case Node::value_t::array:
            writer.beginArray();
            for (const Node& element : value) writeAnyNode(writer, element);
            writer.endArray();
            return;
        case Node::value_t::string: writer.string(value.template get_ref<const std::string&>()); return;
        case Node::value_t::boolean: writer.boolean(value.template get<bool>()); return;
        case Node::value_t::number_integer: writer.integer(value.template get<int64_t>()); return;
        case Node::value_t::number_unsigned: writer.unsignedInteger(value.template get<uint64_t>()); return;
        case Node::value_t::number_float: writer.number(value.template get<double>()); return;
        default: writer.null(); return;
    }
}

}  // namespace

// Both overloads share one template, so Any and Json values with the same content are written the
// same way.
void writeNode(Writer& writer, const Any& value) { writeAnyNode(writer, value); }
void writeNode(Writer& writer, const Json& value) { writeAnyNode(writer, value); }

}  // namespace quillmar::wire
