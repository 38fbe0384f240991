/*
 * Finds a sample app by organization and name, and builds the fixed dataset of three acme projects
 * the sandbox serves.
 */
#include "dataset.h"

namespace quillmar::sandbox {

const SampleApp* Dataset::findApp(std::string_view organization, std::string_view name) const {
    for (const auto& app : apps) {
        // Returns a pointer into `apps`, which stays valid only while the vector is not resized;
        // the first match wins and an unknown pair gives null.
        if (app.organization == organization && app.name == name) return &app;
    }
    return nullptr;
}

Dataset sampleDataset() {
    Dataset dataset;
    dataset.apps = {
        {"acme", "shop", {"shop.acme.test", "www.shop.acme.test"}, "c2hvcC1zaWduYXR1cmUtMDAx", true},
        {"acme", "blog", {"blog.acme.test"}, "YmxvZy1zaWduYXR1cmUtMDAy", false},
        {"acme", "myproject42", {"myproject42.acme.test"}, "bXlwcm9qZWN0NDItc2lnbmF0dXJl", false},
    };
    return dataset;
}

}  // namespace quillmar::sandbox
