/*
 * Turns a finished run into test verdicts for --json mode: jsonOutput checks a successful run and
 * returns its parsed document, and expectJsonError checks a failed run against the expected error
 * object. Both report problems as non-fatal gtest failures, so a test keeps running, and a null
 * document makes its later lookups fail.
 */
#include "json_checks.h"

#include <gtest/gtest.h>

namespace e2e {

nlohmann::ordered_json jsonOutput(const RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
    // Checked before parsing, because the parser would accept output that lacks its final line
    // feed.
    if (result.out.empty() || result.out.back() != '\n') {
        ADD_FAILURE() << "no final line feed: " << result.out;
        return nullptr;
    }
    try {
        return nlohmann::ordered_json::parse(result.out);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "not one JSON document: " << error.what() << "\n" << result.out;
        return nullptr;
    }
}

void expectJsonError(const RunResult& result, int status, const std::string& message) {
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.back(), '\n');
    nlohmann::json expected = {{"error", {{"message", message}, {"exitStatus", status}}}};
    try {
        EXPECT_EQ(nlohmann::json::parse(result.err), expected) << result.err;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "standard error is not one JSON document: " << error.what() << "\n" << result.err;
    }
}

}  // namespace e2e
