/*
 * Maps each time-anchor source to the attribute value that names it.
 */
#include "export/time_anchor.h"

namespace quillmar::traceexport {

std::string anchorName(TimeAnchor::Source source) {
    switch (source) {
        case TimeAnchor::Source::Recorded: return "recorded";
        case TimeAnchor::Source::Given: return "given";
        case TimeAnchor::Source::Export: return "export";
    }
    // Reached only for a value outside the enum.
    return "export";
}

}  // namespace quillmar::traceexport
