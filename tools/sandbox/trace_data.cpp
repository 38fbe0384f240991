#include "trace_data.h"

#include <cmath>

#include <fmt/format.h>

namespace quillmar::sandbox {

namespace {

using nlohmann::json;

json frame(const std::string& cls, const std::string& type, const std::string& function, const std::string& file,
           int line) {
    json f = {{"function", function}, {"file", file}, {"line", line}};
    if (!cls.empty()) f["class"] = cls;
    if (!type.empty()) f["type"] = type;
    return f;
}

json span(const std::string& id, const std::string& category, const std::string& name, long startUs, long durationUs,
          long selfUs) {
    return {{"id", id},
            {"summary", name},
            {"name", name},
            {"description", ""},
            {"category", category},
            {"started_at_us", startUs},
            {"duration_us", durationUs},
            {"self_time_us", selfUs},
            {"annotations", json::object()},
            {"events", json::array()},
            {"has_bottleneck", false},
            {"bottlenecks", json::array()}};
}

json relation(const std::string& name, long calls, long ms, long bytes) {
    return {{"name", name}, {"calls", calls}, {"total_time_ms", ms}, {"total_memory_bytes", bytes}};
}

json call(const std::string& name, long calls, long totalMs, long selfMs, long totalBytes, long selfBytes,
          double percent, double selfPercent, json parents, json children) {
    return {{"name", name},
            {"calls", calls},
            {"total_time_ms", totalMs},
            {"self_time_ms", selfMs},
            {"total_memory_bytes", totalBytes},
            {"self_memory_bytes", selfBytes},
            {"percentage_of_total", percent},
            {"self_percentage_of_total", selfPercent},
            {"parents", std::move(parents)},
            {"children", std::move(children)}};
}

const char* kCheckoutController = "App\\Controller\\CheckoutController";
const char* kProductRepository = "App\\Repository\\ProductRepository";
const char* kPaymentGateway = "App\\Payment\\StripeGateway";

SampleTrace checkoutTrace() {
    SampleTrace trace;
    trace.id = kCheckoutTraceId;
    json spans = json::array();

    json controller = span("sp-controller", "php", std::string(kCheckoutController) + "::submit", 18000, 802000, 41000);
    controller["annotations"] = {{"route", "checkout_submit"}, {"http.method", "POST"}, {"cart.items", 12}};
    controller["memory_start_bytes"] = 4194304;
    controller["memory_change_bytes"] = 6291456;
    controller["stack"] = json::array({frame("Symfony\\Component\\HttpKernel\\HttpKernel", "->", "handleRaw",
                                             "vendor/symfony/http-kernel/HttpKernel.php", 181),
                                       frame("", "", "{main}", "public/index.php", 20)});
    spans.push_back(controller);

    // The N+1 problem: one product query per cart item.
    for (int i = 0; i < 12; ++i) {
        json query = span(fmt::format("sp-sql-{:02}", i + 1), "sql", "SELECT * FROM product WHERE id = ?",
                          60000 + i * 21800, 21500 + (i % 3) * 700, 21500 + (i % 3) * 700);
        query["summary"] = "SELECT product";
        query["has_bottleneck"] = true;
        query["bottlenecks"] = {"N+1 queries on product"};
        query["annotations"] = {{"db.system", "mysql"}, {"db.rows", 1}, {"db.statement.params", {1042 + i}}};
        query["error_count"] = 0;
        query["stack"] = json::array(
            {frame(kProductRepository, "->", "find", "src/Repository/ProductRepository.php", 58),
             frame("App\\Cart\\CartPricer", "->", "priceLine", "src/Cart/CartPricer.php", 33),
             frame(kCheckoutController, "->", "submit", "src/Controller/CheckoutController.php", 74)});
        spans.push_back(query);
    }

    json payment = span("sp-http-payment", "http", "POST https://api.stripe.test/v1/payment_intents", 340000, 188000,
                        188000);
    payment["description"] = "Payment intent for order 50211";
    payment["has_bottleneck"] = true;
    payment["bottlenecks"] = {"Slow HTTP call"};
    payment["annotations"] = {{"http.status_code", 200}, {"http.retry", false}, {"peer.host", "api.stripe.test"}};
    payment["events"] = json::array({{{"name", "dns"}, {"category", "net"}, {"started_at_us", 340100}, {"duration_us", 2100}},
                                     {{"name", "connect"}, {"category", "net"}, {"started_at_us", 342300}, {"duration_us", 14800}},
                                     {{"name", "tls"}, {"category", "net"}, {"started_at_us", 357200}, {"duration_us", 31500}},
                                     {{"name", "ttfb"}, {"category", "net"}, {"started_at_us", 388900}, {"duration_us", 136400}}});
    payment["async"] = false;
    payment["stack"] = json::array({frame(kPaymentGateway, "->", "createIntent", "src/Payment/StripeGateway.php", 91),
                                    frame(kCheckoutController, "->", "submit", "src/Controller/CheckoutController.php",
                                          88)});
    spans.push_back(payment);

    json cacheGet = span("sp-redis-cart", "redis", "GET cart:7d41", 22000, 1800, 1800);
    cacheGet["annotations"] = {{"db.system", "redis"}, {"cache.hit", true}};
    spans.push_back(cacheGet);

    json insert = span("sp-sql-order", "sql", "INSERT INTO orders (customer_id, total, status) VALUES (?, ?, ?)",
                       560000, 9400, 9400);
    insert["summary"] = "INSERT orders";
    insert["annotations"] = {{"db.system", "mysql"}, {"db.rows", 1}};
    spans.push_back(insert);

    json mail = span("sp-email", "email", "", 612000, 48000, 48000);
    mail["summary"] = "Send order confirmation";
    mail["span_id"] = "sp-controller";
    mail["async"] = true;
    spans.push_back(mail);

    trace.spans = std::move(spans);
    trace.summary = {
        {"transaction", "App\\Controller\\CheckoutController::submit"},
        {"wallTime", 842},
        {"layers", {{"sql", 312}, {"http", 188}, {"redis", 9}, {"al", 14}, {"io", 96}, {"email", 48}, {"gc", 3}}},
        {"id", trace.id},
        {"topSpanIds", {"sp-http-payment", "sp-sql-01", "sp-email"}},
        {"topCallNames", {std::string(kPaymentGateway) + "::createIntent", std::string(kProductRepository) + "::find"}},
        {"bottlenecks",
         json::array(
             {{{"type", "slow_http_call"},
               {"label", "Slow HTTP call"},
               {"description", "A call to api.stripe.test took 188 ms.\r\nConsider creating the payment intent "
                               "asynchronously\r\nor reusing the connection."},
               {"impact", 0.2233},
               {"args", {{"host", "api.stripe.test"}, {"wt", 188000.0}, {"retries", 0}}},
               {"relatedCalls",
                json::array({{{"name", std::string(kPaymentGateway) + "::createIntent"}, {"responseTimeUs", 188400}},
                             {{"name", "curl_exec"}, {"responseTimeUs", 187900}}})},
               {"relatedSpans", json::array({{{"id", "sp-http-payment"},
                                              {"name", "POST https://api.stripe.test/v1/payment_intents"},
                                              {"responseTimeUs", 188000}}})}},
              {{"type", "n_plus_one_queries"},
               {"label", "N+1 queries on product"},
               {"description", "The same query ran 12 times with different parameters.\n\nLoad the products of the "
                               "cart with one query (WHERE id IN (...))."},
               {"impact", 0.3105},
               {"args",
                {{"count", 12},
                 {"query", "SELECT * FROM product WHERE id = ?"},
                 {"wt", 261500.0},
                 {"ids", {1042, 1043, 1044, 1045, 1046}},
                 {"relatedCalls",
                  {{std::string(kProductRepository) + "::find", {{"wt", 262100}}},
                   {"PDOStatement::execute", 255300},
                   {"App\\Cart\\CartPricer::priceLine", {{"wt", {{"wt", 263000}}}}}}}}},
               {"relatedSpans", json::array()}},
              {{"type", "autoloading"},
               {"label", ""},
               {"impact", 0.0166},
               {"args", {{"files", 412}, {"opcache", false}}}}})},
    };

    std::string find = std::string(kProductRepository) + "::find";
    std::string createIntent = std::string(kPaymentGateway) + "::createIntent";
    std::string submit = std::string(kCheckoutController) + "::submit";
    trace.calls[find] = call(find, 12, 262, 6, 1835008, 131072, 31.12, 0.71,
                             json::array({relation("App\\Cart\\CartPricer::priceLine", 12, 263, 1900000)}),
                             json::array({relation("PDOStatement::execute", 12, 255, 1572864),
                                          relation("Doctrine\\ORM\\UnitOfWork::createEntity", 12, 1, 131072)}));
    trace.calls[createIntent] = call(createIntent, 1, 188, 0, 262144, 8192, 22.33, 0.02,
                                     json::array({relation(submit, 1, 802, 6291456)}),
                                     json::array({relation("curl_exec", 1, 188, 65536)}));
    trace.calls[submit] = call(submit, 1, 802, 41, 6291456, 524288, 95.25, 4.87,
                               json::array({relation("Symfony\\Component\\HttpKernel\\HttpKernel::handleRaw", 1, 806, 6291456)}),
                               json::array({relation("App\\Cart\\CartPricer::priceLine", 12, 263, 1900000),
                                            relation(createIntent, 1, 188, 262144),
                                            relation("App\\Mailer\\OrderMailer::sendConfirmation", 1, 48, 393216)}));
    trace.calls["curl_exec"] = call("curl_exec", 1, 188, 188, 65536, 65536, 22.31, 22.31,
                                    json::array({relation(createIntent, 1, 188, 262144)}), json::array());
    // The other calls the N+1 bottleneck names.
    std::string priceLine = "App\\Cart\\CartPricer::priceLine";
    trace.calls[priceLine] = call(priceLine, 12, 263, 1, 1900000, 65536, 31.24, 0.12,
                                  json::array({relation(submit, 12, 263, 1900000)}),
                                  json::array({relation(find, 12, 262, 1835008)}));
    trace.calls["PDOStatement::execute"] = call("PDOStatement::execute", 12, 255, 255, 1572864, 1572864, 30.29, 30.29,
                                                json::array({relation(find, 12, 255, 1572864)}), json::array());
    return trace;
}



// Recorded without a callgraph (its tracepoint, 3102, collected none).
SampleTrace productsTrace() {
    SampleTrace trace;
    trace.id = kProductsTraceId;
    json listing = span("sp-list", "php", "App\\Controller\\ProductController::list", 9000, 118000, 12000);
    json query = span("sp-sql-list", "sql", "SELECT p.* FROM product p ORDER BY p.created_at DESC LIMIT 24", 15000,
                      38000, 38000);
    query["annotations"] = {{"db.rows", 24}};
    json twig = span("sp-twig", "php", "Twig\\Template::render", 56000, 61000, 61000);
    trace.spans = json::array({listing, query, twig});
    trace.summary = {
        {"transaction", "App\\Controller\\ProductController::list"},
        {"wallTime", 131},
        {"layers", {{"sql", 38}, {"cache", 4}, {"al", 9}}},
        {"id", trace.id},
        {"topSpanIds", {"sp-sql-list"}},
        {"topCallNames", json::array()},
        {"bottlenecks", json::array()},
    };
    return trace;
}

// A trace with thousands of spans and calls, as a long-running import job
// produces: several megabytes of JSON.
SampleTrace largeTrace() {
    constexpr int kSpans = 6000;
    SampleTrace trace;
    trace.id = kLargeTraceId;
    json spans = json::array();
    for (int i = 0; i < kSpans; ++i) {
        json s = span(fmt::format("sp-{:05}", i), i % 4 == 0 ? "http" : "sql",
                      i % 4 == 0 ? fmt::format("GET https://inventory.acme.test/items/{}", 100000 + i)
                                 : fmt::format("UPDATE stock SET quantity = quantity - ? WHERE sku = 'SKU-{:06}'", i),
                      1000 + i * 1500, 1200 + (i * 37) % 900, 1100 + (i * 37) % 800);
        s["annotations"] = {{"db.rows", i % 7}, {"batch", i / 100}, {"sku", fmt::format("SKU-{:06}", i)}};
        s["stack"] = json::array({frame("App\\Import\\StockImporter", "->", "importRow", "src/Import/StockImporter.php", 120 + i % 40),
                                  frame("App\\Command\\ImportStockCommand", "->", "execute", "src/Command/ImportStockCommand.php", 64)});
        spans.push_back(std::move(s));
    }
    trace.spans = std::move(spans);
    trace.summary = {
        {"transaction", "app:import-stock"},
        {"wallTime", 9120},
        {"layers", {{"sql", 5400}, {"http", 2700}, {"al", 40}, {"gc", 120}}},
        {"id", trace.id},
        {"topSpanIds", {"sp-00000", "sp-00004"}},
        {"topCallNames", {"App\\Import\\StockImporter::importRow"}},
        {"bottlenecks",
         json::array({{{"type", "n_plus_one_queries"},
                       {"label", "Row-by-row stock updates"},
                       {"impact", 0.6},
                       {"args", {{"count", 4500}, {"wt", 5400000.0}}}}})},
    };
    for (int i = 0; i < 3000; ++i) {
        std::string name = fmt::format("App\\Import\\Row{}::handle", i);
        trace.calls[name] = call(name, 2, 3, 1, 4096, 1024, 0.03, 0.01, json::array(), json::array());
    }
    trace.calls["App\\Import\\StockImporter::importRow"] =
        call("App\\Import\\StockImporter::importRow", kSpans, 8800, 310, 52428800, 1048576, 97.8, 3.4,
             json::array({relation("App\\Command\\ImportStockCommand::execute", 1, 8990, 52428800)}), json::array());
    return trace;
}

std::string markdownTable(const SampleTrace& trace, long spanLimit, long callLimit) {
    std::string md = fmt::format("# Trace {}\n\n## Summary\n\n", trace.id);
    md += fmt::format("**{}** took **{} ms**.\n\n", trace.summary["transaction"].get<std::string>(),
                      trace.summary["wallTime"].get<long>());
    if (spanLimit > 0) {
        md += "## Spans\n\n| Span | Category | Duration | Self |\n|---|---|---:|---:|\n";
        long shown = 0;
        for (const auto& s : trace.spans) {
            if (shown++ == spanLimit) break;
            std::string title = s["name"].get<std::string>();
            if (title.empty()) title = s["summary"].get<std::string>();
            md += fmt::format("| `{}` {} | {} | {:.1f} ms | {:.1f} ms |\n", s["id"].get<std::string>(), title,
                              s["category"].get<std::string>(), s["duration_us"].get<long>() / 1000.0,
                              s["self_time_us"].get<long>() / 1000.0);
        }
        md += "\n";
    }
    if (callLimit > 0) {
        md += "## Callgraph\n\n| Call | Calls | Total | Self |\n|---|---:|---:|---:|\n";
        long shown = 0;
        for (const auto& [name, c] : trace.calls) {
            if (shown++ == callLimit) break;
            md += fmt::format("| {} | {} | {} ms | {} ms |\n", name, c["calls"].get<long>(),
                              c["total_time_ms"].get<long>(), c["self_time_ms"].get<long>());
        }
    }
    return md;
}

std::string withoutDoubledSeparators(std::string name) {
    for (size_t at = name.find("\\\\"); at != std::string::npos; at = name.find("\\\\", at + 1)) name.erase(at, 1);
    return name;
}

}  // namespace

SampleTrace checkoutTraceAs(const std::string& id, long wallTimeMs) {
    SampleTrace trace = checkoutTrace();
    const double scale = static_cast<double>(wallTimeMs) / trace.summary["wallTime"].get<double>();
    trace.id = id;
    trace.summary["id"] = id;
    trace.summary["wallTime"] = wallTimeMs;
    for (auto& [layer, ms] : trace.summary["layers"].items()) ms = std::lround(ms.get<double>() * scale);
    return trace;
}

const std::vector<SampleTrace>& sampleTraces() {
    static const std::vector<SampleTrace> traces = {checkoutTrace(), checkoutTraceAs(kEarlierCheckoutTraceId, 1207),
                                                    checkoutTraceAs(kEarliestCheckoutTraceId, 688), productsTrace(),
                                                    largeTrace()};
    return traces;
}

const SampleTrace* findSampleTrace(const std::string& id) {
    for (const auto& trace : sampleTraces())
        if (trace.id == id) return &trace;
    return nullptr;
}

nlohmann::json traceDetailsJson(const SampleTrace& trace, const std::string& baseUrl, const std::string& project,
                                long spanLimit, long callLimit) {
    json summary = trace.summary;
    summary["url"] = fmt::format("{}/o/{}/trace/{}", baseUrl, project, trace.id);
    summary["markdown"] = markdownTable(trace, spanLimit, callLimit);
    summary["spans"] = trace.spans;
    return {{"trace", std::move(summary)}};
}

const nlohmann::json* findSampleCall(const SampleTrace& trace, const std::string& name) {
    std::string wanted = withoutDoubledSeparators(name);
    if (auto exact = trace.calls.find(wanted); exact != trace.calls.end()) return &exact->second;
    const nlohmann::json* found = nullptr;
    for (const auto& [callName, record] : trace.calls) {
        bool shortForm = callName.size() > wanted.size() && callName.compare(callName.size() - wanted.size(),
                                                                                wanted.size(), wanted) == 0 &&
                         callName[callName.size() - wanted.size() - 1] == '\\';
        if (!shortForm) continue;
        if (found) return nullptr;  // ambiguous
        found = &record;
    }
    return found;
}

}  // namespace quillmar::sandbox
