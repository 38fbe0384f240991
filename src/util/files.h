#pragma once
#include <string>
#include <sys/types.h>

#include "util/result.h"

namespace quillmar {

Result<std::string> readFile(const std::string& path);
bool pathExists(const std::string& path);

// Writes the file through a temporary file beside it and a rename, so that a
// crash or a concurrent writer never leaves a torn file. A new file gets
// `mode`; an existing file keeps its mode.
Status writeFileAtomic(const std::string& path, const std::string& content, mode_t mode);

// Creates the directory and every missing one above it (mode 0755 before the
// umask), like mkdir -p.
Status makeDirectories(const std::string& directory);

std::string parentDirectory(const std::string& path);
// Clean path form: no trailing separator, no "." or ".." elements.
std::string cleanPath(const std::string& path);

}  // namespace quillmar
