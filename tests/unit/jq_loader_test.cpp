/*
 * Checks loadJqLibrary, which tries a list of library names in order and stops at the first one
 * that loads. When none loads, the error names the first choice, what it is needed for and the
 * loader's own message. A library that loads but lacks jq_init is refused. kJqLibraryNames[0] must
 * be loadable where the tests run.
 */
#include "term/jq_loader.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmar::term {
namespace {

TEST(JqLoader, MissingLibraryNamesTheFirstChoiceAndWhy) {
    const char* const names[] = {"libquillmar-no-such-jq.so.1", "libquillmar-no-such-jq.so"};
    auto api = loadJqLibrary(names);
    ASSERT_FALSE(api.ok());
    const std::string& text = api.errorText();
    EXPECT_EQ(text.rfind("Cannot load libquillmar-no-such-jq.so.1, which --jq needs: libquillmar-no-such-jq.so.1: ", 0),
              0u)
        << text;
}

TEST(JqLoader, FallsBackToTheNextName) {
    // The first name fails, so the second is loaded and its function table is filled.
    const char* const names[] = {"libquillmar-no-such-jq.so.1", kJqLibraryNames[0]};
    auto api = loadJqLibrary(names);
    ASSERT_TRUE(api.ok()) << api.errorText();
    EXPECT_NE(api->next, nullptr);
}

TEST(JqLoader, LibraryWithoutJqsFunctionsIsRefused) {
    // zlib is loaded into every test process already; it has none of jq's functions.
    const char* const names[] = {"libz.so.1"};
    auto api = loadJqLibrary(names);
    ASSERT_FALSE(api.ok());
    EXPECT_EQ(api.errorText(), "Cannot use libz.so.1: it lacks the function jq_init");
}

}  // namespace
}  // namespace quillmar::term
