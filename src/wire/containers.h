#pragma once
// List and map fields that remember whether they were received, so that a
// record read and written again keeps null apart from [] and {}.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quillmar::wire {

// An empty List is written as null unless it was received as an array
// (or marked present); a non-empty one is always written as an array.
template <class T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;
    List() = default;

    bool present() const { return present_; }
    void setPresent(bool present = true) { present_ = present; }

private:
    bool present_ = false;
};

// Same rule as List; keys are written in ascending byte order.
template <class V>
class Map : public std::map<std::string, V, std::less<>> {
public:
    using std::map<std::string, V, std::less<>>::map;
    Map() = default;

    bool present() const { return present_; }
    void setPresent(bool present = true) { present_ = present; }

private:
    bool present_ = false;
};

}  // namespace quillmar::wire
