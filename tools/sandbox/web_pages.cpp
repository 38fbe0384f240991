/*
 * Answers the web links that the sandbox's records point to with small HTML pages. One page shows
 * the import command with the sandbox token and endpoint. The other echoes the requested project
 * address, or a 404 page for unknown projects. sendPage wraps each body in a page whose title is
 * escaped.
 */
#include "web_pages.h"

#include <httplib.h>

#include <string>

#include "sandbox_context.h"

namespace quillmar::sandbox {

namespace {

// Replaces &, <, > and " with entities. Single quotes are left unchanged.
std::string escapeHtml(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// Only the title is escaped here. The body goes in as given, so callers must escape their own
// inserted text.
void sendPage(httplib::Response& response, const std::string& title, const std::string& body) {
    response.set_content("<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
                             "</title></head>\n<body><h1>" + escapeHtml(title) + "</h1>\n" + body + "</body></html>\n",
                         "text/html; charset=utf-8");
}

}  // namespace

void registerWebPages(httplib::Server& server, const SandboxContext& context) {
    server.Get("/user/cli-import-settings", [&context](const httplib::Request& request, httplib::Response& response) {
        // Both the token and the endpoint are escaped because they are placed inside pre.
        sendPage(response, "Import your settings",
                 "<p>Run this command in a terminal:</p>\n<pre>quillmar import " + escapeHtml(context.token) +
                     " --endpoint " + escapeHtml(context.baseUrlFor(request)) + "</pre>\n");
    });
    // The groups capture the org, the app and an optional rest of the path up to any query.
    server.Get(R"(/o/([^/]+)/([^/?]+)(/[^?]*)?)", [&context](const httplib::Request& request, httplib::Response& response) {
        if (context.dataset.findApp(request.matches[1].str(), request.matches[2].str()) == nullptr) {
            response.status = 404;
            sendPage(response, "Project not found", "");
            return;
        }
        // The query is rebuilt from the parsed parameters, in the order the container holds them,
        // with decoded values. The echoed address can therefore differ from the raw URL.
        std::string address = request.path;
        if (!request.params.empty()) {
            std::string query;
            for (const auto& [key, value] : request.params) query += (query.empty() ? "?" : "&") + key + "=" + value;
            address += query;
        }
        sendPage(response, request.matches[1].str() + "/" + request.matches[2].str(),
                 "<p>The hosted web application shows this page:</p>\n<pre>" + escapeHtml(address) +
                     "</pre>\n<p>The sandbox serves the command-line client's API only.</p>\n");
    });
}

}  // namespace quillmar::sandbox
