#include "term/jq_filter.h"

namespace quillmar::term {

// Placeholder until the libjq binding lands.
Result<std::vector<std::string>> runJqFilter(std::string_view, std::string_view) {
    return Error("--jq is not available in this build");
}

}  // namespace quillmar::term
