/*
 * Builds the `trace call` view. The text side prints the call's heading, then a block of aligned
 * label rows, then Parents and Children sections. The JSON side writes the response's fields plus
 * a follow-up command that shows the whole trace.
 */
#include "commands/trace/call_view.h"

#include <fmt/format.h>

#include "commands/trace/follow_ups.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

// A section with no relations prints nothing, not even its title. Each relation line gives calls,
// total time in ms and total memory in bytes.
void renderTraceCallRelations(Output& out, const std::string& title, const wire::List<TraceCallRelation>& relations) {
    if (relations.empty()) return;
    printCommandSectionTitle(out, title);
    std::string rendered;
    for (const auto& relation : relations)
        rendered += fmt::format("* {}: {} calls, {} ms, {} bytes\n", relation.Name, relation.Calls, relation.TotalTimeMs,
                                relation.TotalMemoryBytes);
    out.write(rendered);
}

}  // namespace

cli::ViewPtr traceCallView(TraceCallDetailsResponse shown) {
    return cli::makeView(
        std::move(shown),
        [](Output& out, const TraceCallDetailsResponse& details) {
            renderTraceCallOutput(out, details.TraceId, details.UiUrl, details.Call);
        },
        writeTraceCallJson);
}

void renderTraceCallOutput(Output& out, const std::string& traceId, const std::string& uiUrl, const TraceCall& call) {
    // The call name serves as both the heading and the Name row. Times print as received in ms,
    // and both percentages use two decimals. The UI URL goes through terminalURL.
    out.write(fmt::format(
        "\n{}\n"
        "\nTrace ID:             {}\nUI URL:               {}\nName:                 {}\nCalls:                {}\n"
        "Total Time:           {} ms\nSelf Time:            {} ms\nTotal Memory:         {} bytes\n"
        "Self Memory:          {} bytes\nTotal %:              {:.2f}\nSelf %:               {:.2f}\n",
        call.Name, traceId, terminalURL(uiUrl), call.Name, call.Calls, call.TotalTimeMs, call.SelfTimeMs,
        call.TotalMemoryBytes, call.SelfMemoryBytes, call.PercentageOfTotal, call.SelfPercentageOfTotal));
    renderTraceCallRelations(out, "Parents", call.Parents);
    renderTraceCallRelations(out, "Children", call.Children);
}

// The record as received, and the command that shows the whole trace.
void writeTraceCallJson(JsonDocument& document, const TraceCallDetailsResponse& shown) {
    document.fields(shown);
    // followUps holds a single command: showing the trace this call belongs to.
    document.commands("followUps", {traceShowWords(shown.TraceId)});
}

}  // namespace quillmar::commands
