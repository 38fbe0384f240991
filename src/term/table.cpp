/*
 * Renders a table in two passes. renderToString first measures each header and cell line by
 * visible width to fix one width per column. appendRowLines then writes each row, splitting
 * multiline cells and padding each cell to its column's width. The column count is the largest of
 * the header count and each row's length, so short rows get empty cells. Headers are centred and,
 * unless disabled, transformed; data cells are left-aligned unless the matching alignment is
 * Right.
 */
#include "term/table.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "term/header.h"
#include "term/width.h"

namespace quillmar::term {

namespace {

enum class CellPlacement { Left, Right, Centre };

// Always returns at least one entry: an empty cell gives one empty line, and "a\n" gives "a" and
// "".
std::vector<std::string_view> splitLines(std::string_view cell) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = cell.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(cell.substr(start));
            return lines;
        }
        lines.push_back(cell.substr(start, end - start));
        start = end + 1;
    }
}

size_t cellWidth(std::string_view cell) {
    size_t widest = 0;
    for (std::string_view line : splitLines(cell)) widest = std::max(widest, visibleWidth(line));
    return widest;
}

// `width` includes the one-blank padding on each side.
void appendCellLine(std::string& out, std::string_view text, size_t width, CellPlacement placement) {
    const size_t used = visibleWidth(text);
    // Text wider than its column gets zero free space instead of an unsigned underflow.
    const size_t free = width > used ? width - used : 0;
    size_t left = 1;
    // Right placement keeps one trailing blank. Width 7 with 3 used gives free 4, so left is 3 and
    // right is 1.
    if (placement == CellPlacement::Right) left = free > 1 ? free - 1 : 0;
    // Centre puts the odd blank on the right: free 5 gives 2 blanks on the left and 3 on the
    // right.
    if (placement == CellPlacement::Centre) left = free / 2;
    out.append(left, ' ');
    out.append(text);
    // For Left placement, one blank is written before the text and the rest goes after it. When
    // free is 0, the leading blank is still written and nothing follows.
    out.append(free > left ? free - left : 0, ' ');
}

// Appends the lines of one table row: cells joined by "|", each cell's lines
// stacked, shorter cells padded with blank lines.
void appendRowLines(std::string& out, const std::vector<std::string>& cells, const std::vector<size_t>& widths,
                    const std::vector<CellPlacement>& placements) {
    std::vector<std::vector<std::string_view>> lines(widths.size());
    size_t height = 1;
    for (size_t c = 0; c < widths.size(); ++c) {
        // A column past the end of this row's cells renders as one empty line.
        lines[c] = c < cells.size() ? splitLines(cells[c]) : std::vector<std::string_view>{""};
        // A row is as tall as its tallest cell. Cells "a" and "b\nc" give two lines, and the first
        // cell is blank on the second line.
        height = std::max(height, lines[c].size());
    }
    for (size_t l = 0; l < height; ++l) {
        for (size_t c = 0; c < widths.size(); ++c) {
            if (c > 0) out += '|';
            const std::string_view text = l < lines[c].size() ? lines[c][l] : std::string_view();
            appendCellLine(out, text, widths[c], placements[c]);
        }
        out += '\n';
    }
}

}  // namespace

ServiceTable::ServiceTable(std::vector<Align> alignments) : alignments_(std::move(alignments)) {}

ServiceTable newServiceTable(std::vector<Align> alignments) { return ServiceTable(std::move(alignments)); }

void ServiceTable::setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }

void ServiceTable::disableHeaderTransform() { transformHeaders_ = false; }

void ServiceTable::appendRow(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

std::string ServiceTable::renderToString() const {
    std::vector<std::string> headers = headers_;
    if (transformHeaders_) {
        // Transforms a copy, so headers_ stay as they were set and rendering can be repeated.
        for (std::string& header : headers) header = transformTableHeader(header);
    }

    size_t columns = headers.size();
    for (const auto& row : rows_) columns = std::max(columns, row.size());
    // With no headers and no non-empty rows, the table renders as an empty string.
    if (columns == 0) return "";

    std::vector<size_t> widths(columns, 0);
    // Widths are measured on the transformed headers, since those are what get printed.
    for (size_t c = 0; c < headers.size(); ++c) widths[c] = cellWidth(headers[c]);
    for (const auto& row : rows_) {
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], cellWidth(row[c]));
    }
    // Adds the one blank on each side that appendCellLine counts inside the width.
    for (size_t& width : widths) width += 2;

    std::vector<CellPlacement> dataPlacements(columns, CellPlacement::Left);
    // Alignments past the column count are ignored, and columns without an alignment stay Left.
    for (size_t c = 0; c < columns && c < alignments_.size(); ++c) {
        if (alignments_[c] == Align::Right) dataPlacements[c] = CellPlacement::Right;
    }

    std::string out;
    if (!headers.empty()) {
        appendRowLines(out, headers, widths, std::vector<CellPlacement>(columns, CellPlacement::Centre));
        // The rule appears only when rows follow. It puts "+" where rows put "|", so the columns
        // line up.
        if (!rows_.empty()) {
            for (size_t c = 0; c < columns; ++c) {
                if (c > 0) out += '+';
                out.append(widths[c], '-');
            }
            out += '\n';
        }
    }
    for (const auto& row : rows_) appendRowLines(out, row, widths, dataPlacements);
    return out;
}

void ServiceTable::render(Output& out) const { out.write(renderToString()); }

}  // namespace quillmar::term
