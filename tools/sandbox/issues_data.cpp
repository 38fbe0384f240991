#include "issues_data.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "performance_data.h"
#include "sample_time.h"
#include "shop_timeline.h"

namespace quillmar::sandbox {

namespace {

constexpr std::time_t kBucketSeconds = 8 * kHour;
constexpr int kBucketCount = 90;  // 30 days of 8-hour buckets, the last one ending now

std::string transactionName(int id) { return findShopTransaction(id)->identifier; }

nlohmann::json stackFrame(const char* file, int line, const char* function) {
    return {{"file", file}, {"line", line}, {"function", function}};
}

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
    int weight;
    int phase;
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
        const std::time_t start = now - (kBucketCount - i) * kBucketSeconds;
        const std::time_t end = start + kBucketSeconds;
        int64_t count = 0;
        if (end <= lastOccurred && (i * 7 + outline.phase) % 11 == 0) count = outline.weight;
        if (start <= lastOccurred && lastOccurred < end) {
            const int64_t recent = outline.sinceRelease ? outline.weight * 12 : outline.weight;
            count += recent;
            if (lastOccurred >= release) result.sinceRelease = recent;
        }
        buckets.push_back({{"start", formatRfc3339(start)}, {"end", formatRfc3339(end)}, {"count", count}});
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
        {"annotations", outline.groupAnnotations},
    };

    nlohmann::json transactions = nlohmann::json::array();
    std::vector<int> ids;
    std::string latestTransaction;
    int shares = 0;
    for (const auto& [id, share] : outline.transactions) shares += share;
    int64_t counted = 0;
    for (const auto& [id, share] : outline.transactions) {
        // The last transaction takes what rounding left, so the counts add up.
        int64_t count = shares > 0 ? dist.total * share / shares : 0;
        if (shares > 0 && id == outline.transactions.rbegin()->first) count = dist.total - counted;
        counted += count;
        transactions.push_back({{"name", transactionName(id)}, {"count", count}});
        ids.push_back(id);
        if (latestTransaction.empty()) latestTransaction = transactionName(id);
    }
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
    return {outline.kind, outline.level, outline.status, outline.environments, outline.services, ids, summary, details};
}

const char* const kOrderQuery =
    "SELECT o.id, o.status, o.total, c.email\n"
    "FROM orders o\n"
    "JOIN customers c ON c.id = o.customer_id\n"
    "WHERE o.status IN ('pending', 'paid') AND o.created_at > ?\n"
    "ORDER BY o.created_at DESC";

std::vector<SampleIssue> buildShopIssues(std::time_t now) {
    const nlohmann::json checkoutTrace = {
        stackFrame("/var/www/shop/vendor/doctrine/dbal/src/Driver/PDO/Connection.php", 36, "Doctrine\\DBAL\\Driver\\PDO\\Connection::__construct"),
        stackFrame("/var/www/shop/src/Repository/OrderRepository.php", 88, "App\\Repository\\OrderRepository::lockForPayment"),
        stackFrame("/var/www/shop/src/Controller/CheckoutController.php", 142, "App\\Controller\\CheckoutController::submit"),
        stackFrame("/var/www/shop/vendor/symfony/http-kernel/HttpKernel.php", 181, "Symfony\\Component\\HttpKernel\\HttpKernel::handleRaw"),
        stackFrame("/var/www/shop/public/index.php", 25, ""),
    };
    nlohmann::json wrapped = checkoutTrace;
    wrapped[1]["previousException"] = "PDOException: SQLSTATE[HY000] [2002] Connection refused";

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
         {{"duration", 2840000}, {"rows", 18250}, {"db.system", "mysql"}}, {{"duration", 1950000}}},
        {"sql_9c0e52", "slowsql", "slowsql", "open", "", "",
         "SELECT p.* FROM products p WHERE MATCH(p.name, p.description) AGAINST (? IN BOOLEAN MODE) LIMIT 50",
         "src/Search/ProductSearch.php:112", {"production"}, {"web"}, {{207, 81}}, 3, 2, false, 2700, "",
         {stackFrame("/var/www/shop/src/Search/ProductSearch.php", 112, "App\\Search\\ProductSearch::fulltext")},
         {{"duration", 640500}, {"db.system", "mysql"}}, {{"duration", 512000}}},
        {"sql_1f8d70", "slowsql", "slowsql", "open", "", "",
         "UPDATE inventory SET reserved = reserved + ? WHERE sku = ? AND warehouse_id = ?",
         "src/Inventory/Reservation.php:40", {"production"}, {"worker"}, {{518, 22}}, 1, 4, false, 1200, "", {},
         nlohmann::json::array(), {{"duration", 95300000}}},
        {"sql_70b2c4", "slowsql", "slowsql", "resolved", "", "", "DELETE FROM sessions WHERE last_seen < ?",
         "src/Session/Cleanup.php:19", {"production"}, {"worker"}, {}, 1, 5, false, 12 * 86400, "", {},
         {{"duration", 12500}}, nlohmann::json::array()},
    };

    std::vector<SampleIssue> issues;
    for (const auto& outline : outlines) issues.push_back(build(outline, now));
    return issues;
}

}  // namespace

std::vector<SampleIssue> shopIssues(std::time_t now) { return buildShopIssues(now); }

std::string shopTransactionName(int id) {
    const SampleTransaction* transaction = findShopTransaction(id);
    return transaction ? transaction->identifier : "";
}

}  // namespace quillmar::sandbox
