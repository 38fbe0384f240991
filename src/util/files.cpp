/*
 * Wraps POSIX file calls in Result and Status values and keeps path strings in a clean form.
 * readFile and writeFileAtomic retry reads and writes that a signal interrupts, and their failures
 * become an Error of the form "operation path: reason". writeFileAtomic writes the new content to
 * a temporary file beside the target, then renames that file into place. makeDirectories and
 * parentDirectory first pass their argument through cleanPath, so they see no "." or ".." elements
 * and no doubled or trailing separators.
 */
#include "util/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "util/strings.h"

namespace quillmar {

namespace {
Error systemError(const std::string& operation, const std::string& path, int error) {
    return Error{operation + " " + path + ": " + std::strerror(error)};
}
}  // namespace

Result<std::string> readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemError("open", path, errno);
    std::string content;
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is saved before close, because close may overwrite it.
            int error = errno;
            ::close(fd);
            return systemError("read", path, error);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

Status writeFileAtomic(const std::string& path, const std::string& content, mode_t mode) {
    struct stat existing;
    // An existing target keeps its permission bits, with 07777 keeping setuid, setgid and sticky
    // too; the caller's mode applies only to a new file.
    if (::stat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

    std::string temporary = path + ".tmp-XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    // mkstemp replaces the six X's in the buffer in place and creates the file exclusively, so the
    // real temporary name is read back from the buffer afterwards.
    int fd = ::mkstemp(name.data());
    if (fd < 0) return systemError("open", path, errno);
    temporary = name.data();

    // Every failure after the temporary exists closes it and removes it, so no .tmp file is left
    // beside the target.
    auto fail = [&](const char* operation, int error) -> Status {
        ::close(fd);
        ::unlink(temporary.c_str());
        return systemError(operation, path, error);
    };
    if (::fchmod(fd, mode) != 0) return fail("chmod", errno);
    size_t written = 0;
    while (written < content.size()) {
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write", errno);
        }
        written += static_cast<size_t>(n);
    }
    // fsync puts the content on disk before the rename points the name at it; failures of both
    // fsync and close are reported as "write".
    if (::fsync(fd) != 0) return fail("write", errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return systemError("write", path, error);
    }
    // rename replaces the target in one step; when it fails, the temporary is removed and the
    // target is left as it was.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return systemError("rename", path, error);
    }
    return success();
}

Status makeDirectories(const std::string& directory) {
    std::string clean = cleanPath(directory);
    // Creates each prefix in turn: "a/b" tries "a", then "a/b". An absolute path starts after its
    // leading slash, so the root itself is never passed to mkdir. An empty argument cleans to ".",
    // which already exists and so succeeds.
    size_t next = clean[0] == '/' ? 1 : 0;
    while (next <= clean.size()) {
        size_t slash = clean.find('/', next);
        if (slash == std::string::npos) slash = clean.size();
        std::string prefix = clean.substr(0, slash);
        // An existing file in the way is reported by the next step (ENOTDIR).
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return Error{"mkdir " + prefix + ": " + std::strerror(errno)};
        next = slash + 1;
    }
    return success();
}

std::string parentDirectory(const std::string& path) {
    std::string clean = cleanPath(path);
    auto slash = clean.rfind('/');
    // A bare name has "." as its parent and "/a" has "/"; "x/y/" cleans to "x/y" and gives "x".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return clean.substr(0, slash);
}

std::string cleanPath(const std::string& path) {
    // Splits at every '/', so empty elements from "//" or a trailing slash drop out like ".". A
    // ".." removes the element before it, stays only at the front of a relative path and is
    // dropped at the root: "a/../../b" gives "../b" and "/../x" gives "/x".
    if (path.empty()) return ".";
    const bool absolute = path[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back("..");
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    out += join(parts, "/");
    // An empty result, as for "a/..", becomes ".".
    return out.empty() ? "." : out;
}

}  // namespace quillmar
