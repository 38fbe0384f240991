/*
 * Builds the sandbox's sample profiling traces. Each SampleTrace holds a JSON array of spans, a
 * map of call records keyed by function name, and a summary. The builders assemble spans with span
 * and frame, fix the root span with setRootSpan, derive call records from CallEdge lists through
 * callGraph, and finish with rankTrace, which orders the spans and fills the summary's top lists.
 * sampleTraces builds the five traces once and keeps them. findSampleTrace, traceDetailsJson and
 * findSampleCall read from that set to answer lookups, render details or resolve a call name.
 */
#include "trace_data.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace quillmar::sandbox {

namespace {

using nlohmann::json;

json frame(const std::string& cls, const std::string& type, const std::string& function, const std::string& file,
           int line) {
    // The class and type keys are left out when empty, as for the "{main}" frame.
    json f = {{"function", function}, {"file", file}, {"line", line}};
    if (!cls.empty()) f["class"] = cls;
    if (!type.empty()) f["type"] = type;
    return f;
}

json span(const std::string& id, const std::string& category, const std::string& name, long startUs, long durationUs,
          long selfUs) {
    // The name doubles as the summary until a caller overrides it. Root spans are created with
    // zero times and completed by setRootSpan.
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

// One edge of a call graph: `parent` called `child` `calls` times, which took
// `ms` and allocated `bytes` in all.
struct CallEdge {
    std::string parent;
    std::string child;
    long calls;
    long ms;
    long bytes;
};

// Rounds to two decimals: 188 of 842 gives round(2232.77) / 100 = 22.33.
double percentOf(long part, long whole) { return std::round(static_cast<double>(part) * 10000 / static_cast<double>(whole)) / 100; }

// The call records of a graph whose root took the whole wall time: a call's
// total is what its callers spent in it, its own time what is left after its
// callees, so parents and children agree and the own times add up to the
// wall time.
std::map<std::string, json> callGraph(const std::string& root, long wallMs, long rootBytes,
                                      const std::vector<CallEdge>& edges) {
    // ms and bytes add up what callers spent in this function; childMs and childBytes add up what
    // it spent in its callees.
    struct Totals {
        long calls = 0, ms = 0, bytes = 0, childMs = 0, childBytes = 0;
        json parents = json::array(), children = json::array();
    };
    std::map<std::string, Totals> totals;
    // The root is seeded with one call and the whole wall time, because no edge names it as a
    // child.
    totals[root] = {1, wallMs, rootBytes};
    for (const auto& edge : edges) {
        // operator[] creates records on demand, so functions seen only as parents still get one. A
        // child reached from several parents accumulates: in the checkout trace
        // PDOStatement::execute gets 12 calls from find plus 1 from save, 13 in all.
        Totals& child = totals[edge.child];
        child.calls += edge.calls;
        child.ms += edge.ms;
        child.bytes += edge.bytes;
        Totals& parent = totals[edge.parent];
        parent.childMs += edge.ms;
        parent.childBytes += edge.bytes;
        // The same link is stored on both sides, named after the other end: the child's parents
        // list names the parent, and the parent's children list names the child.
        const json link = {{"calls", edge.calls}, {"total_time_ms", edge.ms}, {"total_memory_bytes", edge.bytes}};
        json asParent = link, asChild = link;
        asParent["name"] = edge.parent;
        asChild["name"] = edge.child;
        child.parents.push_back(asParent);
        parent.children.push_back(asChild);
    }
    std::map<std::string, json> calls;
    for (auto& [name, t] : totals) {
        // Own time is total minus callees. For the checkout's submit at scale 1 that is 801 -
        // (276+189+11+239+48+2) = 36 ms. The root's percentage is always 100.
        const long selfMs = t.ms - t.childMs;
        calls[name] = {{"name", name},
                       {"calls", t.calls},
                       {"total_time_ms", t.ms},
                       {"self_time_ms", selfMs},
                       {"total_memory_bytes", t.bytes},
                       {"self_memory_bytes", t.bytes - t.childBytes},
                       {"percentage_of_total", percentOf(t.ms, wallMs)},
                       {"self_percentage_of_total", percentOf(selfMs, wallMs)},
                       {"parents", std::move(t.parents)},
                       {"children", std::move(t.children)}};
    }
    return calls;
}

// Spans in order of their start; the summary's top spans and calls are the
// three with the largest own time.
void rankTrace(SampleTrace& trace) {
    // The spans are copied out so they can be sorted twice. Stable sorts keep the build order for
    // equal keys.
    std::vector<json> spans(trace.spans.begin(), trace.spans.end());
    std::stable_sort(spans.begin(), spans.end(), [](const json& a, const json& b) {
        return a["started_at_us"].get<long>() < b["started_at_us"].get<long>();
    });
    // The spans are stored in start order before the copy is re-sorted by own time.
    trace.spans = spans;
    std::stable_sort(spans.begin(), spans.end(), [](const json& a, const json& b) {
        return a["self_time_us"].get<long>() > b["self_time_us"].get<long>();
    });
    json topSpans = json::array();
    // Takes up to three ids; a trace with fewer spans gets a shorter list.
    for (size_t i = 0; i < spans.size() && i < 3; ++i) topSpans.push_back(spans[i]["id"]);
    std::vector<const json*> calls;
    // These are pointers into trace.calls, which is a name-ordered map, so ties in own time stay
    // in name order.
    for (const auto& [name, record] : trace.calls) calls.push_back(&record);
    std::stable_sort(calls.begin(), calls.end(), [](const json* a, const json* b) {
        return (*a)["self_time_ms"].get<long>() > (*b)["self_time_ms"].get<long>();
    });
    json topCalls = json::array();
    for (size_t i = 0; i < calls.size() && i < 3; ++i) topCalls.push_back((*calls[i])["name"]);
    trace.summary["topSpanIds"] = topSpans;
    trace.summary["topCallNames"] = topCalls;
}

// The root span covers the whole request: its duration is the wall time and
// its own time what its children leave.
void setRootSpan(json& spans, const std::string& rootId, long wallUs) {
    // Every non-root span counts, including the async email. Checkout at scale 1 sums 752600 µs,
    // leaving the root 842000 - 752600 = 89400 µs of own time.
    long children = 0;
    for (const auto& s : spans)
        if (s["id"] != rootId) children += s["duration_us"].get<long>();
    for (auto& s : spans) {
        if (s["id"] != rootId) continue;
        s["started_at_us"] = 0;
        s["duration_us"] = wallUs;
        s["self_time_us"] = wallUs - children;
    }
}

const char* kCheckoutController = "App\\Controller\\CheckoutController";
const char* kProductRepository = "App\\Repository\\ProductRepository";
const char* kPaymentGateway = "App\\Payment\\StripeGateway";

// The wall time at which checkoutTrace applies its durations unscaled.
constexpr long kCheckoutWallMs = 842;

// The checkout request: 842 ms in production. Other runs of the same page
// took longer or shorter; every duration of theirs is scaled alike.
SampleTrace checkoutTrace(const std::string& id, long wallMs) {
    // For the 1207 ms run the scale is about 1.4335, so us(188000) gives 269496.
    const double scale = static_cast<double>(wallMs) / kCheckoutWallMs;
    auto us = [scale](long value) { return std::lround(static_cast<double>(value) * scale); };
    SampleTrace trace;
    trace.id = id;
    json spans = json::array();

    // The controller is the root; setRootSpan fills in its start, duration and own time once all
    // spans are present.
    json controller = span("sp-controller", "php", std::string(kCheckoutController) + "::submit", 0, 0, 0);
    controller["annotations"] = {{"route", "checkout_submit"}, {"http.method", "POST"}, {"cart.items", 12}};
    controller["memory_start_bytes"] = 4194304;
    controller["memory_change_bytes"] = 6291456;
    controller["stack"] = json::array({frame("Symfony\\Component\\HttpKernel\\HttpKernel", "->", "handleRaw",
                                             "vendor/symfony/http-kernel/HttpKernel.php", 181),
                                       frame("", "", "{main}", "public/index.php", 20)});
    spans.push_back(controller);

    json cacheGet = span("sp-redis-cart", "redis", "GET cart:7d41", us(22000), us(1800), us(1800));
    cacheGet["annotations"] = {{"db.system", "redis"}, {"cache.hit", true}};
    spans.push_back(cacheGet);

    // The N+1 problem: one product query per cart item.
    long productQueriesUs = 0;
    for (int i = 0; i < 12; ++i) {
        // Durations cycle through 21500, 22200 and 22900 µs, four of each, before scaling. Starts
        // are 22900 µs apart and the ids run sp-sql-01 to sp-sql-12.
        const long duration = us(21500 + (i % 3) * 700);
        productQueriesUs += duration;
        json query = span(fmt::format("sp-sql-{:02}", i + 1), "sql", "SELECT * FROM product WHERE id = ?",
                          us(60000 + i * 22900), duration, duration);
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

    const long paymentUs = us(188000);
    json payment = span("sp-http-payment", "http", "POST https://api.stripe.test/v1/payment_intents", us(340000),
                        paymentUs, paymentUs);
    payment["description"] = "Payment intent for order 50211";
    payment["has_bottleneck"] = true;
    payment["bottlenecks"] = {"Slow HTTP call"};
    payment["annotations"] = {{"http.status_code", 200}, {"http.retry", false}, {"peer.host", "api.stripe.test"}};
    payment["events"] = json::array({{{"name", "dns"}, {"category", "net"}, {"started_at_us", us(340100)}, {"duration_us", us(2100)}},
                                     {{"name", "connect"}, {"category", "net"}, {"started_at_us", us(342300)}, {"duration_us", us(14800)}},
                                     {{"name", "tls"}, {"category", "net"}, {"started_at_us", us(357200)}, {"duration_us", us(31500)}},
                                     {{"name", "ttfb"}, {"category", "net"}, {"started_at_us", us(388900)}, {"duration_us", us(136400)}}});
    payment["async"] = false;
    payment["stack"] = json::array({frame(kPaymentGateway, "->", "createIntent", "src/Payment/StripeGateway.php", 91),
                                    frame(kCheckoutController, "->", "submit", "src/Controller/CheckoutController.php",
                                          88)});
    spans.push_back(payment);

    json insert = span("sp-sql-order", "sql", "INSERT INTO orders (customer_id, total, status) VALUES (?, ?, ?)",
                       us(540000), us(9400), us(9400));
    insert["summary"] = "INSERT orders";
    insert["annotations"] = {{"db.system", "mysql"}, {"db.rows", 1}};
    spans.push_back(insert);

    json render = span("sp-twig", "php", "Twig\\Environment::render", us(552000), us(239000), us(239000));
    render["annotations"] = {{"template", "checkout/confirmation.html.twig"}};
    spans.push_back(render);

    json mail = span("sp-email", "email", "", us(792000), us(48000), us(48000));
    mail["summary"] = "Send order confirmation";
    // The async email points back at the controller. setRootSpan still subtracts its duration from
    // the root's own time.
    mail["span_id"] = "sp-controller";
    mail["async"] = true;
    spans.push_back(mail);

    // This must follow the last push_back, because the root's own time depends on every other
    // span. wallMs is converted to microseconds here.
    setRootSpan(spans, "sp-controller", wallMs * 1000);
    trace.spans = std::move(spans);

    const std::string find = std::string(kProductRepository) + "::find";
    const std::string createIntent = std::string(kPaymentGateway) + "::createIntent";
    const std::string submit = std::string(kCheckoutController) + "::submit";
    const std::string priceLine = "App\\Cart\\CartPricer::priceLine";
    const std::string handleRaw = "Symfony\\Component\\HttpKernel\\HttpKernel::handleRaw";
    // Scales in microseconds and then truncates to milliseconds: at 1207 ms, ms(801) is 1148227 /
    // 1000 = 1148.
    auto ms = [&us](long value) { return us(value * 1000) / 1000; };
    // main() passes wallMs - ms(4) to handleRaw, which keeps main() at ms(4) own time. handleRaw
    // keeps 838 - 14 - 801 = 23 ms at scale 1.
    trace.calls = callGraph("main()", wallMs, 8388608,
                            {{"main()", handleRaw, 1, wallMs - ms(4), 8323072},
                             {handleRaw, "Composer\\Autoload\\ClassLoader::loadClass", 412, ms(14), 1048576},
                             {handleRaw, submit, 1, ms(801), 6291456},
                             {submit, priceLine, 12, ms(276), 1900000},
                             {priceLine, find, 12, ms(274), 1835008},
                             {find, "PDOStatement::execute", 12, ms(266), 1572864},
                             {find, "Doctrine\\ORM\\UnitOfWork::createEntity", 12, ms(3), 131072},
                             {submit, createIntent, 1, ms(189), 262144},
                             {createIntent, "curl_exec", 1, ms(188), 65536},
                             {submit, "App\\Repository\\OrderRepository::save", 1, ms(11), 98304},
                             {"App\\Repository\\OrderRepository::save", "PDOStatement::execute", 1, ms(9), 32768},
                             {submit, "Twig\\Environment::render", 1, ms(239), 2097152},
                             {submit, "App\\Mailer\\OrderMailer::sendConfirmation", 1, ms(48), 393216},
                             {submit, "Redis::get", 1, ms(2), 16384}});

    // The twelve product queries plus the order insert: 266400 + 9400 µs rounds to 276 ms at scale
    // 1.
    const long layerSql = std::lround((productQueriesUs + us(9400)) / 1000.0);
    // Each impact is percentOf divided by 100, a fraction of the wall time: the payment's 188000
    // of 842000 µs gives 0.2233.
    trace.summary = {
        {"transaction", submit},
        {"wallTime", wallMs},
        {"layers",
         {{"sql", layerSql}, {"http", std::lround(paymentUs / 1000.0)}, {"redis", ms(2)}, {"al", ms(14)}, {"email", ms(48)}}},
        {"id", trace.id},
        {"bottlenecks",
         json::array(
             {{{"type", "slow_http_call"},
               {"label", "Slow HTTP call"},
               {"description", fmt::format("A call to api.stripe.test took {} ms.\r\nConsider creating the payment intent "
                                           "asynchronously\r\nor reusing the connection.", std::lround(paymentUs / 1000.0))},
               {"impact", percentOf(paymentUs, wallMs * 1000) / 100},
               {"args", {{"host", "api.stripe.test"}, {"wt", static_cast<double>(paymentUs)}, {"retries", 0}}},
               {"relatedCalls",
                json::array({{{"name", createIntent}, {"responseTimeUs", ms(189) * 1000}},
                             {{"name", "curl_exec"}, {"responseTimeUs", ms(188) * 1000}}})},
               {"relatedSpans", json::array({{{"id", "sp-http-payment"},
                                              {"name", "POST https://api.stripe.test/v1/payment_intents"},
                                              {"responseTimeUs", paymentUs}}})}},
              {{"type", "n_plus_one_queries"},
               {"label", "N+1 queries on product"},
               {"description", "The same query ran 12 times with different parameters.\n\nLoad the products of the "
                               "cart with one query (WHERE id IN (...))."},
               {"impact", percentOf(productQueriesUs, wallMs * 1000) / 100},
               {"args",
                {{"count", 12},
                 {"query", "SELECT * FROM product WHERE id = ?"},
                 {"wt", static_cast<double>(productQueriesUs)},
                 {"ids", {1042, 1043, 1044, 1045, 1046}},
                 // The backend writes these three forms alike.
                 {"relatedCalls",
                  {{find, {{"wt", ms(274) * 1000}}},
                   {"PDOStatement::execute", ms(266) * 1000},
                   {priceLine, {{"wt", {{"wt", ms(276) * 1000}}}}}}}}},
               {"relatedSpans", json::array()}},
              {{"type", "autoloading"},
               {"label", ""},
               {"impact", percentOf(ms(14), wallMs) / 100},
               {"args", {{"files", 412}, {"opcache", false}}}}})},
    };
    // Must come after the summary assignment above, which replaces the whole object and would drop
    // topSpanIds and topCallNames.
    rankTrace(trace);
    return trace;
}

// Recorded without a callgraph (its tracepoint, 3102, collected none).
SampleTrace productsTrace() {
    // With no edges, calls stays empty, so topCallNames is an empty array.
    SampleTrace trace;
    trace.id = kProductsTraceId;
    json listing = span("sp-list", "php", "App\\Controller\\ProductController::list", 0, 0, 0);
    json query = span("sp-sql-list", "sql", "SELECT p.* FROM product p ORDER BY p.created_at DESC LIMIT 24", 15000,
                      38000, 38000);
    query["annotations"] = {{"db.rows", 24}};
    json twig = span("sp-twig", "php", "Twig\\Template::render", 56000, 61000, 61000);
    json spans = json::array({listing, query, twig});
    // The root keeps 131000 - 38000 - 61000 = 32000 µs of its own.
    setRootSpan(spans, "sp-list", 131000);
    trace.spans = std::move(spans);
    trace.summary = {
        {"transaction", "App\\Controller\\ProductController::list"},
        {"wallTime", 131},
        {"layers", {{"sql", 38}, {"cache", 4}, {"al", 9}}},
        {"id", trace.id},
        {"bottlenecks", json::array()},
    };
    rankTrace(trace);
    return trace;
}

// A trace with thousands of spans and calls, as a long-running import job
// produces: several megabytes of JSON.
SampleTrace largeTrace() {
    constexpr int kSpans = 6000;
    constexpr long kWallMs = 9120;
    SampleTrace trace;
    trace.id = kLargeTraceId;
    json spans = json::array();
    spans.push_back(span("sp-root", "php", "App\\Command\\ImportStockCommand::execute", 0, 0, 0));
    long sqlUs = 0, httpUs = 0;
    for (int i = 0; i < kSpans; ++i) {
        // Every fourth span is HTTP, giving 1500 HTTP and 4500 SQL spans; the curl_exec and
        // PDOStatement::execute edges use the same counts.
        const bool http = i % 4 == 0;
        // Durations fall between 600 and 1499 µs.
        const long duration = 600 + (i * 37) % 900;
        (http ? httpUs : sqlUs) += duration;
        json s = span(fmt::format("sp-{:05}", i), http ? "http" : "sql",
                      http ? fmt::format("GET https://inventory.acme.test/items/{}", 100000 + i)
                           : fmt::format("UPDATE stock SET quantity = quantity - ? WHERE sku = 'SKU-{:06}'", i),
                      1000 + i * 1500, duration, duration);
        s["annotations"] = {{"db.rows", i % 7}, {"batch", i / 100}, {"sku", fmt::format("SKU-{:06}", i)}};
        s["stack"] = json::array({frame("App\\Import\\StockImporter", "->", "importRow", "src/Import/StockImporter.php", 120 + i % 40),
                                  frame("App\\Command\\ImportStockCommand", "->", "execute", "src/Command/ImportStockCommand.php", 64)});
        spans.push_back(std::move(s));
    }
    setRootSpan(spans, "sp-root", kWallMs * 1000);
    trace.spans = std::move(spans);

    // Each row goes through the importer to a handler of its own.
    const std::string execute = "App\\Command\\ImportStockCommand::execute";
    const std::string importRow = "App\\Import\\StockImporter::importRow";
    // The total of all span durations in whole milliseconds, truncated.
    const long rowsMs = (sqlUs + httpUs) / 1000;
    std::vector<CallEdge> edges = {{"main()", execute, 1, kWallMs - 12, 60817408},
                                   {execute, importRow, kSpans, rowsMs + 1040, 52428800}};
    for (int i = 0; i < 3000; ++i)
        edges.push_back({importRow, fmt::format("App\\Import\\Row{}::handle", i), 2, i % 3 == 0 ? 1 : 0, 4096});
    edges.push_back({importRow, "PDOStatement::execute", 4500, sqlUs / 1000, 9437184});
    edges.push_back({importRow, "curl_exec", 1500, httpUs / 1000 - 1, 3145728});
    // Thousands of edges make the call map as large as the span list.
    trace.calls = callGraph("main()", kWallMs, 67108864, edges);

    // Layer times are truncated to whole milliseconds, matching the edge totals used above.
    trace.summary = {
        {"transaction", "app:import-stock"},
        {"wallTime", kWallMs},
        {"layers", {{"sql", sqlUs / 1000}, {"http", httpUs / 1000}, {"al", 40}, {"gc", 120}}},
        {"id", trace.id},
        {"bottlenecks",
         json::array({{{"type", "n_plus_one_queries"},
                       {"label", "Row-by-row stock updates"},
                       {"impact", percentOf(sqlUs, kWallMs * 1000) / 100},
                       {"args", {{"count", 4500}, {"wt", static_cast<double>(sqlUs)}}}}})},
    };
    rankTrace(trace);
    return trace;
}

std::string markdownTable(const SampleTrace& trace, long spanLimit, long callLimit) {
    // Assumes the summary already holds transaction and wallTime, which every builder sets.
    std::string md = fmt::format("# Trace {}\n\n## Summary\n\n", trace.id);
    md += fmt::format("**{}** took **{} ms**.\n\n", trace.summary["transaction"].get<std::string>(),
                      trace.summary["wallTime"].get<long>());
    // A limit of zero or less leaves its section out. Otherwise the post-increment check stops
    // after exactly that many rows, taken in stored start order.
    if (spanLimit > 0) {
        md += "## Spans\n\n| Span | Category | Duration | Self |\n|---|---|---:|---:|\n";
        long shown = 0;
        for (const auto& s : trace.spans) {
            if (shown++ == spanLimit) break;
            std::string title = s["name"].get<std::string>();
            // Spans with an empty name, such as the email span, fall back to their summary.
            if (title.empty()) title = s["summary"].get<std::string>();
            // Microseconds are shown as milliseconds with one decimal: 89400 becomes "89.4 ms".
            md += fmt::format("| `{}` {} | {} | {:.1f} ms | {:.1f} ms |\n", s["id"].get<std::string>(), title,
                              s["category"].get<std::string>(), s["duration_us"].get<long>() / 1000.0,
                              s["self_time_us"].get<long>() / 1000.0);
        }
        md += "\n";
    }
    if (callLimit > 0) {
        md += "## Callgraph\n\n| Call | Calls | Total | Self |\n|---|---:|---:|---:|\n";
        // Largest total time first, as the callgraph screen lists them.
        std::vector<const json*> calls;
        for (const auto& [name, c] : trace.calls) calls.push_back(&c);
        std::stable_sort(calls.begin(), calls.end(), [](const json* a, const json* b) {
            // Ties keep the map's name order. main() comes first because its total is the wall
            // time.
            return (*a)["total_time_ms"].get<long>() > (*b)["total_time_ms"].get<long>();
        });
        long shown = 0;
        for (const json* c : calls) {
            if (shown++ == callLimit) break;
            md += fmt::format("| {} | {} | {} ms | {} ms |\n", (*c)["name"].get<std::string>(), (*c)["calls"].get<long>(),
                              (*c)["total_time_ms"].get<long>(), (*c)["self_time_ms"].get<long>());
        }
    }
    return md;
}

std::string withoutDoubledSeparators(std::string name) {
    // Each pair of backslashes becomes one: a name written with two backslashes between namespace
    // parts gets one.
    for (size_t at = name.find("\\\\"); at != std::string::npos; at = name.find("\\\\", at + 1)) name.erase(at, 1);
    return name;
}

}  // namespace

// Exposes the checkout builder so other code can make runs with their own id and wall time.
SampleTrace checkoutTraceAs(const std::string& id, long wallTimeMs) { return checkoutTrace(id, wallTimeMs); }

const std::vector<SampleTrace>& sampleTraces() {
    // The function-local static is built once, on the first call, with initialization that is safe
    // across threads. The pointers returned by the lookups below stay valid for the program's
    // life.
    static const std::vector<SampleTrace> traces = {checkoutTrace(kCheckoutTraceId, kCheckoutWallMs),
                                                    checkoutTraceAs(kEarlierCheckoutTraceId, 1207),
                                                    checkoutTraceAs(kEarliestCheckoutTraceId, 688), productsTrace(),
                                                    largeTrace()};
    return traces;
}

const SampleTrace* findSampleTrace(const std::string& id) {
    // A linear search by id; null when no trace matches.
    for (const auto& trace : sampleTraces())
        if (trace.id == id) return &trace;
    return nullptr;
}

nlohmann::json traceDetailsJson(const SampleTrace& trace, const std::string& baseUrl, const std::string& project,
                                long spanLimit, long callLimit) {
    // The stored summary is copied, so adding url, markdown and spans leaves the shared trace
    // unchanged.
    json summary = trace.summary;
    summary["url"] = fmt::format("{}/o/{}/trace/{}", baseUrl, project, trace.id);
    summary["markdown"] = markdownTable(trace, spanLimit, callLimit);
    // The spans are sent in full; the limits only shorten the markdown.
    summary["spans"] = trace.spans;
    return {{"trace", std::move(summary)}};
}

const nlohmann::json* findSampleCall(const SampleTrace& trace, const std::string& name) {
    std::string wanted = withoutDoubledSeparators(name);
    // An exact name is tried first, after collapsing doubled backslashes.
    if (auto exact = trace.calls.find(wanted); exact != trace.calls.end()) return &exact->second;
    const nlohmann::json* found = nullptr;
    for (const auto& [callName, record] : trace.calls) {
        // A short form must end the full name right after a backslash. "ProductRepository::find"
        // matches the repository's find, but "ind" does not, since the character before it is 'f'.
        bool shortForm = callName.size() > wanted.size() && callName.compare(callName.size() - wanted.size(),
                                                                                wanted.size(), wanted) == 0 &&
                         callName[callName.size() - wanted.size() - 1] == '\\';
        if (!shortForm) continue;
        // A short form that matches two names resolves to nothing rather than picking one.
        if (found) return nullptr;  // ambiguous
        found = &record;
    }
    return found;
}

}  // namespace quillmar::sandbox
