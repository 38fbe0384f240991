#pragma once
// The `trace export` view: the exported document itself, or, when it went to
// a file or a collector, where it went.
#include <cstddef>
#include <optional>
#include <string>

#include "backend/otlp_collector.h"
#include "cli/view.h"
#include "commands/trace/export_document.h"

namespace quillmar::commands {

struct ExportedTrace {
    TraceExport exported;
    std::string file;  // -o
    std::string collectorUrl;                     // --otlp-endpoint: the traces address
    std::optional<backend::OtlpDelivery> delivery;  // what the collector answered
    size_t spanCount = 0;  // the trace's spans, counted when sent elsewhere
};

cli::ViewPtr traceExportView(ExportedTrace shown);

}  // namespace quillmar::commands
