#pragma once
// Borderless ASCII tables: centred headers, a rule line, padded cells
// joined by "|", aligned by visible width (escape sequences ignored, wide
// characters counted twice).
#include <string>
#include <vector>

#include "term/output.h"

namespace quillmar::term {

enum class Align { Left, Right };

class ServiceTable {
public:
    explicit ServiceTable(std::vector<Align> alignments);

    void setHeaders(std::vector<std::string> headers);
    // Headers then print exactly as given instead of transformTableHeader's form.
    void disableHeaderTransform();
    // Missing trailing cells render empty; a cell with newlines spans several lines.
    void appendRow(std::vector<std::string> row);

    std::string renderToString() const;
    void render(Output& out) const;

private:
    std::vector<Align> alignments_;
    std::vector<std::string> headers_;
    std::vector<std::vector<std::string>> rows_;
    bool transformHeaders_ = true;
};

ServiceTable newServiceTable(std::vector<Align> alignments);

}  // namespace quillmar::term
