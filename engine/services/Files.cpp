/*
 * Turns a relative asset path into bytes in three stages: a check of the text alone, a walk
 * through the search roots in order, and a check of the real location once links are resolved.
 * Reads go through the same lookup and load the whole file into memory. The mutex guards just the
 * set of paths already reported; the root list is read without it, so add roots before other
 * threads start reading.
 */
#include "engine/services/Files.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool refuse(std::string_view relative) {
    if (Files::isSafeRelativePath(relative)) return false;
    logError("asset path refused (must be relative, inside the asset root): \"%.*s\"", int(relative.size()),
             relative.data());
    return true;
}

}  // namespace

// Trailing slashes are dropped because lookup adds its own; a lone "/" stays.
void Files::addSearchPath(std::string directory, bool front) {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    if (front)
        searchPaths_.insert(searchPaths_.begin(), std::move(directory));
    else
        searchPaths_.push_back(std::move(directory));
}

// Compares whole path components, so "/data/assets2" is not inside "/data/assets". Both paths must
// exist, since canonical fails otherwise and the answer is then false.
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

// Either slash separates segments, and only a segment that is exactly ".." is refused: "a/../b"
// fails, "a..b" passes.
bool Files::isSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    if (relative.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Files::fullPath(std::string_view relative) const {
    bool refused = false;
    return locate(relative, refused);
}

std::optional<std::string> Files::locate(std::string_view relative, bool& refused) const {
    refused = false;
    if (refuse(relative)) return std::nullopt;
    for (const std::string& directory : searchPaths_) {
        std::string candidate = directory + "/" + std::string(relative);
        std::error_code error;
        // Only a regular file (a FIFO or a device would hang or never end), and one that stays
        // inside its root once links are resolved.
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        if (!isInsideRoot(candidate, directory)) {
            bool first = false;
            {
                std::lock_guard lock(mutex_);
                // The "link:" prefix keeps this report apart from a missing-file report in the
                // same set.
                first = reportedMissing_.emplace("link:" + candidate).second;
            }
            if (first)
                logError("asset path refused (it leads out of the asset root through a link): \"%s\"",
                         candidate.c_str());
            refused = true;
            // An escaping link ends the search: later roots are not tried, even if they hold the
            // file.
            return std::nullopt;
        }
        return candidate;
    }
    return std::nullopt;
}

bool Files::exists(std::string_view relative) const {
    // Tested here first so that probing an unsafe path stays silent; locate would log it.
    if (!isSafeRelativePath(relative)) return false;
    return fullPath(relative).has_value();
}

void Files::reportMissing(std::string_view relative) const {
    {
        std::lock_guard lock(mutex_);
        if (!reportedMissing_.emplace(relative).second) return;
    }
    logError("missing asset: \"%.*s\"", int(relative.size()), relative.data());
}

std::optional<std::vector<uint8_t>> Files::readBytes(std::string_view relative) const {
    if (!isSafeRelativePath(relative)) {
        refuse(relative);
        return std::nullopt;
    }
    bool refused = false;
    const auto path = locate(relative, refused);
    if (!path) {
        // A refused file was already reported by locate, so it is not called missing too.
        if (!refused) reportMissing(relative);
        return std::nullopt;
    }
    // One read of the size the file has, instead of a byte at a time.
    std::ifstream in(*path, std::ios::binary | std::ios::ate);
    // The file was opened at its end, so the position is its size; -1 stands for a failed open.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) {
        logError("cannot read asset \"%s\"", path->c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file skips the read and gives an empty vector, not a failure.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        logError("cannot read asset \"%s\"", path->c_str());
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Files::readText(std::string_view relative) const {
    auto bytes = readBytes(relative);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
