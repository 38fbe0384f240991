/*
 * Shows the result of "tracepoint create". createdTracepointView wraps the CreatedTracepoint in a
 * view whose text renderer prints a confirmation with the summary and traces links. Its JSON
 * writer puts the backend response's fields first and then both links.
 */
#include "commands/tracepoint/create_view.h"

namespace quillmar::commands {

cli::ViewPtr createdTracepointView(CreatedTracepoint created) {
    return cli::makeView(std::move(created), renderCreatedTracepoint, writeCreatedTracepointJson);
}

void renderCreatedTracepoint(Output& out, const CreatedTracepoint& created) {
    std::string rendered = "New Tracepoint created!\n\n";
    rendered += "It can take a few minutes until the tracepoint configuration is synchronized to all active servers.\n";
    rendered += "You can then see traces collected for this tracepoint inside Quillmar:\n\n";
    rendered += "   Summary: " + created.summaryUrl + "\n";
    rendered += "   Traces: " + created.tracesUrl + "\n";
    out.write(rendered);
}

void writeCreatedTracepointJson(JsonDocument& doc, const CreatedTracepoint& created) {
    // The response fields come first and the two links are appended after them under "summaryUrl"
    // and "tracesUrl".
    doc.fields(created.created).member("summaryUrl", created.summaryUrl).member("tracesUrl", created.tracesUrl);
}

}  // namespace quillmar::commands
