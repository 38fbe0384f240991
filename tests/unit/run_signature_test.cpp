/*
 * Checks that CreateAppNameSignature(data, key) returns the HMAC-SHA-256 of data under key as
 * lowercase hex. It is compared against three published results, one of them using a 131-byte key.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/run_signature.h"

namespace quillmar::backend {
namespace {

// HMAC-SHA-256 vectors of RFC 4231 (cases 1, 2 and 6: a key longer than a block).
TEST(RunSignature, MatchesTheStandardVectors) {
    struct Case {
        std::string data;
        std::string key;
        std::string signature;
    };
    const Case cases[] = {
        {"Hi There", std::string(20, '\x0b'), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"what do ya want for nothing?", "Jefe", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"Test Using Larger Than Block-Size Key - Hash Key First", std::string(131, '\xaa'),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) {
        // The signature comes back as a Result, so an internal failure shows up as an error text
        // rather than a wrong digest.
        auto signature = CreateAppNameSignature(c.data, c.key);
        ASSERT_TRUE(signature.ok()) << signature.errorText();
        EXPECT_EQ(*signature, c.signature) << c.data;
    }
}

}  // namespace
}  // namespace quillmar::backend
