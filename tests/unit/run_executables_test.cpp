/*
 * Checks IsPhpExecutable on paths and bare names. The last path component decides: a directory
 * named like PHP does not count, letter case matters, and a trailing newline or a lone "php8" is
 * not accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/run_executables.h"

namespace quillmar::backend {
namespace {

TEST(RunExecutables, PhpIsRecognisedByItsFileNameAlone) {
    const struct {
        std::string executable;
        bool php;
    } cases[] = {
        {"php", true},           {"/usr/bin/php8.2", true}, {"php8_2", true},       {"php8\xff" "2", true},
        {"php8", false},         {"php-fpm", false},        {"/opt/php/bin/curl", false}, {"php8.2\n", false},
        {"./php7.4/x", false},   {"PHP", false},            {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPhpExecutable(c.executable), c.php) << c.executable;
}

}  // namespace
}  // namespace quillmar::backend
