/*
 * Checks the console readers against pipes filled up front. Lines are read one by one with
 * surrounding blanks and a trailing carriage return removed, a secret read from a non-terminal
 * acts as a plain read, and a failed read comes back as an error result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "util/console.h"

namespace {

// A pipe holding `input`, its write end closed.
int pipeWith(const std::string& input) {
    // The whole input is written before reading starts, so it must fit in the pipe buffer. Closing
    // the write end lets the reader see end of input.
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fds[1]);
    return fds[0];
}

TEST(Console, ReadsOneTrimmedLineAtATime) {
    quillmar::term::Output prompted;
    int fd = pipeWith("  first answer \r\n2\nlast without newline");
    // Leading and trailing spaces and the \r of a CRLF ending are removed.
    EXPECT_EQ(*quillmar::readTrimmedLine(prompted, fd), "first answer");
    EXPECT_EQ(*quillmar::readTrimmedLine(prompted, fd), "2");
    EXPECT_EQ(*quillmar::readTrimmedLine(prompted, fd), "last without newline");
    // At end of input the result is ok and holds an empty string, not an error.
    EXPECT_EQ(*quillmar::readTrimmedLine(prompted, fd), "");  // end of input
    close(fd);
}

TEST(Console, SecretLineFromAPipeIsAPlainLine) {
    quillmar::term::Output prompted;
    int fd = pipeWith("token\nnext\n");
    EXPECT_EQ(*quillmar::readSecretLine(prompted, fd), "token");
    // The secret read consumed only its own line, so the next plain read still gets "next".
    EXPECT_EQ(*quillmar::readTrimmedLine(prompted, fd), "next");
    close(fd);
}

TEST(Console, ReadErrorsAreReported) {
    quillmar::term::Output prompted;
    int fd = pipeWith("");
    // Closing the descriptor before reading makes the read fail, and the error text carries the
    // system's message for that failure.
    close(fd);
    auto line = quillmar::readTrimmedLine(prompted, fd);
    ASSERT_FALSE(line.ok());
    EXPECT_NE(line.errorText().find("Bad file descriptor"), std::string::npos);
}

}  // namespace
