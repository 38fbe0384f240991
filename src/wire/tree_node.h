#pragma once
// What the decoder reads a value through. Two kinds of node offer the same
// members: TreeNode over a parsed nlohmann document (tree_node.h) and
// IndexedNode over the text of a validated document (indexed_document.h),
// so that one set of decoding rules serves both.
//
//   NodeKind kind();  bool boolean();  int64_t integer();  uint64_t unsignedInteger();
//   double number();  std::string string();  size_t size();
//   Status forEachElement(FunctionRef<Status(const Node&)>);          // stops at a failure
//   Status forEachMember(FunctionRef<Status(std::string_view, const Node&)>);  // in document order
//   std::string mapKey(std::string_view key);  Json toJson();  Any toAny();
#include <cstdint>
#include <string>
#include <string_view>

#include "util/function_ref.h"
#include "util/result.h"
#include "wire/any.h"
#include "wire/json.h"

namespace quillmar::wire {

enum class NodeKind { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

class TreeNode {
public:
    explicit TreeNode(const Json& value) : value_(&value) {}

    NodeKind kind() const {
        switch (value_->type()) {
            case Json::value_t::boolean: return NodeKind::Boolean;
            case Json::value_t::number_integer: return NodeKind::Integer;
            case Json::value_t::number_unsigned: return NodeKind::Unsigned;
            case Json::value_t::number_float: return NodeKind::Float;
            case Json::value_t::string: return NodeKind::String;
            case Json::value_t::array: return NodeKind::Array;
            case Json::value_t::object: return NodeKind::Object;
            default: return NodeKind::Null;
        }
    }
    bool boolean() const { return value_->get<bool>(); }
    int64_t integer() const { return value_->get<int64_t>(); }
    uint64_t unsignedInteger() const { return value_->get<uint64_t>(); }
    double number() const { return value_->get<double>(); }
    // Strings were made displayable (or kept verbatim) when the document was parsed.
    std::string string() const { return value_->get_ref<const std::string&>(); }
    size_t size() const { return value_->size(); }

    Status forEachElement(FunctionRef<Status(const TreeNode&)> visit) const {
        for (const Json& element : *value_) {
            Status status = visit(TreeNode(element));
            if (!status) return status;
        }
        return success();
    }
    Status forEachMember(FunctionRef<Status(std::string_view, const TreeNode&)> visit) const {
        for (const auto& [key, member] : value_->get_ref<const Json::object_t&>()) {
            Status status = visit(key, TreeNode(member));
            if (!status) return status;
        }
        return success();
    }
    std::string mapKey(std::string_view key) const { return std::string(key); }
    const Json& json() const { return *value_; }
    Json toJson() const { return *value_; }
    Any toAny() const { return wire::toAny(*value_); }

private:
    const Json* value_;
};

}  // namespace quillmar::wire
