/*
 * Checks openLibrary, which opens a library by name or returns an error naming it, its purpose and
 * the loader's message. LibrarySymbols then resolves functions from the handle one need() call at
 * a time, and complete() reports the first missing function by name.
 */
#include "util/library_symbols.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmar {
namespace {

TEST(LibrarySymbols, MissingLibraryNamesItWhatItIsForAndWhy) {
    Result<void*> library = openLibrary("libquillmar-no-such-library.so.1", "which the tests need");
    ASSERT_FALSE(library.ok());
    EXPECT_EQ(library.errorText().rfind(
                  "Cannot load libquillmar-no-such-library.so.1, which the tests need: libquillmar-no-such-library.so.1: ",
                  0),
              0u)
        << library.errorText();
}

TEST(LibrarySymbols, ResolvesUntilTheFirstMissingFunctionAndNamesIt) {
    Result<void*> library = openLibrary("libz.so.1", "which the tests need");
    ASSERT_TRUE(library.ok()) << library.errorText();

    const char* (*version)() = nullptr;
    void (*absent)() = nullptr;
    const char* (*afterAbsent)() = nullptr;
    // After the first missing symbol, later need() calls leave their pointer null even for a
    // symbol that exists. That is why afterAbsent stays null and complete() names
    // quillmar_no_such_function.
    LibrarySymbols symbols(library.value());
    symbols.need("zlibVersion", version);
    symbols.need("quillmar_no_such_function", absent);
    symbols.need("zlibVersion", afterAbsent);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(afterAbsent, nullptr);
    Status complete = symbols.complete("libz.so.1");
    ASSERT_FALSE(complete.ok());
    EXPECT_EQ(complete.errorText(), "Cannot use libz.so.1: it lacks the function quillmar_no_such_function");
}

}  // namespace
}  // namespace quillmar
