#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads assets by relative path ("images/BlackPage.png") through search paths, first match wins.
// Absolute paths, paths that climb out with "..", and files that are not regular files inside the
// root once links are resolved are refused and logged. A missing file is logged
// once per path. Thread-safe for reads.
class Files {
public:
    void addSearchPath(std::string directory, bool front = false);
    [[nodiscard]] const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The full path of an existing asset, or nothing (not logged: use it to probe).
    [[nodiscard]] std::optional<std::string> fullPath(std::string_view relative) const;
    [[nodiscard]] bool exists(std::string_view relative) const;
    [[nodiscard]] std::optional<std::vector<uint8_t>> readBytes(std::string_view relative) const;
    [[nodiscard]] std::optional<std::string> readText(std::string_view relative) const;
    // True when `relative` is a path the service would look up (relative, no "..", not empty).
    [[nodiscard]] static bool isSafeRelativePath(std::string_view relative);
    // True when `path`, with every link resolved, lies inside `root` (resolved too).
    [[nodiscard]] static bool isInsideRoot(const std::string& path, const std::string& root);

    // Logs the missing path once (a lookup that expects the file and did not find it).
    void reportMissing(std::string_view relative) const;

private:
    // fullPath, telling a refused file from a missing one.
    std::optional<std::string> locate(std::string_view relative, bool& refused) const;
    std::vector<std::string> searchPaths_;
    mutable std::mutex mutex_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace engine
