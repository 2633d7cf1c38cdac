/*
 * Finds and reads assets by relative path in an ordered list of search directories, refusing paths
 * and links that lead out of them. `readBytes` and `readText` log their failures, while `tryRead`
 * returns the reason to its caller; all three end in `readRegularFile`, which checks and reads one
 * file under a size limit. `locate`, behind `fullPath` and `exists`, yields a path without
 * reading. Both searches make a second pass when a file still on its way has arrived.
 */
#include "engine/services/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/AssetArrival.h"

namespace engine {
namespace {

// Returns true when the path must not be used, and logs that on each call, not just the first.
bool refuse(std::string_view relative) {
    if (Files::isSafeRelativePath(relative)) return false;
    logError("asset path refused (must be relative, inside the asset root): \"%.*s\"", int(relative.size()),
             relative.data());
    return true;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string unreadable(int error) {
    return std::string("cannot be read (") + std::strerror(error) + ")";
}

}  // namespace

// Checks run from cheap to costly: type, place, size, then opening and reading. On failure `why`
// holds the reason and `bytes` is empty; `missing` is set only when the first stat finds nothing
// there. An empty `roots` skips the containment check.
Files::Read Files::readRegularFile(const std::string& path, uint64_t maxBytes,
                                   const std::vector<std::string>& roots) {
    Read r;
    struct stat found {};
    if (::stat(path.c_str(), &found) != 0) {
        // ENOTDIR means that a parent in the path is itself a file, so nothing can exist at that
        // path.
        r.missing = errno == ENOENT || errno == ENOTDIR;
        r.why = r.missing ? "missing file" : unreadable(errno);
        return r;
    }
    // Looked at before opening: opening a FIFO blocks, and a device may act on being opened.
    if (!S_ISREG(found.st_mode)) {
        r.why = std::string("is ") + kindOf(found.st_mode) + ", expected a regular file";
        return r;
    }
    std::string real = path;
    if (!roots.empty()) {
        std::error_code error;
        // On error the result is an empty path and `inside` is false, so a file that cannot be
        // resolved is refused. On success the resolved path is the one opened below.
        real = std::filesystem::canonical(path, error).string();
        const bool inside = !error && std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
            return isInsideRoot(real, root);
        });
        if (!inside) {
            r.why = "leads outside its folder (to " + real + "), expected a file inside " + roots.front();
            return r;
        }
    }
    if (uint64_t(found.st_size) > maxBytes) {
        r.why =
            "is " + std::to_string(found.st_size) + " bytes, expected at most " + std::to_string(maxBytes);
        return r;
    }
    // O_NONBLOCK keeps the open from hanging if a FIFO has taken the file's place since the stat.
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        r.why = unreadable(errno);
        return r;
    }
    struct stat opened {};
    // Device and inode together identify a file, so a mismatch means that the path now names
    // something other than what was checked above.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != found.st_dev ||
        opened.st_ino != found.st_ino) {
        ::close(fd);
        r.why = "changed while it was opened, expected a regular file";
        return r;
    }
    // One read of the size it has; a file that grows meanwhile is read only up to the limit.
    const uint64_t limit = maxBytes + 1;
    r.bytes.resize(size_t(std::min<uint64_t>(uint64_t(opened.st_size), maxBytes)));
    size_t got = 0;
    for (;;) {
        if (got == r.bytes.size()) {
            if (got >= limit) break;
            // The limit is one byte above `maxBytes`, so that growth past it shows. With a maximum
            // of 100 and a 40-byte file, the buffer starts at 40, grows to 101 once full, and the
            // next read returns 0 at the end of the file. Had the file grown, reaching 101 bytes
            // would report it as too large.
            r.bytes.resize(size_t(std::min<uint64_t>(limit, uint64_t(got) + 65536)));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.why = unreadable(errno);
            break;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (r.why.empty() && got > maxBytes)
        r.why = "grew past " + std::to_string(maxBytes) + " bytes while it was read, expected at most that";
    if (!r.why.empty()) {
        r.bytes.clear();
        return r;
    }
    // Drops the unused tail of the buffer, which is also there when the file shrank during the
    // read.
    r.bytes.resize(got);
    return r;
}

void Files::addSearchPath(std::string directory, bool front) {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    // Order matters: searches go from front to back and stop at the first match, so a directory
    // put in front overrides those behind it.
    if (front)
        searchPaths_.insert(searchPaths_.begin(), std::move(directory));
    else
        searchPaths_.push_back(std::move(directory));
}

// Compares whole path components after resolving links, so `/data/assets2` is not inside
// `/data/assets`, as a plain prefix test would claim. Both paths must exist, or the answer is
// false. The root counts as inside itself.
bool Files::isInsideRoot(const std::string& path, const std::string& root) {
    std::error_code e1, e2;
    const std::filesystem::path real = std::filesystem::canonical(path, e1);
    const std::filesystem::path base = std::filesystem::canonical(root, e2);
    if (e1 || e2) return false;
    auto r = real.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++r)
        if (r == real.end() || *r != *b) return false;
    return true;
}

