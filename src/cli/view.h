#pragma once
// What a command shows: a view renders as text to an Output and writes the
// same data as one JSON document. Run functions return one; the command
// shell alone decides which of the two is printed.
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "cli/errors.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::cli {

class View {
public:
    virtual ~View() = default;
    virtual void renderText(term::Output& out) const = 0;
    // The members of the document's top-level object.
    virtual void writeJson(term::JsonDocument& document) const = 0;

    // A failure reported after the view was shown (an exceeded budget).
    std::optional<CommandError> failure;
};

using ViewPtr = std::unique_ptr<View>;

// A view of one value with a text and a JSON rendering.
template <class Data>
class DataView final : public View {
public:
    using TextFunction = std::function<void(term::Output&, const Data&)>;
    using JsonFunction = std::function<void(term::JsonDocument&, const Data&)>;

    DataView(Data data, TextFunction text, JsonFunction json)
        : data_(std::move(data)), text_(std::move(text)), json_(std::move(json)) {}

    void renderText(term::Output& out) const override { text_(out, data_); }
    void writeJson(term::JsonDocument& document) const override { json_(document, data_); }
    const Data& data() const { return data_; }

private:
    Data data_;
    TextFunction text_;
    JsonFunction json_;
};

template <class Data, class Text, class Json>
ViewPtr makeView(Data data, Text text, Json json) {
    return std::make_unique<DataView<Data>>(std::move(data), std::move(text), std::move(json));
}

}  // namespace quillmar::cli
