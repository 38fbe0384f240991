#pragma once
// An object whose members keep the order they were added in, where a Map
// would sort its keys (and merge equal ones).
#include <string>
#include <utility>
#include <vector>

#include "wire/schema.h"

namespace quillmar::wire {

template <class V>
struct KeyedList : std::vector<std::pair<std::string, V>> {};

template <class V>
void wireEncode(Writer& writer, const KeyedList<V>& members) {
    writer.beginObject();
    for (const auto& [key, value] : members) {
        writer.key(key);
        writeValue(writer, value);
    }
    writer.endObject();
}

template <class V>
Json wireSchema(const KeyedList<V>*) {
    return Json{{"type", "object"}, {"additionalProperties", schemaOf<V>()}};
}

}  // namespace quillmar::wire
