/*
 * Generates the issue groups of the sample projects. Each group is written as a GroupOutline;
 * distribution spreads its occurrences over ninety 8-hour buckets ending at the given now, and
 * build turns outline and distribution into a SampleIssue with summary and details JSON. acme/shop
 * gets sixteen hand-written groups (errors, non-fatals and slow queries) plus 36 generated
 * everyday errors, and acme/blog gets 340 generated ones. projectIssues caches the result per
 * project and clock value behind a mutex, so callers with the same now see identical groups.
 */
#include "issues_data.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "performance_data.h"
#include "sample_time.h"
#include "shop_timeline.h"

namespace quillmar::sandbox {

namespace {

// Bucket length of the occurrence distribution; 90 buckets span 720 hours, the 30 days reported as
// retentionDays.
constexpr std::time_t kBucketSeconds = 8 * kHour;
constexpr int kBucketCount = 90;  // 30 days of 8-hour buckets, the last one ending now

// Dereferences the lookup, so every transaction ID in an outline must be a shop transaction.
std::string transactionName(int id) { return findShopTransaction(id)->identifier; }

nlohmann::json stackFrame(const char* file, int line, const char* function) {
    return {{"file", file}, {"line", line}, {"function", function}};
}

// Positional description of one issue group; the brace initializers below rely on this exact field
// order.
struct GroupOutline {
    std::string id;
    std::string kind;
    std::string level;
    std::string status;
    std::string exceptionType;
    std::string type;
    std::string message;
    std::string source;
    std::vector<std::string> environments;
    std::vector<std::string> services;
    std::map<int, int> transactions;  // ID -> share of the occurrences; 0: count unknown
    // Occurrences in each background bucket, and the base of the bucket holding the last
    // occurrence.
    int weight;
    // Shifts which buckets get background occurrences and the minute of the first occurrence.
    int phase;
    // Marks a group that surged with the web release: the bucket of its last occurrence gets
    // twelve times the weight.
    bool sinceRelease;
    std::time_t lastOccurredAgo;  // seconds before now
    std::string code;
    nlohmann::json stackTrace;
    nlohmann::json annotations;           // of the latest occurrence
    nlohmann::json groupAnnotations;      // of the group
};

// Occurrences over the retention window: a quiet background up to the last
// occurrence, and in the bucket of the last occurrence either a few more or,
// for groups that rose with the web release, the surge since that release.
struct Distribution {
    nlohmann::json json;
    int64_t total = 0;
    int64_t sinceRelease = 0;
    std::time_t firstOccurred = 0;
};

Distribution distribution(const GroupOutline& outline, std::time_t now) {
    const std::time_t lastOccurred = now - outline.lastOccurredAgo;
    const std::time_t release = now - kWebReleaseAgo;
    Distribution result;
    nlohmann::json buckets = nlohmann::json::array();
    for (int i = 0; i < kBucketCount; ++i) {
        // Bucket i spans [now - (90 - i) × 8 h, +8 h), so the last one, i = 89, ends exactly at
        // now.
        const std::time_t start = now - (kBucketCount - i) * kBucketSeconds;
        const std::time_t end = start + kBucketSeconds;
        int64_t count = 0;
        // Background buckets end no later than the last occurrence. Because 7 and 11 are coprime,
        // exactly one i in every 11 in a row hits; with phase 1 those are i = 3, 14, 25 and so on.
        if (end <= lastOccurred && (i * 7 + outline.phase) % 11 == 0) count = outline.weight;
        // This bucket cannot also be a background bucket, since those need end <= lastOccurred.
        if (start <= lastOccurred && lastOccurred < end) {
            // Weight 3 gives 36 occurrences for a surging group and 3 otherwise.
            const int64_t recent = outline.sinceRelease ? outline.weight * 12 : outline.weight;
            count += recent;
            // Only this bucket's count is taken as since the release, and only when the last
            // occurrence is not before it.
            if (lastOccurred >= release) result.sinceRelease = recent;
        }
        buckets.push_back({{"start", formatRfc3339(start)}, {"end", formatRfc3339(end)}, {"count", count}});
        // Set once, in the earliest non-empty bucket: one hour and `phase` minutes into it, but
        // never later than the last occurrence; 0 means not yet set.
        if (count > 0 && result.firstOccurred == 0)
            result.firstOccurred = std::min(lastOccurred, start + kHour + kMinute * outline.phase);
        result.total += count;
    }
    result.json = {{"retentionDays", 30}, {"totalOccurrences", result.total}, {"buckets", buckets}};
    return result;
}

SampleIssue build(const GroupOutline& outline, std::time_t now) {
    const Distribution dist = distribution(outline, now);
    const std::string lastOccurred = formatRfc3339(now - outline.lastOccurredAgo);
    // A slow query's group shows the duration of its latest occurrence, as its detail does.
    nlohmann::json groupAnnotations = outline.groupAnnotations;
    if (outline.kind == "slowsql" && outline.annotations.contains("duration"))
        groupAnnotations["duration"] = outline.annotations["duration"];

    nlohmann::json summary = {
        {"id", outline.id},
        {"issueType", outline.level},
        {"exceptionType", outline.exceptionType},
        {"type", outline.type},
        {"message", outline.message},
        {"source", outline.source},
        {"occurrences", dist.total},
        {"occurrencesSinceLastRelease", dist.sinceRelease},
        {"firstOccurred", formatRfc3339(dist.firstOccurred)},
        {"lastOccurred", lastOccurred},
        {"status", outline.status},
        {"environments", outline.environments},
        {"services", outline.services},
        {"annotations", groupAnnotations},
    };

    nlohmann::json transactions = nlohmann::json::array();
    std::vector<int> ids;
    std::string latestTransaction;
    int shares = 0;
    // Shares are relative weights, and their sum splits the total.
    for (const auto& [id, share] : outline.transactions) shares += share;
    int64_t counted = 0;
    for (const auto& [id, share] : outline.transactions) {
        // The last transaction takes what rounding left, so the counts add up.
        int64_t count = shares > 0 ? dist.total * share / shares : 0;
        // std::map orders IDs, so the highest ID takes the remainder. With 100 occurrences, shares
        // 212 and 37 on 311 and 518 give 311 floor(21200 / 249) = 85 and 518 the remaining 15.
        // With no shares every count is 0.
        if (shares > 0 && id == outline.transactions.rbegin()->first) count = dist.total - counted;
        counted += count;
        transactions.push_back({{"name", transactionName(id)}, {"count", count}});
        ids.push_back(id);
        // The lowest-ID transaction names the latest occurrence's transaction; groups without
        // transactions leave it empty.
        if (latestTransaction.empty()) latestTransaction = transactionName(id);
    }
    // lastReopened is an empty string, not null, for groups that are not open or did not surge.
    // latestOccurrence takes the first service and environment, so every outline needs at least
    // one of each. It also falls back from type to exceptionType and from a null stack trace to an
    // empty array.
    nlohmann::json details = {
        // The release brought the group back a few minutes after it went out.
        {"lastReopened",
         outline.status == "open" && outline.sinceRelease ? formatRfc3339(now - kWebReleaseAgo + 5 * kMinute) : ""},
        {"transactions", transactions},
        {"occurrenceDistribution", dist.json},
        {"latestOccurrence",
         {{"time", lastOccurred},
          {"message", outline.message},
          {"type", outline.type.empty() ? outline.exceptionType : outline.type},
          {"code", outline.code},
          {"service", outline.services.front()},
          {"environment", outline.environments.front()},
          {"transaction", latestTransaction},
          {"stackTrace", outline.stackTrace.is_null() ? nlohmann::json::array() : outline.stackTrace},
          {"annotations", outline.annotations}}},
    };
    // The transaction IDs come in ascending order, matching the transactions list.
    return {outline.kind, outline.level, outline.status, outline.environments, outline.services, ids, summary, details};
}

// Where a project's code raises its everyday errors: controllers, the
// methods they call and the transactions they run in (none for the blog,
// which has no performance data).
struct CodeSite {
    const char* controller;
    const char* method;
    // Transactions that errors at this site are attributed to, one share each; empty means none.
    std::vector<int> transactions;
    const char* service;
};

// Eight shop sites: of 36 groups, the first four sites get five faults each and the rest four.
const std::vector<CodeSite> kShopCode = {
    {"CheckoutController", "submit", {311}, "web"},       {"CheckoutController", "summary", {355}, "web"},
    {"ProductController", "list", {120}, "web"},          {"ProductController", "show", {126}, "web"},
    {"SearchController", "index", {207}, "web"},          {"AccountController", "orders", {}, "web"},
    {"SendOrderConfirmationHandler", "__invoke", {518}, "worker"},
    {"ImportStockCommand", "execute", {402}, "worker"},
};

// Ten blog sites, none with transactions, so blog groups never look a transaction up.
const std::vector<CodeSite> kBlogCode = {
    {"PostController", "show", {}, "web"},      {"PostController", "index", {}, "web"},
    {"CommentController", "create", {}, "web"}, {"FeedController", "rss", {}, "web"},
    {"TagController", "show", {}, "web"},       {"AuthorController", "profile", {}, "web"},
    {"SitemapController", "index", {}, "web"},  {"MediaController", "upload", {}, "web"},
    {"NewsletterController", "subscribe", {}, "web"}, {"ArchiveController", "month", {}, "web"},
};

// `count` groups of the everyday errors of a project: each kind of fault at
// each code site, occurring now and then before the latest release.
std::vector<GroupOutline> backgroundErrors(const std::string& app, const std::vector<CodeSite>& sites, int count) {
    struct Fault {
        const char* exceptionType;
        const char* type;
        const char* message;  // {0}: class, {1}: method, {2}: a number
    };
    // Seven kinds of fault; {2} becomes the group's variant plus one.
    static const std::vector<Fault> faults = {
        {"TypeError", "TypeError", "App\\Controller\\{0}::{1}(): Argument #1 ($id) must be of type int, string given"},
        {"Error", "Error", "Call to a member function getSlug() on null in {0}::{1}"},
        {"Doctrine\\DBAL\\Exception\\InvalidFieldNameException", "Uncaught exception",
         "An exception occurred while executing a query: SQLSTATE[42S22]: Column not found: 1054 Unknown column 't{2}.legacy_id'"},
        {"", "Fatal error", "Allowed memory size of 134217728 bytes exhausted (tried to allocate {2}96 bytes)"},
        {"Twig\\Error\\RuntimeError", "Uncaught exception", "Variable \"item{2}\" does not exist in \"{1}.html.twig\"."},
        {"ErrorException", "Uncaught exception", "{0}::{1}(): Undefined array key {2}"},
        {"Symfony\\Component\\Serializer\\Exception\\NotNormalizableValueException", "Uncaught exception",
         "The type of the \"field{2}\" attribute must be \"string\", \"null\" given."},
    };
    std::vector<GroupOutline> outlines;
    for (int i = 0; i < count; ++i) {
        // Sites cycle fastest, then faults, then the variant: i = 9 over the eight shop sites is
        // site 1 (CheckoutController::summary), fault 1, variant 0.
        const CodeSite& site = sites[static_cast<size_t>(i) % sites.size()];
        const Fault& fault = faults[static_cast<size_t>(i / static_cast<int>(sites.size())) % faults.size()];
        // The blog's 340 groups run through variants 0 to 4, 70 groups each with the last one
        // partial; the shop's 36 stay at variant 0.
        const int variant = i / static_cast<int>(sites.size() * faults.size());
        // fmt::runtime because the format string is chosen at run time; arguments that a message
        // does not use are ignored.
        const std::string message = fmt::format(fmt::runtime(fault.message), site.controller, site.method, variant + 1);
        const int line = 40 + (i * 17) % 160;
        const std::string file = fmt::format("src/Controller/{}.php", site.controller);
        std::map<int, int> transactions;
        for (int id : site.transactions) transactions[id] = 1;
        // Every eighth is resolved; the rest last occurred between 3 hours and 25 days ago.
        const char* status = i % 8 == 7 ? "resolved" : "open";
        // i = 9 gives 3 + 71271 mod 600 = 474 hours, about 20 days.
        const std::time_t lastOccurredAgo = 3 * kHour + static_cast<std::time_t>((i * 7919) % 600) * kHour;
        // IDs are err_, the app's first letter, and four hex digits of 0x1000 + 37i: shop's i = 9
        // is err_s114d and the blog's last, i = 339, is err_b40ff. Weight cycles 1 to 3, phase 0
        // to 10, and no generated group surges.
        outlines.push_back({fmt::format("err_{}{:04x}", app.substr(0, 1), 0x1000 + i * 37), "error", "error", status,
                            fault.exceptionType, fault.type, message, fmt::format("{}:{}", file, line),
                            {"production"}, {site.service}, transactions, 1 + i % 3, i % 11, false, lastOccurredAgo,
                            "", nlohmann::json::array({stackFrame(("/var/www/" + app + "/" + file).c_str(), line,
                                                                  fmt::format("App\\Controller\\{}::{}", site.controller, site.method).c_str())}),
                            nlohmann::json::object(), nlohmann::json::array()});
    }
    return outlines;
}

// Multi-line SQL used as a slow query group's message.
const char* const kOrderQuery =
    "SELECT o.id, o.status, o.total, c.email\n"
    "FROM orders o\n"
    "JOIN customers c ON c.id = o.customer_id\n"
    "WHERE o.status IN ('pending', 'paid') AND o.created_at > ?\n"
    "ORDER BY o.created_at DESC";

std::vector<SampleIssue> buildShopIssues(std::time_t now) {
    // Stack trace of the checkout connection error, innermost frame first.
    const nlohmann::json checkoutTrace = {
        stackFrame("/var/www/shop/vendor/doctrine/dbal/src/Driver/PDO/Connection.php", 36, "Doctrine\\DBAL\\Driver\\PDO\\Connection::__construct"),
        stackFrame("/var/www/shop/src/Repository/OrderRepository.php", 88, "App\\Repository\\OrderRepository::lockForPayment"),
        stackFrame("/var/www/shop/src/Controller/CheckoutController.php", 142, "App\\Controller\\CheckoutController::submit"),
        stackFrame("/var/www/shop/vendor/symfony/http-kernel/HttpKernel.php", 181, "Symfony\\Component\\HttpKernel\\HttpKernel::handleRaw"),
        stackFrame("/var/www/shop/public/index.php", 25, ""),
    };
    // Only the copy's second frame carries the wrapped driver error.
    nlohmann::json wrapped = checkoutTrace;
    wrapped[1]["previousException"] = "PDOException: SQLSTATE[HY000] [2002] Connection refused";

    // Eight errors, four non-fatals and four slow queries, in GroupOutline field order. A `{}`
    // trace is null, which build turns into an empty array. Slow query durations sit in the latest
    // occurrence's annotations and are copied into the group's by build.
    std::vector<GroupOutline> outlines = {
        {"err_8f3a2c/checkout", "error", "error", "open", "Doctrine\\DBAL\\Exception\\ConnectionException",
         "Uncaught exception",
         "An exception occurred in the driver: SQLSTATE[HY000] [2002] Connection refused",
         "src/Repository/OrderRepository.php:88", {"production"}, {"web", "worker"}, {{311, 212}, {518, 37}}, 3, 1,
         true, 240, "2002", wrapped,
         {{"http.method", "POST"}, {"http.url", "https://shop.acme.test/checkout"}, {"release", "1.7.5"},
          {"user.id", 40211}},
         nlohmann::json::array()},
        {"err_51c0de", "error", "error", "open", "TypeError", "TypeError",
         "App\\Pricing\\Money::fromFloat(): Argument #1 ($amount) must be of type float, string given, called in\n"
         "/var/www/shop/src/Cart/CartTotals.php on line 57",
         "src/Pricing/Money.php:23", {"production", "staging"}, {"web"}, {{311, 61}, {126, 9}}, 1, 3, true, 1800, "0",
         {stackFrame("/var/www/shop/src/Pricing/Money.php", 23, "App\\Pricing\\Money::fromFloat"),
          stackFrame("/var/www/shop/src/Cart/CartTotals.php", 57, "App\\Cart\\CartTotals::grandTotal"),
          stackFrame("/var/www/shop/src/Controller/CheckoutController.php", 98, "App\\Controller\\CheckoutController::submit")},
         {{"release", "1.7.5"}, {"cart.items", 3}}, nlohmann::json::array()},
        {"err_a17f09", "error", "error", "open", "", "Fatal error",
         "Allowed memory size of 268435456 bytes exhausted (tried to allocate 20480 bytes)",
         "vendor/dompdf/dompdf/src/FrameDecorator/Text.php:118", {"production"}, {"worker"}, {{518, 14}}, 1, 5, false,
         7200, "", {stackFrame("/var/www/shop/vendor/dompdf/dompdf/src/FrameDecorator/Text.php", 118, "Dompdf\\FrameDecorator\\Text::split_text")},
         nlohmann::json::object(), nlohmann::json::array()},
        {"err_3d9b42", "error", "error", "open", "Error", "Error", "Call to a member function getId() on null",
         "src/Controller/ProductController.php:64", {"production"}, {"web"}, {{126, 28}}, 1, 7, false, 14400, "",
         {stackFrame("/var/www/shop/src/Controller/ProductController.php", 64, "App\\Controller\\ProductController::show"),
          stackFrame("/var/www/shop/public/index.php", 25, "")},
         {{"http.method", "GET"}, {"http.url", "https://shop.acme.test/products/discontinued-mug"}},
         nlohmann::json::array()},
        {"err_c4a801", "error", "error", "open", "App\\Payment\\GatewayTimeoutException", "Uncaught exception",
         "Payment gateway did not answer within 10 seconds", "src/Payment/StripeGateway.php:203", {"production"},
         {"web"}, {{311, 19}}, 1, 9, true, 600, "504",
         {stackFrame("/var/www/shop/src/Payment/StripeGateway.php", 203, "App\\Payment\\StripeGateway::capture"),
          stackFrame("/var/www/shop/src/Controller/CheckoutController.php", 151, "App\\Controller\\CheckoutController::submit")},
         {{"gateway", "stripe"}, {"timeout", 10}}, nlohmann::json::array()},
        {"err_0b5f6e", "error", "error", "open", "Error", "Error", "Class \"Predis\\Client\" not found",
         "src/Cache/RedisFactory.php:31", {"staging"}, {"web"}, {{207, 4}}, 1, 2, false, 86400, "", {},
         nlohmann::json::object(), nlohmann::json::array()},
        {"err_77e210", "error", "error", "resolved", "", "Fatal error", "Maximum execution time of 30 seconds exceeded",
         "src/Search/Indexer.php:140", {"production"}, {"worker"}, {}, 1, 4, false, 20 * 86400, "", {},
         nlohmann::json::object(), nlohmann::json::array()},
        {"err_e91d33", "error", "error", "ignored", "Symfony\\Component\\HttpKernel\\Exception\\NotFoundHttpException",
         "Uncaught exception", "No route found for \"GET /wp-login.php\"", "vendor/symfony/http-kernel/EventListener/RouterListener.php:127",
         {"production"}, {"web"}, {}, 2, 6, false, 3600, "404", {}, nlohmann::json::object(), nlohmann::json::array()},

        {"nf_2b7c91", "non-fatals", "warning", "open", "", "Warning",
         "Undefined array key \"shipping_method\"", "src/Checkout/ShippingResolver.php:44", {"production"}, {"web"},
         {{311, 96}}, 4, 1, true, 300, "2",
         {stackFrame("/var/www/shop/src/Checkout/ShippingResolver.php", 44, "App\\Checkout\\ShippingResolver::resolve"),
          stackFrame("/var/www/shop/src/Controller/CheckoutController.php", 120, "App\\Controller\\CheckoutController::submit")},
         {{"release", "1.7.5"}}, nlohmann::json::array()},
        {"nf_90aa14", "non-fatals", "deprecated", "open", "", "Deprecated",
         "Return type of App\\Cart\\CartCollection::getIterator() should either be compatible with\n"
         "IteratorAggregate::getIterator(): Traversable, or the #[\\ReturnTypeWillChange] attribute should be used",
         "src/Cart/CartCollection.php:18", {"production", "staging"}, {"web", "worker"}, {{311, 40}, {126, 120}}, 5, 2,
         false, 60, "8192", {}, nlohmann::json::object(), nlohmann::json::array()},
        {"nf_5e3f07", "non-fatals", "notice", "open", "", "Notice", "Only variables should be passed by reference",
         "src/Search/QueryBuilder.php:77", {"production"}, {"web"}, {{207, 55}}, 2, 3, false, 5400, "8",
         {stackFrame("/var/www/shop/src/Search/QueryBuilder.php", 77, "App\\Search\\QueryBuilder::build")},
         nlohmann::json::object(), nlohmann::json::array()},
        {"nf_c1d2e3", "non-fatals", "warning", "resolved", "", "Warning",
         "file_get_contents(/var/www/shop/var/feeds/products.xml): Failed to open stream: No such file or directory",
         "src/Feed/ProductFeed.php:29", {"production"}, {"worker"}, {{518, 3}}, 1, 8, false, 9 * 86400, "2", {},
         nlohmann::json::object(), nlohmann::json::array()},

        {"sql_4411ab", "slowsql", "slowsql", "open", "", "", kOrderQuery, "src/Repository/OrderRepository.php:61",
         {"production"}, {"web", "worker"}, {{311, 143}, {518, 12}}, 2, 1, true, 900, "",
         {stackFrame("/var/www/shop/vendor/doctrine/dbal/src/Connection.php", 1093, "Doctrine\\DBAL\\Connection::executeQuery"),
          stackFrame("/var/www/shop/src/Repository/OrderRepository.php", 61, "App\\Repository\\OrderRepository::findOpenOrders"),
          stackFrame("/var/www/shop/src/Controller/CheckoutController.php", 88, "App\\Controller\\CheckoutController::submit")},
         {{"duration", 468000}, {"rows", 18250}, {"db.system", "mysql"}}, nlohmann::json::object()},
        {"sql_9c0e52", "slowsql", "slowsql", "open", "", "",
         "SELECT p.* FROM products p WHERE MATCH(p.name, p.description) AGAINST (? IN BOOLEAN MODE) LIMIT 50",
         "src/Search/ProductSearch.php:112", {"production"}, {"web"}, {{207, 81}}, 3, 2, false, 2700, "",
         {stackFrame("/var/www/shop/src/Search/ProductSearch.php", 112, "App\\Search\\ProductSearch::fulltext")},
         {{"duration", 640500}, {"db.system", "mysql"}}, nlohmann::json::object()},
        {"sql_1f8d70", "slowsql", "slowsql", "open", "", "",
         "UPDATE inventory SET reserved = reserved + ? WHERE sku = ? AND warehouse_id = ?",
         "src/Inventory/Reservation.php:40", {"production"}, {"worker"}, {{518, 22}}, 1, 4, false, 1200, "", {},
         {{"duration", 412300}, {"db.system", "mysql"}}, nlohmann::json::object()},
        {"sql_70b2c4", "slowsql", "slowsql", "resolved", "", "", "DELETE FROM sessions WHERE last_seen < ?",
         "src/Session/Cleanup.php:19", {"production"}, {"worker"}, {}, 1, 5, false, 12 * 86400, "", {},
         {{"duration", 12500}}, nlohmann::json::object()},
    };

    // The 36 generated groups follow the hand-written ones, for 52 in all.
    for (auto& outline : backgroundErrors("shop", kShopCode, 36)) outlines.push_back(std::move(outline));
    std::vector<SampleIssue> issues;
    // Every group is built against the same `now`, so their windows and release times line up.
    for (const auto& outline : outlines) issues.push_back(build(outline, now));
    return issues;
}

std::vector<SampleIssue> buildBlogIssues(std::time_t now) {
    std::vector<SampleIssue> issues;
    // The blog has only generated groups, 340 of them.
    for (const auto& outline : backgroundErrors("blog", kBlogCode, 340)) issues.push_back(build(outline, now));
    return issues;
}

}  // namespace

// Shares projectIssues' cache under the acme/shop key.
std::vector<SampleIssue> shopIssues(std::time_t now) { return projectIssues("acme/shop", now); }

// Returns a copy of the cached groups for this project and clock value. Projects other than
// acme/shop and acme/blog get an empty list, which is cached too. The lock is held while building,
// so concurrent first requests for one key wait and the groups are built once.
std::vector<SampleIssue> projectIssues(const std::string& project, std::time_t now) {
    // Built once per project and clock: the blog's hundreds of groups would
    // otherwise be rebuilt for every page.
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::time_t>, std::vector<SampleIssue>> built;
    std::lock_guard lock(mutex);
    const auto key = std::make_pair(project, now);
    auto found = built.find(key);
    if (found == built.end()) {
        std::vector<SampleIssue> issues;
        if (project == "acme/shop") issues = buildShopIssues(now);
        if (project == "acme/blog") issues = buildBlogIssues(now);
        found = built.emplace(key, std::move(issues)).first;
    }
    return found->second;
}

// Checks the lookup and returns an empty string for an unknown ID, whereas transactionName
// dereferences it.
std::string shopTransactionName(int id) {
    const SampleTransaction* transaction = findShopTransaction(id);
    return transaction ? transaction->identifier : "";
}

}  // namespace quillmar::sandbox
