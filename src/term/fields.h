#pragma once
// Aligned label/value blocks ("Label:  value").
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "term/output.h"

namespace quillmar::term {

struct IssueField {
    std::string label;
    std::string value;  // may already be styled
};

// Prints the fields with a shared label column: the longest label plus two
// (in code points), so values start two columns after the longest "Label:".
void renderIssueFields(Output& out, std::string_view indent, const std::vector<IssueField>& fields);

// One line: indent, bold "label:", blanks up to `width` code points (at
// least one), the value and a newline.
void printIssueField(Output& out, std::string_view indent, std::string_view label, size_t width, std::string_view value);

// The line printIssueField writes, without writing it.
std::string formatIssueField(std::string_view indent, std::string_view label, size_t width, std::string_view value);

}  // namespace quillmar::term
