#pragma once
// Standard output that knows whether everything written to it arrived.

namespace quillmar::cli {

// Replaces stdout by a stream over the same descriptor that remembers why its
// first write failed (glibc's own stream drops its buffer and the reason).
void watchStandardOutput();

// Flushes stdout; 0 when every write arrived, else the errno of the first
// write that failed.
int flushStandardOutput();

}  // namespace quillmar::cli
