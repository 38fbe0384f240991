/*
 * Formats label/value lines with the labels padded to a shared width, measured in code points
 * before bold styling is added.
 */
#include "term/fields.h"

#include <algorithm>
#include <cstdio>

#include "term/style.h"
#include "term/width.h"

namespace quillmar::term {

std::string formatIssueField(std::string_view indent, std::string_view label, size_t width, std::string_view value) {
    std::string labelWithColon(label);
    labelWithColon += ':';
    const size_t used = codePointCount(labelWithColon);
    // A label at or past the width still gets one blank before its value.
    const size_t gap = used < width ? width - used : 1;

    std::string line(indent);
    line += terminalBold(labelWithColon);
    line.append(gap, ' ');
    line += value;
    line += '\n';
    return line;
}

void printIssueField(Output& out, std::string_view indent, std::string_view label, size_t width, std::string_view value) {
    const std::string line = formatIssueField(indent, label, width, value);
    out.write(line);
}

void renderIssueFields(Output& out, std::string_view indent, const std::vector<IssueField>& fields) {
    size_t longest = 0;
    for (const IssueField& field : fields) longest = std::max(longest, codePointCount(field.label));
    // Labels "Trace" and "ID" give width 7, so "Trace:" gets one blank and "ID:" four, and both
    // values start seven columns after the indent.
    const size_t width = longest + 2;
    for (const IssueField& field : fields) printIssueField(out, indent, field.label, width, field.value);
}

}  // namespace quillmar::term