bool Files::isSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    if (relative.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        // Just a whole component of two dots is refused: `a/../b` fails, while `a..b/c` passes.
        // Backslashes split components too.
        if (relative.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// True the first time a key is seen. Callers prefix keys by kind of failure, so a file reported as
// missing can still be reported once as refused.
bool Files::firstTime(std::string key) const {
    std::lock_guard lock(mutex_);
    return reportedMissing_.emplace(std::move(key)).second;
}

std::optional<std::string> Files::fullPath(std::string_view relative) const {
    bool refused = false;
    return locate(relative, refused);
}

bool Files::arrived(std::string_view relative) const {
    // The order matters: `waitFor` may hold the caller until the file comes, so it is reached only
    // for a file that `isComing` confirms.
    return arrival_ && arrival_->isComing(relative) && arrival_->waitFor(relative);
}

std::optional<std::string> Files::locate(std::string_view relative, bool& refused) const {
    refused = false;
    if (refuse(relative)) return std::nullopt;
    // A file on its way is looked for again once it has come.
    for (int pass = 0; pass < 2 && (pass == 0 || arrived(relative)); ++pass) {
        for (const std::string& directory : searchPaths_) {
            std::string candidate = directory + "/" + std::string(relative);
            std::error_code error;
            // Only a regular file (a FIFO or a device would hang or never end), and one that stays
            // inside its root once links are resolved.
            if (!std::filesystem::is_regular_file(candidate, error)) continue;
            if (!isInsideRoot(candidate, directory)) {
                if (firstTime("link:" + candidate))
                    logError("asset path refused (it leads out of the asset root through a link): \"%s\"",
                             candidate.c_str());
                refused = true;
                // Ends the whole search, so a later directory with a good file of the same name is
                // not tried.
                return std::nullopt;
            }
            return candidate;
        }
    }
    return std::nullopt;
}

bool Files::exists(std::string_view relative) const {
    // Tested here first so that asking about an unsafe path returns false without the log line
    // `refuse` would write.
    if (!isSafeRelativePath(relative)) return false;
    return fullPath(relative).has_value();
}

void Files::reportMissing(std::string_view relative) const {
    if (!firstTime(std::string(relative))) return;
    logError("missing asset: \"%.*s\"", int(relative.size()), relative.data());
}

Files::Read Files::tryRead(std::string_view relative, uint64_t maxBytes) const {
    if (!isSafeRelativePath(relative)) {
        Read r;
        r.why = "refused (must be relative, inside the asset root)";
        return r;
    }
    for (int pass = 0; pass < 2 && (pass == 0 || arrived(relative)); ++pass) {
        for (const std::string& directory : searchPaths_) {
            const std::string candidate = directory + "/" + std::string(relative);
            // The first search path that has something by this name decides, whatever it is.
            struct stat found {};
            // A directory or other non-regular entry ends the search here with a failed read,
            // whereas `locate` skips it and goes on to the next directory.
            if (::stat(candidate.c_str(), &found) != 0) continue;
            return readRegularFile(candidate, maxBytes, {directory});
        }
    }
    Read r;
    r.missing = true;
    r.why = "missing file";
    return r;
}

std::optional<std::vector<uint8_t>> Files::readBytes(std::string_view relative, uint64_t maxBytes) const {
    // Checked before `tryRead`, which would refuse the same path but without logging it.
    if (refuse(relative)) return std::nullopt;
    Read read = tryRead(relative, maxBytes);
    if (read) return std::move(read.bytes);
    if (read.missing)
        reportMissing(relative);
    else if (firstTime("refused:" + std::string(relative)))
        logError("asset refused: \"%.*s\" %s", int(relative.size()), relative.data(), read.why.c_str());
    return std::nullopt;
}

std::optional<std::string> Files::readText(std::string_view relative, uint64_t maxBytes) const {
    auto bytes = readBytes(relative, maxBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
